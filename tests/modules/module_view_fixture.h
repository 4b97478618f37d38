#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>

#include <memory>
#include <string>

#include "document.h"
#include "module_description.h"
#include "module_test_host.h"
#include "module_view.h"

namespace modules_test {

inline quorvane::ModuleDescription made(const quorvane::ModuleResult& result) {
    EXPECT_TRUE(result) << result.error;
    return result.module ? *result.module
                         : *quorvane::ModuleDescription::dotMatrix("fallback", 1, 1).module;
}

// A fresh document per test, and an application of its own unless the run has one already.
class ModuleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (QApplication::instance() == nullptr) {
            app = std::make_unique<QApplication>(argc, argv);
        }
        document = std::make_unique<Document>();
    }
    void TearDown() override {
        document.reset();
        app.reset();
    }

    // Adds `module` at the end of the document; its index.
    int add(const quorvane::ModuleDescription& module) {
        const Document::Added added = document->addModule(module);
        EXPECT_TRUE(added.index) << added.error.toStdString();
        return added.index.value_or(-1);
    }

    // A shown view of display `display` at `zoom`, the live Shift/Control state `keys`.
    std::unique_ptr<ModuleView> showView(int display, double zoom = 0.5) {
        auto view = std::make_unique<ModuleView>(document.get(), document->display(display)->id);
        view->setZoom(zoom);
        view->setModifierSource([this] { return keys; });
        view->resize(view->sizeHint());
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        return view;
    }

    static QColor pixelAt(ModuleView& view, QPointF at) {
        const QImage picture = view.grab().toImage();
        return picture.pixelColor(at.toPoint());
    }

    int argc = 1;
    char name[13] = "module_tests";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QApplication> app;
    std::unique_ptr<Document> document;
    Qt::KeyboardModifiers keys;
};

}  // namespace modules_test
