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

namespace panel_test {

// The window as a panel sees it: the status lines it was given.
class RecordingHost : public PanelHost {
  public:
    void showStatus(const QString& text) override { statuses << text; }
    QWidget* displayView(int) const override { return nullptr; }
    QStringList statuses;
};

// The one child of `parent` with this accessible name.
template <typename T>
T* named(const QWidget& parent, const QString& accessibleName) {
    T* found = nullptr;
    for (T* w : parent.findChildren<T*>()) {
        if (w->accessibleName() == accessibleName) {
            EXPECT_EQ(found, nullptr) << "two of " << accessibleName.toStdString();
            found = w;
        }
    }
    EXPECT_NE(found, nullptr) << accessibleName.toStdString();
    return found;
}

// The application the panels need, made once per test program.
inline void ensureApplication() {
    if (QApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "module_set_tests";
        static char* argv[] = {name, nullptr};
        static QApplication app(argc, argv);
    }
}

}  // namespace panel_test
