// What the status line says after an import or a paste: what the reader ignored of a value,
// the reader that takes a declaration whole, and the wiring a paste went through.
#include <QTest>

#include "display_view.h"
#include "window_fixture.h"
#include "wiring.h"

namespace {

std::uint8_t digit1Value(const quorvane::DisplayState& s) {
    std::uint8_t value = 0;
    for (int k = 0; k < 8; ++k) {
        value |= s.d1bm[static_cast<std::size_t>(k)] == 1 ? std::uint8_t(1u << k) : 0;
    }
    return value;
}

const std::array<std::uint8_t, 8> kArrow = {0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18};

class ImportsTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    void typeReturn(const char* field, const QString& typed) {
        QWidget* target = control(field);
        if (auto* line = qobject_cast<QLineEdit*>(target)) {
            line->setText(typed);
        } else {
            qobject_cast<QTextEdit*>(target)->setPlainText(typed);
        }
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Return);
    }
};

// The values read stay as they were; the status line says what was left unread, for the
// clipboard import and for Return alike, and keeps the success texts where nothing was.
TEST_F(ImportsTest, TheStatusLineSaysWhatTheReaderIgnored) {
    struct Case {
        const char* text;
        std::uint8_t value;
        const char* status;  // after the clipboard import; Return says the same or nothing
    };
    const Case cases[] = {
        {"3F", 3, "Read 3 from \"3F\"; \"F\" was ignored: hexadecimal needs 0x"},
        {"12abc", 12, "Read 12 from \"12abc\"; \"abc\" was ignored: hexadecimal needs 0x"},
        {"0b102", 2,
         "Read 0b10 from \"0b102\"; \"2\" was ignored: binary has only the digits 0 "
         "and 1"},
        {"0x5B", 0x5B, nullptr},
        {"0b 0101 1011", 0x5B, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        setClipboard(QString::fromLatin1(c.text));
        click("bD1Import");
        EXPECT_EQ(digit1Value(state()), c.value);
        EXPECT_EQ(status(), c.status
                                ? QString::fromLatin1(c.status)
                                : QStringLiteral("Bitmask successfully imported from clipboard."));

        click("bD1Clear");
        typeReturn("d1Out", QString::fromLatin1(c.text));
        EXPECT_EQ(digit1Value(state()), c.value);
        EXPECT_EQ(status(), c.status ? QString::fromLatin1(c.status) : QString());
    }

    // The matrix list, value by value.
    typeReturn("mtOUt", QStringLiteral("0x18, 3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18"));
    EXPECT_EQ(rowMasks(state().mtbm)[1], 3);
    EXPECT_EQ(
        status(),
        QStringLiteral("Value 2: read 3 from \"3C\"; \"C\" was ignored: hexadecimal needs 0x"));
    typeReturn("mtOUt", QStringLiteral("{0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18}"));
    EXPECT_EQ(rowMasks(state().mtbm), kArrow);
    EXPECT_EQ(status(), QString());
}

TEST_F(ImportsTest, DeclarationsPointToPasteCodeAndCtrlVTakesThem) {
    const QString declaration = QStringLiteral(
        "const uint8_t arrow[8] = {\n  0x18, 0x3C, 0x7E, 0xFF,\n  0x18, 0x18, 0x18, 0x18,\n};");
    setClipboard(declaration);
    click("bMtImport");
    EXPECT_EQ(rowMasks(state().mtbm), (std::array<std::uint8_t, 8>{}));
    EXPECT_EQ(status(), QStringLiteral("ERROR - expecting an array of 8 values (separated by "
                                       "commas). Use Paste code in the Code panel for "
                                       "declarations."));

    // A digit's declaration reads as 0 here, as it always has, and says where it reads whole.
    setClipboard(QStringLiteral("const uint8_t two = 0x5B;"));
    click("bD1Import");
    EXPECT_EQ(digit1Value(state()), 0);
    EXPECT_TRUE(status().endsWith(
        QStringLiteral("was ignored. Use Paste code in the Code panel for declarations.")))
        << status().toStdString();

    // Ctrl+V on a focused display reads with the code reader.
    DisplayView* matrix = window->displayView(3);
    matrix->setFocus();
    setClipboard(declaration);
    QTest::keyClick(matrix, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(rowMasks(state().mtbm), kArrow);
    EXPECT_EQ(status(), QStringLiteral("Bitmask successfully imported from clipboard."));

    DisplayView* digit = window->displayView(1);
    digit->setFocus();
    setClipboard(QStringLiteral("const uint8_t two = 0x5B;  // 2"));
    QTest::keyClick(digit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(digit1Value(state()), 0x5B);

    // What the code reader refuses changes nothing and says why.
    setClipboard(QStringLiteral("3F"));
    QTest::keyClick(digit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(digit1Value(state()), 0x5B);
    EXPECT_TRUE(status().startsWith(QStringLiteral("Nothing was pasted: ")))
        << status().toStdString();
}

TEST_F(ImportsTest, APasteThroughAWiringSaysSo) {
    window->setDigitWiring(1, quorvane::SegmentWiring::builtIn(quorvane::SegmentSet::Seven, true));
    setClipboard(QStringLiteral("0xA4"));  // active low: the figure 2
    click("bD1Import");
    EXPECT_EQ(digit1Value(state()), 0x5B);
    EXPECT_EQ(status(), QStringLiteral("Bitmask successfully imported from clipboard. Read "
                                       "through the wiring: bit order a b c d e f g dp, active "
                                       "low."));
    click("bD1Clear");
    DisplayView* digit = window->displayView(1);
    digit->setFocus();
    QTest::keyClick(digit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(digit1Value(state()), 0x5B);
    EXPECT_TRUE(status().endsWith(QStringLiteral("active low."))) << status().toStdString();
}

}  // namespace
