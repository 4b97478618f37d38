// Drawing and editing beyond single presses: strokes, undo and redo, the keyboard on the
// displays, their focus mark and context menu.
#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>

#include "display_view.h"
#include "led_shapes.h"
#include "window_fixture.h"

namespace {

// Focus and window shortcuts need the window to be the active one.
class EditingTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
};

QPoint led(int i, int j) {
    return {550 + 34 * i, 50 + 34 * j};
}

}  // namespace

class StrokeTest : public WindowTest {};

TEST_F(StrokeTest, AFastMoveAcrossARowLightsEveryLedBetweenAsOneStep) {
    drag(led(0, 2), {led(7, 2)});
    EXPECT_EQ(rowMasks(state().mtbm)[2], 0xFF);
    EXPECT_EQ(text("mtOUt").split(", ").at(2), QStringLiteral("0b11111111"));
    EXPECT_EQ(window->history().undoCount(), 1u);
    window->undo();
    EXPECT_EQ(rowMasks(state().mtbm)[2], 0x00);
    window->redo();
    EXPECT_EQ(rowMasks(state().mtbm)[2], 0xFF);
}

TEST_F(StrokeTest, AStrokeThatBeganByDarkeningDarkensAndStaysOnItsDisplay) {
    click("bMtAll");
    click("bD1All");
    // From the matrix across the digits' area and back: only matrix LEDs change.
    drag(led(3, 0), {led(3, 7), QPoint(110, 170), led(5, 7)});
    for (int j = 0; j < 8; ++j) {
        EXPECT_EQ(state().mtbm[3][j], 0) << j;
    }
    EXPECT_EQ(state().mtbm[4][7], 0) << "passed on the way back";
    EXPECT_EQ(state().mtbm[2][0], 1);
    EXPECT_EQ(state().d1bm, litOnly<8>({0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(StrokeTest, RowAndColumnStrokesApplyTheirRuleToEachRowOrColumnEntered) {
    keys = Qt::ShiftModifier;
    drag(led(0, 0), {led(0, 3)});
    EXPECT_EQ(rowMasks(state().mtbm), (std::array<std::uint8_t, 8>{0xFF, 0xFF, 0xFF, 0xFF}));
    keys = Qt::ControlModifier;
    drag(led(7, 7), {led(5, 7)});
    EXPECT_EQ(rowMasks(state().mtbm)[7], 0x07);
    EXPECT_EQ(rowMasks(state().mtbm)[0], 0xFF) << "the column rule lit, so lit rows stay lit";
}

TEST_F(StrokeTest, ADragDownADigitLightsTheBarsItCrosses) {
    drag(QPoint(50, 110), {QPoint(50, 230)});  // f then e
    EXPECT_EQ(state().d1bm, litOnly<8>({4, 5}));
}

TEST_F(EditingTest, EveryKindOfChangeIsOneStepAndUndoRestoresTheExactState) {
    struct Step {
        const char* name;
        std::function<void()> act;
    };
    const std::vector<Step> steps = {
        {"press", [&] { press(110, 50); }},
        {"fill", [&] { click("bD2All"); }},
        {"clear", [&] { click("bD2Clear"); }},
        {"matrix fill", [&] { click("bMtAll"); }},
        {"invert", [&] { press(550, 50), click("bMtInvert"); }},
        {"shift", [&] { click("bMtShftD"); }},
        {"rotation", [&] { click("bMtRot"); }},
        {"clipboard import",
         [&] {
             setClipboard(QStringLiteral("0x5B"));
             click("bD1Import");
         }},
        {"field",
         [&] {
             auto* field = control<QLineEdit>("d2Out");
             field->setText(QStringLiteral("255"));
             QTest::keyClick(field, Qt::Key_Return);
         }},
    };
    std::vector<quorvane::DisplayState> before;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const std::size_t count = window->history().undoCount();
        before.push_back(state());
        step.act();
        EXPECT_FALSE(state().d1bm == before.back().d1bm && state().d2bm == before.back().d2bm &&
                     state().mtbm == before.back().mtbm)
            << "the step changes a display";
        // The invert step is a press and an invert: two steps.
        EXPECT_EQ(window->history().undoCount(),
                  count + (std::string(step.name) == "invert" ? 2 : 1));
    }
    const QString fieldsNow = text("d1Out") + text("d2Out") + text("mtOUt");
    // No step: a change of notation, and a rejected matrix import.
    const std::size_t count = window->history().undoCount();
    selectNotation(1);
    setClipboard(QStringLiteral("1,2,3"));
    click("bMtImport");
    EXPECT_EQ(window->history().undoCount(), count);
    selectNotation(0);
    ASSERT_EQ(text("d1Out") + text("d2Out") + text("mtOUt"), fieldsNow);

    // Undo back to the start: every display and field as before the first step.
    while (window->history().canUndo()) {
        window->undo();
    }
    EXPECT_EQ(state().d1bm, before.front().d1bm);
    EXPECT_EQ(state().d2bm, before.front().d2bm);
    EXPECT_EQ(state().mtbm, before.front().mtbm);
    EXPECT_EQ(text("d1Out"), QStringLiteral("0b00000000"));
    EXPECT_EQ(window->d1Shape(0)->fillColor(), app->cDefault);
    while (window->history().canRedo()) {
        window->redo();
    }
    EXPECT_EQ(text("d1Out") + text("d2Out") + text("mtOUt"), fieldsNow);
}

TEST_F(EditingTest, TheHistoryHoldsMoreThanAThousandStepsAndANewChangeClearsRedo) {
    // The document's test shows where the history stops (10,000 steps).
    for (int k = 0; k < 1005; ++k) {
        press(110, 50);
    }
    EXPECT_EQ(window->history().undoCount(), 1005u);
    window->undo();
    window->undo();
    EXPECT_TRUE(window->history().canRedo());
    press(550, 50);
    EXPECT_FALSE(window->history().canRedo());
    EXPECT_FALSE(window->redoAction()->isEnabled());
}

TEST_F(EditingTest, CtrlZUndoesTheDisplaysButInAFieldItUndoesTheFieldsText) {
    press(550, 50);
    ASSERT_EQ(state().mtbm[0][0], 1);
    control("bMtAll")->setFocus();
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(state().mtbm[0][0], 0);
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(state().mtbm[0][0], 1);
    window->undo();
    QTest::keyClick(window, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(state().mtbm[0][0], 1);

    auto* field = control<QLineEdit>("d1Out");
    field->setFocus();
    const QString before = field->text();
    QTest::keyClicks(field, QStringLiteral("12"));
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->text(), before);
    EXPECT_EQ(state().mtbm[0][0], 1) << "the displays keep their state";
}

TEST_F(EditingTest, TheKeyboardMovesTheMarkAndTogglesElements) {
    DisplayView* digit = window->displayView(1);
    ASSERT_NE(digit, nullptr);
    digit->setFocus();
    EXPECT_EQ(digit->markedElement(), 0);  // segment a
    QTest::keyClick(digit, Qt::Key_Right);
    EXPECT_EQ(digit->markedElement(), 1);  // b
    QTest::keyClick(digit, Qt::Key_Space);
    QTest::keyClick(digit, Qt::Key_Down);
    EXPECT_EQ(digit->markedElement(), 2);  // c
    QTest::keyClick(digit, Qt::Key_Return);
    EXPECT_EQ(state().d1bm, litOnly<8>({1, 2}));
    EXPECT_EQ(text("d1Out"), QStringLiteral("0b00000110"));

    DisplayView* matrix = window->displayView(3);
    matrix->setFocus();
    QTest::keyClick(matrix, Qt::Key_Down);
    QTest::keyClick(matrix, Qt::Key_Right);
    QTest::keyClick(matrix, Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_EQ(rowMasks(state().mtbm)[1], 0xFF);
    QTest::keyClick(matrix, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(rowMasks(state().mtbm)[1], 0xBF) << "the lit LED darkens its column";
    QTest::keyClick(matrix, Qt::Key_Up);
    QTest::keyClick(matrix, Qt::Key_Up);
    EXPECT_EQ(matrix->markedElement(), 1) << "stays at the top edge";

    // A press gives its display the focus and the mark.
    press(550 + 34 * 5, 50 + 34 * 6);
    EXPECT_TRUE(matrix->hasFocus());
    EXPECT_EQ(matrix->markedElement(), 6 * 8 + 5);
}

TEST_F(EditingTest, TheFocusMarkIsDrawnOnlyWhileTheDisplayHasTheFocus) {
    control("bD1All")->setFocus();
    const QImage unfocused = picture();
    DisplayView* matrix = window->displayView(3);
    matrix->setFocus();
    matrix->setMarkedElement(0);
    const QImage focused = picture();
    const QColor highlight = window->palette().color(QPalette::Highlight);
    int marked = 0;
    int elsewhere = 0;
    const QRect around(550 - 16, 50 - 16, 33, 33);
    for (int y = 0; y < focused.height(); ++y) {
        for (int x = 0; x < focused.width(); ++x) {
            if (focused.pixel(x, y) != unfocused.pixel(x, y)) {
                (around.contains(x, y) ? marked : elsewhere) += 1;
            }
        }
    }
    EXPECT_GT(marked, 60);
    EXPECT_EQ(elsewhere, 0);
    int inHighlight = 0;
    for (int y = around.top(); y <= around.bottom(); ++y) {
        for (int x = around.left(); x <= around.right(); ++x) {
            inHighlight += focused.pixelColor(x, y) == highlight ? 1 : 0;
        }
    }
    EXPECT_GT(inHighlight, 60) << "a ring in the highlight colour";
}

TEST_F(EditingTest, ADisplaysMenuAndItsCopyAndPasteKeys) {
    QMenu* menu = window->displayMenu(3);
    QStringList texts;
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator()) {
            texts << action->text() + "|" + action->shortcut().toString();
        }
    }
    EXPECT_EQ(texts, (QStringList{"Undo|Ctrl+Z", "Redo|Ctrl+Shift+Z", "Fill|", "Clear|",
                                  "Copy mask|Ctrl+C", "Paste mask|Ctrl+V", "Shift up|",
                                  "Shift down|", "Shift left|", "Shift right|", "Rotate clockwise|",
                                  "Rotate counter-clockwise|", "Invert|"}));
    for (QAction* action : menu->actions()) {
        if (action->text() == QStringLiteral("Fill")) {
            action->trigger();
        }
    }
    EXPECT_EQ(rowMasks(state().mtbm)[4], 0xFF);
    delete menu;
    EXPECT_EQ(window->displayMenu(1)->actions().size(), 8) << "no transforms on a digit";

    DisplayView* digit = window->displayView(2);
    digit->setFocus();
    click("bD2All");
    QTest::keyClick(digit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard(), QStringLiteral("0b0111111111111111"));
    setClipboard(QStringLiteral("1"));
    QTest::keyClick(digit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(state().d2bm, litOnly<15>({0}));
    EXPECT_EQ(status(), QStringLiteral("Bitmask successfully imported from clipboard."));
}
