#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QStringList>
#include <QWidget>

#include <ostream>

#include "panel_host.h"

// Failure messages show the text rather than its bytes.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

// A window stand-in for panels tested alone: it records the status line.
class RecordingHost : public PanelHost {
  public:
    void showStatus(const QString& text) override { statuses << text; }
    QWidget* displayView(int) const override { return nullptr; }
    QString lastStatus() const { return statuses.isEmpty() ? QString() : statuses.back(); }
    QStringList statuses;
};

// The application object for the tests that need no App of their own. It lives to the end of
// the run and is never destroyed: destroyed among the exit handlers, after Qt's own statics,
// it crashes on the input devices that QTest's mouse events made.
inline void ensureApplication() {
    if (QApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "module_tests";
        static char* argv[] = {name, nullptr};
        static QApplication* app = new QApplication(argc, argv);
        static_cast<void>(app);
    }
}
