#include <QApplication>

#include <QSignalBlocker>

#include "document.h"
#include "led_shapes.h"
#include "window_displays.h"
#include "window_fixture.h"

namespace {

using PressTest = WindowTest;

struct PressCase {
    const char* what;
    QPoint at;
    int display;  // 1 or 2; 0 when nothing is hit
    int element;
    const char* d1Text;  // digit 1 mask in "Bin" afterwards
};

const PressCase kPresses[] = {
    {"centre of the top bar", {110, 50}, 1, 0, "0b00000001"},
    {"top bar away from its centre", {150, 50}, 1, 0, "0b00000001"},
    {"upper right bar", {170, 110}, 1, 1, "0b00000010"},
    {"inside digit 1 between its segments", {110, 110}, 0, -1, "0b00000000"},
    {"digit 1 decimal point", {200, 290}, 1, 7, "0b10000000"},
    {"digit 2 decimal point", {450, 290}, 2, 14, "0b00000000"},
    {"digit 2 upper centre bar", {360, 100}, 2, 9, "0b00000000"},
    {"digit 2 lower centre bar", {360, 230}, 2, 12, "0b00000000"},
    {"gap between the half middle bars", {360, 170}, 0, -1, "0b00000000"},
    {"left half middle bar", {333, 170}, 2, 6, "0b00000000"},
    {"upper left diagonal", {330, 110}, 2, 8, "0b00000000"},
    {"lower right diagonal", {390, 230}, 2, 13, "0b00000000"},
    {"between two matrix LEDs", {567, 50}, 0, -1, "0b00000000"},
};

}  // namespace

TEST_F(PressTest, APressTogglesExactlyTheElementUnderThePointer) {
    for (const PressCase& c : kPresses) {
        SCOPED_TRACE(c.what);
        setState({});
        window->UpdateFills(0);
        control<QLabel>("lStatus")->setText(QStringLiteral("earlier message"));

        press(c.at.x(), c.at.y());

        const auto expectedD1 = c.display == 1 ? litOnly<8>({c.element}) : litOnly<8>({});
        const auto expectedD2 = c.display == 2 ? litOnly<15>({c.element}) : litOnly<15>({});
        EXPECT_EQ(state().d1bm, expectedD1);
        EXPECT_EQ(state().d2bm, expectedD2);
        EXPECT_EQ(state().mtbm, quorvane::MatrixState{});
        EXPECT_EQ(status(), QString());
        EXPECT_EQ(text("d1Out"), QString::fromLatin1(c.d1Text));
    }
}

TEST_F(PressTest, ASecondPressSwitchesBackAndOddValuesBecomeLit) {
    press(110, 50);
    EXPECT_EQ(state().d1bm[0], 1);
    press(110, 50);
    EXPECT_EQ(state().d1bm[0], 0);

    // Values other than 1 (once 2 and -7 here) are dark: the document holds just that.
    window->document()->setElement(Document::kDigit2, 9, false);
    window->document()->setElement(Document::kMatrix, quorvane::matrixElement(3, 5), false);
    press(360, 100);
    press(652, 220);
    EXPECT_EQ(state().d2bm[9], 1);
    EXPECT_EQ(state().mtbm[3][5], 1);
}

TEST_F(PressTest, EveryPressRewritesAllThreeMaskTexts) {
    selectNotation(1);
    control<QLineEdit>("d2Out")->setText(QStringLiteral("typed, not applied"));
    control<QTextEdit>("mtOUt")->setPlainText(QStringLiteral("also typed"));
    // The upper right bar of digit 1, bit 1.
    press(170, 110);
    EXPECT_EQ(state().d1bm, litOnly<8>({1}));
    EXPECT_EQ(window->d1Shape(1)->fillColor(), app->cSelected);
    EXPECT_EQ(text("d1Out"), QStringLiteral("0x02"));
    EXPECT_EQ(text("d2Out"), QStringLiteral("0x0000"));
    EXPECT_EQ(text("mtOUt"), QStringLiteral("0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00"));
}

TEST_F(PressTest, ShiftAndControlSetARowOrAColumnFromTheLiveKeyState) {
    struct Case {
        const char* what;
        Qt::KeyboardModifiers keys;
        bool ledLitBefore;
        bool row;     // the whole row 5 takes the new value
        bool column;  // the whole column 3 takes the new value
    };
    const Case cases[] = {
        {"no key: the LED alone", Qt::NoModifier, false, false, false},
        {"shift, LED off: row 5 lit", Qt::ShiftModifier, false, true, false},
        {"shift, LED on: row 5 off", Qt::ShiftModifier, true, true, false},
        {"control, LED off: column 3 lit", Qt::ControlModifier, false, false, true},
        {"control, LED on: column 3 off", Qt::ControlModifier, true, false, true},
        {"both: the row wins", Qt::ShiftModifier | Qt::ControlModifier, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A mixed pattern: every even LED lit, except that LED (3, 5) is set as the case says.
        quorvane::MatrixState before{};
        for (int i = 0; i < 8; ++i) {
            for (int j = 0; j < 8; ++j) {
                before[i][j] = (i + j) % 2;
            }
        }
        before[3][5] = c.ledLitBefore ? 1 : 0;
        quorvane::DisplayState shown = state();
        shown.mtbm = before;
        setState(shown);
        keys = c.keys;

        press(652, 220);

        const std::int64_t v = c.ledLitBefore ? 0 : 1;
        quorvane::MatrixState expected = before;
        if (c.row) {
            for (int i = 0; i < 8; ++i) {
                expected[i][5] = v;
            }
        } else if (c.column) {
            for (int j = 0; j < 8; ++j) {
                expected[3][j] = v;
            }
        } else {
            expected[3][5] = v;
        }
        EXPECT_EQ(state().mtbm, expected);
    }
}

TEST_F(PressTest, ModifiersCarriedByTheEventAloneDoNotCount) {
    keys = Qt::NoModifier;
    QTest::mouseClick(window, Qt::LeftButton, Qt::ShiftModifier, QPoint(652, 220));
    quorvane::MatrixState expected{};
    expected[3][5] = 1;
    EXPECT_EQ(state().mtbm, expected);
}

TEST_F(PressTest, TheLitColourShowsAtThePressedElementOnly) {
    const QColor lit = app->cSelected;
    const QColor unlit = app->cDefault;
    ASSERT_EQ(lit, QColor(0xFF0000));
    ASSERT_EQ(unlit, QColor(0xDBDBDB));

    EXPECT_EQ(picture().pixelColor(110, 50), unlit);
    press(110, 50);
    press(652, 220);
    press(390, 230);
    const QImage shown = picture();
    EXPECT_EQ(shown.pixelColor(110, 50), lit) << "digit 1 top bar";
    EXPECT_EQ(shown.pixelColor(150, 50), lit) << "the same bar off its centre";
    EXPECT_EQ(shown.pixelColor(170, 110), unlit) << "digit 1 upper right bar";
    EXPECT_EQ(shown.pixelColor(652, 220), lit) << "LED (3, 5)";
    EXPECT_EQ(shown.pixelColor(686, 220), unlit) << "LED (4, 5)";
    EXPECT_EQ(shown.pixelColor(652, 186), unlit) << "LED (3, 4)";
    EXPECT_EQ(shown.pixelColor(390, 230), lit) << "digit 2 lower right diagonal";
    EXPECT_EQ(shown.pixelColor(360, 230), unlit) << "digit 2 lower centre bar";
    // The tilted diagonal: its lower end lies right of its centre line.
    EXPECT_EQ(shown.pixelColor(390 + 12, 230 + 38), lit);
    EXPECT_EQ(shown.pixelColor(390 - 12, 230 + 38), window->palette().color(QPalette::Window));
}

TEST_F(PressTest, AChangeOfNotationAloneChangesNoPixelOfTheDisplays) {
    press(110, 50);
    press(420, 110);
    press(550, 50);
    const QImage before = picture();
    selectNotation(2);
    selectNotation(1);
    QApplication::processEvents();
    const QImage after = picture();
    ASSERT_EQ(notation(), 1);
    for (const QRect& area : {QRect(38, 38, 424, 264), QRect(536, 36, 268, 266)}) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                ASSERT_EQ(before.pixel(x, y), after.pixel(x, y)) << x << "," << y;
            }
        }
    }
}

TEST_F(PressTest, APressAsksForARedrawWithoutPaintingAtOnce) {
    QApplication::processEvents();
    const auto paints = window->paintCount();
    window->Event_MouseDown(110, 50);
    EXPECT_EQ(window->paintCount(), paints);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->paintCount() > paints; }));
}

TEST_F(PressTest, ADoubleClickIsTwoPresses) {
    // Through the window system, which adds a double-click event after the second press.
    QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, QPoint(110, 50));
    EXPECT_EQ(state().d1bm[0], 0);
    QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, QPoint(652, 220));
    EXPECT_EQ(state().mtbm[3][5], 0);
}

TEST_F(PressTest, UpdateFillsRecoloursOnlyTheSelectedDisplays) {
    const QColor lit = app->cSelected;
    const QColor unlit = app->cDefault;
    // Every shape's fill, digit 1, digit 2, then the matrix column by column.
    auto fills = [this] {
        QList<QColor> colours;
        for (int k = 0; k < 8; ++k) {
            colours << window->d1Shape(k)->fillColor();
        }
        for (int k = 0; k < 15; ++k) {
            colours << window->d2Shape(k)->fillColor();
        }
        for (int i = 0; i < 8; ++i) {
            for (int j = 0; j < 8; ++j) {
                colours << window->mtShape(i, j)->fillColor();
            }
        }
        return colours;
    };

    // The document changes unannounced, so that only UpdateFills recolours the board.
    Document& model = *window->document();
    const QSignalBlocker quiet(model);
    for (const int display : {Document::kDigit1, Document::kDigit2, Document::kMatrix}) {
        model.fill(display, false);
    }
    model.setElement(Document::kDigit1, 3, true);
    model.setElement(Document::kDigit2, 14, true);
    model.setElement(Document::kMatrix, quorvane::matrixElement(7, 0), true);
    model.setElement(Document::kDigit1, 5, false);  // any value but 1 shows unlit
    window->UpdateFills(0);
    QList<QColor> expected(87, unlit);
    expected[3] = lit;
    expected[8 + 14] = lit;
    expected[8 + 15 + 7 * 8 + 0] = lit;
    EXPECT_EQ(fills(), expected);

    model.setElement(Document::kMatrix, quorvane::matrixElement(0, 0), true);
    model.setElement(Document::kDigit2, 0, true);
    window->UpdateFills(1);
    EXPECT_EQ(fills(), expected) << "digit 1 alone; the matrix and digit 2 keep their colours";
    model.setElement(Document::kDigit1, 0, true);
    window->UpdateFills(4);
    window->UpdateFills(-1);
    window->UpdateFills(8);
    EXPECT_EQ(fills(), expected) << "selectors that name no display";
    window->UpdateFills(3);
    expected[8 + 15 + 0] = lit;
    EXPECT_EQ(fills(), expected) << "the matrix alone";
    window->UpdateFills(2);
    expected[8 + 0] = lit;
    EXPECT_EQ(fills(), expected) << "digit 2 alone";
    window->UpdateFills(1);
    expected[0] = lit;
    EXPECT_EQ(fills(), expected);
}

// A press writes the status line and the fields; only the display pressed is drawn again, and
// a new status text alone draws no board at all.
TEST_F(PressTest, TheStatusLineAloneDrawsNoBoard) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->repaint();
    const auto boards = window->boardPaintCount();
    ASSERT_GT(boards, 0u);
    control<QLabel>("lStatus")->setText(QStringLiteral("Something to say"));
    QApplication::processEvents();
    window->repaint(control<QLabel>("lStatus")->geometry());
    EXPECT_EQ(window->boardPaintCount(), boards);
    window->repaint(QRect(window->d1Position(0), QSize(4, 4)));
    EXPECT_EQ(window->boardPaintCount(), boards + 1);
}
