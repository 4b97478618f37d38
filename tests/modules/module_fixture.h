/*
 * Builds an application for each test and takes it down again with every window the test left
 * open. The data folder and the appearance are set before the App exists, so it starts with both
 * in place. Tests may therefore create windows with plain new, look up their controls by
 * accessible name and read what the App reported from the recorded messages.
 */
#pragma once

#include <gtest/gtest.h>

#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>
#include <optional>
#include <ostream>

#include "app.h"
#include "appearance.h"
#include "module_test_host.h"

// A fresh App per test over an empty data folder of its own, in the light appearance, its
// store's messages recorded.
class ModuleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dataDir.isValid());
        qputenv("XDG_DATA_HOME", dataDir.path().toLocal8Bit());
        setDarkAppearanceOverride(false);
        app = std::make_unique<App>(argc, argv);
        app->showMessage = [this](const QString& text) { messages << text; };
        app->Event_Opening();
    }
    void TearDown() override {
        // Deleting one window may delete another with it. Its QPointer then reads null, and
        // deleting null does nothing, so no window is deleted twice.
        QList<QPointer<QWidget>> windows;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            windows << window;
        }
        for (const QPointer<QWidget>& window : windows) {
            delete window.data();
        }
        app.reset();
        setDarkAppearanceOverride(std::nullopt);
    }

    // The visible child of `parent` with this accessible name.
    template <typename T = QWidget>
    static T* named(const QWidget* parent, const QString& accessibleName) {
        for (T* each : parent->findChildren<T*>()) {
            if (each->accessibleName() == accessibleName && each->isVisibleTo(parent)) {
                return each;
            }
        }
        ADD_FAILURE() << "no visible control named " << accessibleName.toStdString();
        return nullptr;
    }

    QTemporaryDir dataDir;
    std::unique_ptr<App> app;
    QStringList messages;

  private:
    static inline int argc = 1;
    static inline char arg0[] = "module_tests";
    static inline char* argv[] = {arg0, nullptr};
};
