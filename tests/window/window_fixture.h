#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <memory>
#include <ostream>
#include <string>

#include "app.h"
#include "appearance.h"
#include "display_state.h"
#include "main_window.h"
#include "preferences.h"
#include "window_displays.h"

// Failure messages show the text rather than its bytes.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

// A fresh App and Main per test over an empty data folder of its own, in the light appearance;
// the store's messages are recorded and the live Shift/Control state is `keys`.
class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dataDir.isValid());
        qputenv("XDG_DATA_HOME", dataDir.path().toLocal8Bit());
        setDarkAppearanceOverride(false);
        startApp();
        openWindow();
    }

    void TearDown() override {
        Main::destroyInstance();
        app.reset();
        setDarkAppearanceOverride(std::nullopt);
    }

    // The application up to the moment the window would be made.
    void startApp() {
        app = std::make_unique<App>(argc, argv);
        app->showMessage = [this](const QString& text) { messages << text; };
        app->Event_Opening();
    }

    void openWindow() {
        window = Main::instance();
        window->setModifierSource([this] { return keys; });
    }

    // Closes the window as the user would, ends the application and starts both again.
    void restart(bool openNow = true) {
        window->close();
        Main::destroyInstance();
        window = nullptr;
        app.reset();
        startApp();
        if (openNow) {
            openWindow();
        }
    }

    template <typename T = QWidget>
    T* control(const char* name) const {
        T* found = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    QString text(const char* name) const {
        if (auto* field = window->findChild<QLineEdit*>(QString::fromLatin1(name))) {
            return field->text();
        }
        if (auto* area = window->findChild<QTextEdit*>(QString::fromLatin1(name))) {
            return area->toPlainText();
        }
        if (auto* label = window->findChild<QLabel*>(QString::fromLatin1(name))) {
            return label->text();
        }
        ADD_FAILURE() << "no text control " << name;
        return {};
    }

    QString status() const { return text("lStatus"); }

    void click(const char* buttonName) const {
        QTest::mouseClick(control<QPushButton>(buttonName), Qt::LeftButton);
    }

    void press(int x, int y) const { QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(x, y)); }

    // Press at `from`, one move to each point (no positions in between), release at the last.
    void drag(QPoint from, std::initializer_list<QPoint> through) const {
        QTest::mousePress(window, Qt::LeftButton, {}, from);
        QPoint last = from;
        for (const QPoint& to : through) {
            QMouseEvent move(QEvent::MouseMove, to, window->mapToGlobal(to), Qt::NoButton,
                             Qt::LeftButton, {});
            QApplication::sendEvent(window, &move);
            last = to;
        }
        QTest::mouseRelease(window, Qt::LeftButton, {}, last);
    }

    // 0 "Bin", 1 "Hex", 2 "Dec", chosen as the user would.
    void selectNotation(int index) const {
        auto* group = control<QButtonGroup>("rgOutputGroup");
        QTest::mouseClick(group->button(index), Qt::LeftButton);
    }

    int notation() const { return control<QButtonGroup>("rgOutputGroup")->checkedId(); }

    QImage picture() const { return window->grab().toImage(); }

    void setClipboard(const QString& value) const { QGuiApplication::clipboard()->setText(value); }
    QString clipboard() const { return QGuiApplication::clipboard()->text(); }

    quorvane::DisplayState state() const { return window->displayState(); }

    // Puts `shown` on the three displays through the document (one step of its history).
    void setState(const quorvane::DisplayState& shown) const {
        window->setDisplayState(shown, quorvane::kAllDisplays);
    }

    static inline int argc = 1;
    static inline char arg0[] = "window_tests";
    static inline char* argv[] = {arg0, nullptr};

    QTemporaryDir dataDir;
    std::unique_ptr<App> app;
    Main* window = nullptr;
    Qt::KeyboardModifiers keys = Qt::NoModifier;
    QStringList messages;
};

// Only the listed digit elements lit.
template <std::size_t N>
std::array<std::int64_t, N> litOnly(std::initializer_list<int> elements) {
    std::array<std::int64_t, N> result{};
    for (int k : elements) {
        result[static_cast<std::size_t>(k)] = 1;
    }
    return result;
}

// The child of `parent` with this accessible name; it must be the only one.
template <typename T = QWidget>
T* onlyNamedChild(const QWidget* parent, const QString& accessibleName) {
    T* found = nullptr;
    int count = 0;
    for (T* w : parent->findChildren<T*>()) {
        if (w->accessibleName() == accessibleName) {
            found = w;
            ++count;
        }
    }
    EXPECT_EQ(count, 1) << accessibleName.toStdString();
    return found;
}

// How many pixels differ and where the first is, or empty when the images are equal.
inline std::string difference(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) {
        return "sizes differ";
    }
    int count = 0;
    std::string first;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y) && count++ == 0) {
                first = " first at " + std::to_string(x) + "," + std::to_string(y);
            }
        }
    }
    return count == 0 ? std::string() : std::to_string(count) + " pixels differ," + first;
}

// Picks an item of a combo box with the keyboard, as the user would.
inline void chooseItem(QComboBox* combo, const QString& item) {
    ASSERT_NE(combo, nullptr);
    const int index = combo->findText(item);
    ASSERT_GE(index, 0) << item.toStdString();
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Home);
    for (int k = 0; k < index; ++k) {
        QTest::keyClick(combo, Qt::Key_Down);
    }
    ASSERT_EQ(combo->currentText(), item);
}

// The matrix's eight row masks, top first, column 0 the highest bit.
inline std::array<std::uint8_t, 8> rowMasks(const quorvane::MatrixState& m) {
    std::array<std::uint8_t, 8> out{};
    for (int j = 0; j < 8; ++j) {
        for (int i = 0; i < 8; ++i) {
            if (m[i][j] == 1) {
                out[j] |= static_cast<std::uint8_t>(0x80 >> i);
            }
        }
    }
    return out;
}

// Eight copies of one row text, as the matrix field joins them.
inline QString eightTimes(const char* value) {
    QStringList values;
    for (int k = 0; k < 8; ++k) {
        values << QString::fromLatin1(value);
    }
    return values.join(QStringLiteral(", "));
}
