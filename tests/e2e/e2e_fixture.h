#pragma once

#include "x_session.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace e2e {

// Skips the test when a tool is missing, or fails it under CI, where a missing tool must not
// pass unnoticed. Owns the test's sessions and keeps their folders (with the logs) when the
// test failed.
class E2ETest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto missing = missingTools();
        if (missing.empty())
            return;
        std::string list;
        for (const auto& t : missing)
            list += (list.empty() ? "" : ", ") + t;
        if (inCi())
            FAIL() << "end-to-end tools missing: " << list;
        GTEST_SKIP() << "end-to-end tools missing (install them with scripts/install-deps.sh "
                        "test): "
                     << list;
    }
    void TearDown() override {
        for (auto it = sessions_.rbegin(); it != sessions_.rend(); ++it) {
            if (HasFailure())
                (*it)->keep();
            it->reset();
        }
    }
    Session& newSession(SessionOptions options = {}) {
        sessions_.push_back(std::make_unique<Session>(options));
        return *sessions_.back();
    }

  private:
    std::vector<std::unique_ptr<Session>> sessions_;
};

}  // namespace e2e
