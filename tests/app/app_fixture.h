#pragma once

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

#include "app.h"
#include "appearance.h"

// A fresh App per test over an empty data folder of its own; the store's messages are
// recorded instead of shown.
class AppTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dataDir.isValid());
        qputenv("XDG_DATA_HOME", dataDir.path().toLocal8Bit());
        setDarkAppearanceOverride(std::nullopt);
        app = std::make_unique<App>(argc, argv);
        app->showMessage = [this](const QString& text) { messages << text; };
    }

    void TearDown() override {
        app.reset();
        setDarkAppearanceOverride(std::nullopt);
    }

    static inline int argc = 1;
    static inline char arg0[] = "app_tests";
    static inline char* argv[] = {arg0, nullptr};

    QTemporaryDir dataDir;
    std::unique_ptr<App> app;
    QStringList messages;
};
