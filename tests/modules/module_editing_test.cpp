// One table of editing cases run on every module kind: presses and undo with the pixels read
// back, drag strokes (rows and columns on grids), the keyboard, the context menu, copy and the
// code round trip through the code reader.
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>

#include <set>
#include <string>
#include <vector>

#include "element_navigation.h"
#include "module_view_fixture.h"

namespace {

using modules_test::made;
using quorvane::ModuleDescription;
using quorvane::SegmentSet;

// One row of the case table. The label ends up in the test's name, so it must be unique and hold
// only letters, digits and underscores, as GoogleTest demands.
struct Kind {
    const char* label;
    ModuleDescription module;
};

// GoogleTest finds this by argument-dependent lookup and prints the label for a parameter instead
// of the bytes of the whole struct.
void PrintTo(const Kind& kind, std::ostream* out) {
    *out << kind.label;
}

std::vector<Kind> kinds() {
    // Two modules of the chain are turned, one by a quarter and one by a half turn. Grid32x8 below
    // has the same size without a chain, so the tests meet both layouts.
    quorvane::MatrixChain chain = *quorvane::MatrixChain::make(32, 8).chain;
    chain.setModule(1, {quorvane::ModuleRotation::R90, false});
    chain.setModule(2, {quorvane::ModuleRotation::R180, true});
    return {
        {"SevenSegment4", made(ModuleDescription::segmentDigits("seven", SegmentSet::Seven, 4))},
        {"Clock", made(ModuleDescription::segmentDigits("clock", SegmentSet::Seven, 4, true))},
        {"FourteenSegment3",
         made(ModuleDescription::segmentDigits("fourteen", SegmentSet::Fourteen, 3))},
        {"FifteenElement2",
         made(ModuleDescription::segmentDigits("fifteen", SegmentSet::Fifteen, 2))},
        {"SixteenSegment4",
         made(ModuleDescription::segmentDigits("sixteen", SegmentSet::Sixteen, 4))},
        {"Grid8x8", made(ModuleDescription::dotMatrix("grid8", 8, 8))},
        {"Grid32x8", made(ModuleDescription::dotMatrix("strip", 32, 8))},
        {"Chain32x8", made(ModuleDescription::chainedMatrix("chain", chain))},
        {"Grid64x64", made(ModuleDescription::dotMatrix("panel", 64, 64))},
        {"Cells", made(ModuleDescription::characterCells("lcd", 8))},
        {"Cells5x7", made(ModuleDescription::characterCells("lcd7", 3, true))},
    };
}

// Holds one module of the parameter's kind in a fresh document with a shown view on it. Tests act
// on the view as a user would, then compare the document's pattern with the pixels the view draws.
class ModuleEditingTest : public modules_test::ModuleTest,
                          public ::testing::WithParamInterface<Kind> {
  protected:
    // The order matters: the base creates the document that add() fills, the view needs the index
    // add() returns, and desc points into that view's layout.
    void SetUp() override {
        ModuleTest::SetUp();
        display = add(GetParam().module);
        view = showView(display);
        desc = &view->layout().desc();
    }
    // The view goes first because it was built on the document, and the base then destroys both
    // the document and, if it made one, the application that widgets need.
    void TearDown() override {
        view.reset();
        ModuleTest::TearDown();
    }

    // Asks the document again on each call, so a check after an undo or a paste reads the pattern
    // as it is then.
    const quorvane::BitPattern& pattern() const { return document->pattern(display); }
    // The lit elements as indices, so a test can compare the whole pattern at once and also catch
    // elements that lit by mistake.
    std::set<int> lit() const {
        std::set<int> out;
        for (int k = 0; k < pattern().size(); ++k) {
            if (pattern().test(k)) {
                out.insert(k);
            }
        }
        return out;
    }
    // Elements spread over the module that it can light.
    std::vector<int> samples() const {
        std::vector<int> out;
        const int n = desc->elementCount();
        // With 64 elements this picks 0, 21, 32 and 63. On small modules two picks can coincide,
        // which the find() drops: a second press on the same element would darken it again.
        for (const int k : {0, n / 3, n / 2, n - 1}) {
            if (!view->alwaysDark(k) && std::find(out.begin(), out.end(), k) == out.end()) {
                out.push_back(k);
            }
        }
        return out;
    }
    QPoint centre(int element) const { return view->elementCentre(element).toPoint(); }
    // Sends the move straight to the view with the left button marked as held. A move has no
    // button of its own, hence NoButton beside LeftButton.
    void move(QPoint to) {
        QMouseEvent event(QEvent::MouseMove, to, view->mapToGlobal(to), Qt::NoButton,
                          Qt::LeftButton, {});
        QApplication::sendEvent(view.get(), &event);
    }
    // Makes one jump from start to end with no moves between, so the view itself has to work out
    // which elements lie on the way.
    void drag(QPoint from, QPoint to) {
        QTest::mousePress(view.get(), Qt::LeftButton, {}, from);
        move(to);
        QTest::mouseRelease(view.get(), Qt::LeftButton, {}, to);
    }

    int display = -1;
    std::unique_ptr<ModuleView> view;
    // Belongs to the view's layout, so it is valid only while that view lives.
    const quorvane::DisplayDescription* desc = nullptr;
};

TEST_P(ModuleEditingTest, APressLightsTheElementUnderThePointerAndUndoDarkensIt) {
    const QColor litColour = view->colours().lit;
    const QColor unlitColour = view->colours().unlit;
    const std::vector<int> elements = samples();
    for (const int k : elements) {
        // The later checks rest on this: each centre must hit its own element and no other.
        ASSERT_EQ(view->elementsAt(centre(k)), std::vector<int>{k}) << k;
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, centre(k));
        EXPECT_TRUE(pattern().test(k)) << k;
    }
    EXPECT_EQ(lit(), std::set<int>(elements.begin(), elements.end()));
    // One picture taken after all the presses serves every pixel check below, including those for
    // elements that must have stayed dark.
    const QImage shown = view->grab().toImage();
    for (const int k : elements) {
        EXPECT_EQ(shown.pixelColor(centre(k)), litColour) << k;
    }
    // The elements not pressed stay dark on screen.
    for (int k = 0; k < desc->elementCount(); k += 7) {
        if (!pattern().test(k) && !view->alwaysDark(k)) {
            EXPECT_EQ(shown.pixelColor(centre(k)), unlitColour) << k;
        }
    }
    // The cursor row of 5 x 7 cells is drawn faded and no press lights it.
    for (int k = 0; k < desc->elementCount(); ++k) {
        if (view->alwaysDark(k)) {
            const QColor faded = shown.pixelColor(centre(k));
            EXPECT_NE(faded, litColour);
            EXPECT_NE(faded, unlitColour);
            // This click must leave no undo step behind, since the first undo below is expected to
            // darken the last sample.
            QTest::mouseClick(view.get(), Qt::LeftButton, {}, centre(k));
            EXPECT_FALSE(pattern().test(k));
        }
    }

    // Each press is a step of its own.
    for (std::size_t k = elements.size(); k > 0; --k) {
        ASSERT_TRUE(document->undo());
        EXPECT_FALSE(pattern().test(elements[k - 1]));
    }
    EXPECT_TRUE(lit().empty());
    EXPECT_EQ(pixelAt(*view, centre(elements.front())), unlitColour);
    // Redo follows the order of the presses, so the first sample comes back first.
    ASSERT_TRUE(document->redo());
    EXPECT_EQ(lit(), std::set<int>{elements.front()});
    // A press beside every element changes nothing.
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(lit(), std::set<int>{elements.front()});
}

TEST_P(ModuleEditingTest, ADragPaintsWhatItCrossesAsOneStepAndAStrokeFromALitElementDarkens) {
    // Along the first row of a grid, or along the top bars of every digit.
    const int from = desc->isGrid() ? desc->element(0, std::min(1, desc->rows() - 1)) : 0;
    const int to = desc->isGrid()
                       ? desc->element(std::min(5, desc->columns() - 1), desc->rowOf(from))
                       : desc->element(desc->digits() - 1, 0);
    // Steps are counted from here because setting up the module may already have left some in the
    // history.
    const std::size_t stepsBefore = document->history().undoCount();
    drag(centre(from), centre(to));
    const std::set<int> painted = lit();
    EXPECT_TRUE(painted.count(from) && painted.count(to));
    // Every element centred on the path is painted, and nothing the path does not reach.
    const QPointF a = view->elementCentre(from);
    const QPointF b = view->elementCentre(to);
    for (int k = 0; k < desc->elementCount(); ++k) {
        const QPointF c = view->elementCentre(k);
        // The stroke is level, so a.y() stands for the height of the whole path. Elements of one
        // row share their centre height exactly, which is why == works on these coordinates.
        if (c.y() == a.y() && c.x() >= a.x() && c.x() <= b.x()) {
            EXPECT_TRUE(painted.count(k)) << k;
        }
        if (painted.count(k)) {
            const QRect area = view->elementArea(k).boundingRect();
            // A painted element need not be centred on the path, but its bounding box must span
            // the path's height.
            EXPECT_TRUE(area.top() <= a.y() && area.bottom() >= a.y()) << k;
        }
    }
    // The undo calls below count on this: one takes back the darkening stroke, the next takes back
    // the painting one.
    ASSERT_EQ(document->history().undoCount(), stepsBefore + 1);

    // Starting on a lit element darkens.
    drag(centre(from), centre(to));
    EXPECT_TRUE(lit().empty());
    ASSERT_TRUE(document->undo());
    EXPECT_EQ(lit(), painted);
    ASSERT_TRUE(document->undo());
    EXPECT_TRUE(lit().empty());
}

TEST_P(ModuleEditingTest, ShiftAndControlStrokesPaintWholeRowsAndColumnsOfAGrid) {
    if (!desc->isGrid()) {
        // Digits have no rows: Shift and Control press the element alone.
        for (const Qt::KeyboardModifier held : {Qt::ShiftModifier, Qt::ControlModifier}) {
            // The mouse events carry no modifiers. The view learns of held keys through the source
            // that showView() gave it, which returns this field.
            keys = held;
            QTest::mouseClick(view.get(), Qt::LeftButton, {}, centre(0));
            EXPECT_EQ(lit(), std::set<int>{0});
            ASSERT_TRUE(document->undo());
        }
        return;
    }
    // The strokes below reach row 3 and column 4, so a smaller grid could not run them.
    ASSERT_TRUE(desc->rows() >= 4 && desc->columns() >= 5);
    const int columns = desc->columns();
    keys = Qt::ShiftModifier;
    // The pointer stays in column 2 and crosses rows 1 to 3, yet all three rows must light from
    // end to end: 24 elements on an 8 x 8 grid.
    drag(centre(desc->element(2, 1)), centre(desc->element(2, 3)));
    std::set<int> rows;
    for (int row = 1; row <= 3; ++row) {
        for (int column = 0; column < columns; ++column) {
            rows.insert(desc->element(column, row));
        }
    }
    EXPECT_EQ(lit(), rows);
    // Empties the pattern, so the column stroke is compared on its own.
    ASSERT_TRUE(document->undo());

    keys = Qt::ControlModifier;
    // Now the pointer crosses columns 2 to 4 along row 0, and each column must light from top to
    // bottom.
    drag(centre(desc->element(2, 0)), centre(desc->element(4, 0)));
    std::set<int> columnsLit;
    for (int column = 2; column <= 4; ++column) {
        for (int row = 0; row < desc->rows(); ++row) {
            // A full column also passes through the cursor row of 5 x 7 cells, which stays dark,
            // so it is left out of what is expected.
            if (!view->alwaysDark(desc->element(column, row))) {
                columnsLit.insert(desc->element(column, row));
            }
        }
    }
    EXPECT_EQ(lit(), columnsLit);
}

TEST_P(ModuleEditingTest, TheKeyboardMovesTheFocusMarkAndToggles) {
    view->activateWindow();
    view->setFocus();
    // The mark is drawn only with the focus, which a widget has only in the active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    ASSERT_TRUE(view->hasFocus());
    ASSERT_EQ(view->markedElement(), 0);
    QTest::keyClick(view.get(), Qt::Key_Right);
    // The neighbour to the right differs between digits and grids, so the expected element comes
    // from the navigation function. It must not be 0, or the key press would prove nothing.
    const int marked = quorvane::nextElement(*desc, 0, quorvane::Direction::Right);
    ASSERT_NE(marked, 0);
    EXPECT_EQ(view->markedElement(), marked);
    QTest::keyClick(view.get(), Qt::Key_Space);
    EXPECT_EQ(lit(), std::set<int>{marked});
    // Space lit the element and Return darkens it, so both keys toggle.
    QTest::keyClick(view.get(), Qt::Key_Return);
    EXPECT_TRUE(lit().empty());
    QTest::keyClick(view.get(), Qt::Key_Left);
    EXPECT_EQ(view->markedElement(), 0);

    // The mark is drawn while the module has the focus, and goes with it.
    const QPoint ring = view->elementArea(0).boundingRect().topLeft() + QPoint(1, 1);
    const QColor highlight = view->palette().color(QPalette::Highlight);
    EXPECT_EQ(pixelAt(*view, ring), highlight);
    // The same pixel is read again, so the focus is the only thing that changed.
    view->clearFocus();
    EXPECT_NE(pixelAt(*view, ring), highlight);
}

TEST_P(ModuleEditingTest, TheModulesCodePastedBackGivesItsPatternAndRubbishChangesNothing) {
    // Lights every third element except those that cannot light, so the pattern holds nothing the
    // module would refuse to show.
    quorvane::BitPattern drawn(desc->elementCount());
    for (int k = 0; k < desc->elementCount(); k += 3) {
        drawn.set(k, !view->alwaysDark(k));
    }
    // The loop reaches the last element only when its index is a multiple of three, so it is set
    // here to cover the end of the code.
    drawn.set(desc->elementCount() - 1, !view->alwaysDark(desc->elementCount() - 1));
    ASSERT_TRUE(document->setPattern(display, drawn));
    const QString code =
        QString::fromStdString(document->moduleCode(display, quorvane::CodeExport::Patterns));
    ASSERT_FALSE(code.isEmpty());

    QSignalSpy statuses(view.get(), &ModuleView::statusMessage);
    // Cleared before each paste, so a matching pattern can only have come from the pasted text.
    document->fill(display, false);
    EXPECT_TRUE(view->pasteCode(code));
    EXPECT_EQ(pattern(), drawn);

    // Ctrl+V reads the clipboard; Ctrl+C puts the module's values there, which read back.
    document->fill(display, false);
    QGuiApplication::clipboard()->setText(code);
    QTest::keyClick(view.get(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(pattern(), drawn);
    // Emptied so that the text found after Ctrl+C was put there by the copy and is not the code
    // set above.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(view.get(), Qt::Key_C, Qt::ControlModifier);
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_FALSE(copied.isEmpty());
    document->fill(display, false);
    QTest::keyClick(view.get(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(pattern(), drawn) << copied.toStdString();

    const std::size_t steps = document->history().undoCount();
    // Drops messages from the pastes before, so exactly one must come from the rubbish.
    statuses.clear();
    EXPECT_FALSE(view->pasteCode(QStringLiteral("the quick brown fox")));
    EXPECT_EQ(pattern(), drawn);
    EXPECT_EQ(document->history().undoCount(), steps);
    ASSERT_EQ(statuses.size(), 1);
    EXPECT_FALSE(statuses.front().front().toString().isEmpty());
    QGuiApplication::clipboard()->clear();
    view->pasteFromClipboard();
    // The message about the rubbish is still in the spy, so the newest one is read from the back.
    EXPECT_EQ(statuses.back().front().toString(), QStringLiteral("The clipboard holds no text."));
    EXPECT_EQ(pattern(), drawn);
}

TEST_P(ModuleEditingTest, TheContextMenuFillsClearsAndTransformsGrids) {
    QMenu* menu = view->makeMenu(nullptr);
    // Looks actions up by their text, so the checks do not depend on the menu's order.
    std::map<QString, QAction*> actions;
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator()) {
            actions[action->text()] = action;
        }
    }
    // Only a grid with equal sides offers the rotation: 8 x 8 does, 32 x 8 does not.
    const bool square = desc->isGrid() && desc->columns() == desc->rows();
    for (const char* grid : {"Invert", "Shift up", "Shift down", "Shift left", "Shift right"}) {
        EXPECT_EQ(actions.count(QString::fromLatin1(grid)), desc->isGrid() ? 1u : 0u) << grid;
    }
    EXPECT_EQ(actions.count(QStringLiteral("Rotate clockwise")), square ? 1u : 0u);
    ASSERT_TRUE(actions.count(QStringLiteral("Copy")) && actions.count(QStringLiteral("Paste")));

    // Triggering the action runs it without the menu being shown.
    actions.at(QStringLiteral("Fill"))->trigger();
    for (int k = 0; k < desc->elementCount(); ++k) {
        EXPECT_EQ(pattern().test(k), !view->alwaysDark(k)) << k;
    }
    actions.at(QStringLiteral("Clear"))->trigger();
    EXPECT_TRUE(lit().empty());
    if (desc->isGrid()) {
        document->setElement(display, desc->element(0, 0), true);
        actions.at(QStringLiteral("Shift right"))->trigger();
        // The one lit element moves from column 0 to column 1, and column 0 is left dark.
        EXPECT_EQ(lit(), std::set<int>{desc->element(std::min(1, desc->columns() - 1), 0)});
        actions.at(QStringLiteral("Invert"))->trigger();
        int lightable = 0;
        for (int k = 0; k < desc->elementCount(); ++k) {
            lightable += view->alwaysDark(k) ? 0 : 1;
        }
        // One element was lit before Invert, so all but that one are lit after it: 63 of 64 on the
        // 8 x 8 grid. Elements that are always dark count on neither side.
        EXPECT_EQ(static_cast<int>(lit().size()), lightable - 1);
    }
    // The menu was made without a parent, so the test deletes it.
    delete menu;
}

// Runs the six tests on each of the eleven kinds, 66 cases in all, with the label closing each
// name.
INSTANTIATE_TEST_SUITE_P(EveryKind, ModuleEditingTest, ::testing::ValuesIn(kinds()),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                             return std::string(info.param.label);
                         });

}  // namespace
