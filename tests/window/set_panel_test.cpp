/*
 * Drives the panel that keeps a set of named patterns per display through clicks, keys and
 * signals, then compares five views of the result: the panel's sets, the preference store, the
 * status line, the undo history and the painted matrix. The fixture finds or creates the panel,
 * switches its frame timer off and offers helpers that reach controls by accessible name. A
 * typical test picks a display's tab, puts a pattern on the display, presses a button and reads
 * the views back. The later tests restart the window to see what is loaded, damage the stored text
 * or make saving fail, time a full set, and destroy the window during playback.
 */
#include <QAbstractItemModel>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabBar>
#include <QTimer>

#include <sqlite3.h>

#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "builtin_sets.h"
#include "display_view.h"
#include "led_shapes.h"
#include "pattern_set.h"
#include "preferences.h"
#include "set_panel.h"
#include "window_fixture.h"

namespace {

using quorvane::DisplayKind;
using quorvane::Pattern;
using quorvane::PatternSet;

// The order matters: selectorOf gives 1, 2 and 3 for these displays, and vectors filled by looping
// over this array are read back at selectorOf(display) - 1.
const DisplayKind kDisplays[] = {DisplayKind::Digit1, DisplayKind::Digit2, DisplayKind::Matrix};

// Rows top first, column 0 = 128.
quorvane::MatrixState matrixOf(const std::array<std::uint8_t, 8>& rows) {
    // Going through Pattern::applyTo gives the expected cells the same bit order as the panel's
    // patterns. Rows left out of the braces are zero, so {0, 0x40} lights just row 1, column 1.
    quorvane::DisplayState state;
    Pattern::matrix(rows).applyTo(state);
    return state.mtbm;
}

// Builds a set with one entry per list element, in list order, named "frame 1", "frame 2" and so
// on. The check is an EXPECT because a GoogleTest ASSERT needs a function that returns void.
PatternSet matrixFrames(std::initializer_list<std::array<std::uint8_t, 8>> frames) {
    PatternSet set(quorvane::DisplayDescription::matrix8x8());
    int n = 0;
    for (const auto& rows : frames) {
        EXPECT_TRUE(set.add(Pattern::matrix(rows), "frame " + std::to_string(++n)));
    }
    return set;
}

// Adds a panel to the window fixture. Tests work on panel and seldom need to know whether the
// window or the fixture owns it; the few that do look at ownPanel.
class SetPanelTest : public WindowTest {
  protected:
    // A failed ASSERT in the base SetUp only returns from that function, so the result is checked
    // here before makePanel uses the window.
    void SetUp() override {
        WindowTest::SetUp();
        if (!HasFatalFailure()) {
            makePanel();
        }
    }

    // The panel was built on the window's document and panel host, so it goes before the base
    // class takes the window down. When the window has its own panel, ownPanel is null and the
    // delete does nothing.
    void TearDown() override {
        delete ownPanel;
        WindowTest::TearDown();
    }

    // The window's own panel once it has one, else one made here as the window would.
    void makePanel() {
        // The cast yields null both when there is no such page and when the page is of another
        // type; either way the fixture makes its own panel. That panel has no parent, so it is a
        // separate top-level widget that the fixture must delete.
        panel = qobject_cast<SetPanel*>(window->sidePage(QStringLiteral("SetPanel")));
        if (panel == nullptr) {
            ownPanel = new SetPanel(window->document(), window->panelHost(), nullptr);
            panel = ownPanel;
            panel->resize(460, 430);
        } else if (auto* opener = window->findChild<QPushButton*>(QStringLiteral("bSets"))) {
            // The button also closes an open panel, so it is clicked just when the panel is
            // hidden.
            if (!panel->isVisible()) {
                QTest::mouseClick(opener, Qt::LeftButton);
            }
        }
        panel->show();
        // Without the timer, frames change when a test calls advanceFrame, so the frame expected
        // at each check doesn't depend on how fast the machine runs.
        panel->setTimedFrames(false);
    }

    // Ends the run and starts another on the same store. The pointer is cleared because makePanel
    // sets ownPanel only if the window has no panel; a stale value would be deleted again in
    // TearDown.
    void restartWithPanel() {
        delete ownPanel;
        ownPanel = nullptr;
        restart();
        makePanel();
    }

    // The panel's widget with this accessible name; it must be the only one.
    template <typename T = QWidget>
    T* named(const QString& name) const {
        return onlyNamedChild<T>(panel, name);
    }

    // Presses a button as the user would, with a mouse click. The enabled check comes first
    // because Qt drops clicks on a disabled button, and the test would then fail later with a less
    // telling message. A failed ASSERT here leaves this helper, not the test that called it.
    void press(const QString& accessibleName) const {
        QPushButton* b = named<QPushButton>(accessibleName);
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->isEnabled()) << accessibleName.toStdString() << " is disabled";
        QTest::mouseClick(b, Qt::LeftButton);
    }

    // A name that finds no button counts as not enabled, so a false result alone does not prove
    // that the button exists.
    bool enabled(const QString& accessibleName) const {
        QPushButton* b = named<QPushButton>(accessibleName);
        return b != nullptr && b->isEnabled();
    }

    // Switches the panel to a display by clicking its tab. Selectors count from 1 and tabs from 0,
    // so the matrix, selector 3, is tab 2. The closing check catches a tab order that no longer
    // matches the selectors.
    void choose(DisplayKind display) const {
        auto* tabs = panel->findChild<QTabBar*>(QStringLiteral("setChooser"));
        ASSERT_NE(tabs, nullptr);
        const int index = static_cast<int>(quorvane::selectorOf(display)) - 1;
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
        ASSERT_EQ(panel->shownDisplay(), display);
    }

    // Finds the list by its accessible name, with the names in selector order. The lists of all
    // three displays can be found whichever tab is chosen.
    QListView* listOf(DisplayKind display) const {
        static const char* const names[] = {"Seven-segment set", "Fifteen-segment set",
                                            "Matrix set"};
        return named<QListView>(QString::fromLatin1(names[quorvane::selectorOf(display) - 1]));
    }

    // Clicks the row as the user would (which selects it and loads nothing).
    void clickRow(DisplayKind display, int row) const {
        QListView* view = listOf(display);
        const QModelIndex index = view->model()->index(row, 0);
        // visualRect is relative to the viewport, so a row scrolled out of view would have its
        // centre outside it and the click would miss.
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    }

    // Puts a pattern on the matrix and leaves both digits as they are, by starting from the
    // current state and changing just the matrix part.
    void showMatrix(const std::array<std::uint8_t, 8>& rows) const {
        quorvane::DisplayState s = state();
        s.mtbm = matrixOf(rows);
        window->setDisplayState(s, quorvane::kMatrix);
    }

    // The matrix as its shapes are painted: lit where the fill is the lit colour.
    quorvane::MatrixState paintedMatrix() const {
        // Reads colours instead of the state, which is what lets the playing tests tell a
        // previewed frame from the pattern being edited. A cell in neither board colour fails the
        // check and is returned as unlit.
        quorvane::MatrixState shown{};
        for (int i = 0; i < 8; ++i) {
            for (int j = 0; j < 8; ++j) {
                shown[i][j] = window->mtShape(i, j)->fillColor() == app->cSelected ? 1 : 0;
                EXPECT_TRUE(window->mtShape(i, j)->fillColor() == app->cSelected ||
                            window->mtShape(i, j)->fillColor() == app->cDefault);
            }
        }
        return shown;
    }

    QString stored(const QString& key) const { return app->cfgDB->getStringValue(key, {}); }

    // What the store holds for the display, read back through the model's own reader.
    std::optional<PatternSet> storedSet(DisplayKind display) const {
        // The result is empty when the text gives no set. An empty optional is unequal to every
        // set, so EXPECT_EQ(storedSet(d), panel->set(d)) also fails when nothing readable was
        // stored.
        return quorvane::decodePatternSet(stored(SetPanel::storeKey(display)).toStdString(),
                                          quorvane::descriptionOf(display))
            .set;
    }

    // The panel under test; it may belong to the window or be the same object as ownPanel.
    SetPanel* panel = nullptr;
    // Set only while the fixture itself owns a panel. Null tells the tests that the panel belongs
    // to the window.
    SetPanel* ownPanel = nullptr;
};

// The names in set order, so that one comparison checks both the contents and the order after a
// move or removal.
std::vector<std::string> namesOf(const PatternSet& set) {
    std::vector<std::string> names;
    for (const auto& e : set.entries()) {
        names.push_back(e.name);
    }
    return names;
}

}  // namespace

TEST_F(SetPanelTest, AccessibleNamesAreExactAndNoTwoControlsShareOne) {
    const char* const nouns[] = {"seven-segment", "fifteen-segment", "matrix"};
    const char* const lists[] = {"Seven-segment set", "Fifteen-segment set", "Matrix set"};
    // The button names carry the noun of the chosen display, so the full list of names is checked
    // with each tab chosen in turn.
    for (const DisplayKind display : kDisplays) {
        choose(display);
        const QString noun = QString::fromLatin1(nouns[quorvane::selectorOf(display) - 1]);
        const QStringList expected = {
            QString::fromLatin1(lists[0]),
            QString::fromLatin1(lists[1]),
            QString::fromLatin1(lists[2]),
            "Show on " + noun + " display",
            "Add to " + noun + " set",
            "Replace in " + noun + " set",
            "Rename in " + noun + " set",
            "Remove from " + noun + " set",
            "Move up",
            "Move down",
            "Load built-in " + noun + " set",
            "Play",
            "Stop",
            "Frame rate",
        };
        for (const QString& name : expected) {
            EXPECT_NE(named(name), nullptr) << name.toStdString();
        }
        // Across the panel and the window together, no name is given twice.
        std::multiset<QString> all;
        // findChildren searches the whole tree below the window, which includes a panel of the
        // window's own. A panel made by the fixture has no parent and would be overlooked, so its
        // children are added separately.
        QList<QWidget*> widgets = window->findChildren<QWidget*>();
        if (ownPanel != nullptr) {
            widgets += ownPanel->findChildren<QWidget*>();
        }
        for (QWidget* w : widgets) {
            if (!w->accessibleName().isEmpty()) {
                all.insert(w->accessibleName());
            }
        }
        for (const QString& name : expected) {
            EXPECT_EQ(all.count(name), 1u) << name.toStdString();
        }
    }
}

TEST_F(SetPanelTest, EditsGoThroughTheSetAreStoredAndLeaveTheHistoryAlone) {
    choose(DisplayKind::Matrix);
    // The spy starts after the tab is chosen, so its count covers the edits below and nothing
    // before them.
    QSignalSpy changed(panel, &SetPanel::setsChanged);
    // Three patterns that cannot be mistaken for one another: a lights the top left cell, b lights
    // row 1, column 1, and c lights the whole top row and the bottom right cell.
    const std::array<std::uint8_t, 8> a{0x80}, b{0, 0x40}, c{0xFF, 0, 0, 0, 0, 0, 0, 0x01};

    showMatrix(a);
    // Counted after showMatrix(a), so the step of that call is already in the number, and the two
    // adds and showMatrix(b) are measured from here.
    const std::size_t steps = window->history().undoCount();
    press("Add to matrix set");
    EXPECT_EQ(status(), QString::fromUtf8("Added \u201CPattern 1\u201D to the matrix set."));
    showMatrix(b);
    press("Add to matrix set");
    const std::size_t stepsAfterAdding = window->history().undoCount();
    EXPECT_EQ(stepsAfterAdding, steps + 1) << "only the second showMatrix is a step";
    ASSERT_EQ(panel->set(DisplayKind::Matrix).size(), 2u);
    EXPECT_EQ(panel->selectedEntry(), 1u) << "the new entry is selected";
    EXPECT_EQ(panel->set(DisplayKind::Matrix).get(0)->pattern, Pattern::matrix(a));
    EXPECT_EQ(panel->set(DisplayKind::Matrix).get(1)->pattern, Pattern::matrix(b));

    // Replace keeps the name and takes the pattern on the display.
    clickRow(DisplayKind::Matrix, 0);
    // Row 0 holds pattern a while the display shows b, so a click that loaded the entry would
    // change the state seen here.
    EXPECT_EQ(state().mtbm, matrixOf(b)) << "selecting an entry loaded it";
    showMatrix(c);
    press("Replace in matrix set");
    EXPECT_EQ(panel->set(DisplayKind::Matrix).get(0)->name, "Pattern 1");
    EXPECT_EQ(panel->set(DisplayKind::Matrix).get(0)->pattern, Pattern::matrix(c));

    // Reordering moves the selection with the entry; the ends are disabled.
    EXPECT_FALSE(enabled("Move up"));
    press("Move down");
    EXPECT_EQ(namesOf(panel->set(DisplayKind::Matrix)),
              (std::vector<std::string>{"Pattern 2", "Pattern 1"}));
    EXPECT_EQ(panel->selectedEntry(), 1u);
    EXPECT_FALSE(enabled("Move down"));
    press("Move up");
    EXPECT_EQ(namesOf(panel->set(DisplayKind::Matrix)),
              (std::vector<std::string>{"Pattern 1", "Pattern 2"}));

    // Nothing has asked for a save, so this shows that the edits themselves wrote the set, with
    // its names and order.
    EXPECT_EQ(storedSet(DisplayKind::Matrix), panel->set(DisplayKind::Matrix));

    press("Remove from matrix set");
    EXPECT_EQ(status(), QString::fromUtf8("Removed \u201CPattern 1\u201D from the matrix set."));
    EXPECT_EQ(namesOf(panel->set(DisplayKind::Matrix)), (std::vector<std::string>{"Pattern 2"}));
    EXPECT_EQ(panel->selectedEntry(), 0u) << "the next entry takes the selection";
    press("Remove from matrix set");
    EXPECT_TRUE(panel->set(DisplayKind::Matrix).empty());
    EXPECT_FALSE(enabled("Remove from matrix set"));
    // A set emptied by hand is stored as a readable set with no entries. That differs from a
    // display whose set was not edited, for which the last line of this test finds no text under
    // the key.
    EXPECT_EQ(storedSet(DisplayKind::Matrix),
              PatternSet(quorvane::DisplayDescription::matrix8x8()));

    EXPECT_EQ(window->history().undoCount(), stepsAfterAdding + 1)
        << "set edits are no steps of the displays' history (showMatrix(c) is)";
    // Seven edits, one signal each: two adds, a replace, a move down, a move up and two removals.
    // Selecting a row and changing the display send none.
    EXPECT_EQ(changed.count(), 7);
    for (const auto& args : changed) {
        EXPECT_EQ(args.at(0).value<DisplayKind>(), DisplayKind::Matrix);
    }
    // The other sets are untouched, on screen and in the store.
    EXPECT_TRUE(panel->set(DisplayKind::Digit1).empty());
    EXPECT_EQ(stored(SetPanel::storeKey(DisplayKind::Digit1)), QString());
}

TEST_F(SetPanelTest, RenameInPlaceTakesCleanNamesAndRefusesBadOnes) {
    choose(DisplayKind::Digit2);
    // Adding selects the new entry, so Rename can be pressed below without a click on the row
    // first.
    press("Add to fifteen-segment set");
    // Another pattern on the display, so that showing the entry by mistake would be seen.
    window->ImportD2(QStringLiteral("0x7FFF"));
    const quorvane::DisplayState shown = state();
    struct Case {
        QString typed;
        std::string name;  // the entry's name afterwards
        QString message;   // how the status line starts; empty after a rename that succeeded
    };
    // The cases run in order on one entry, and each refused name must leave the name from the case
    // before. The first rename trims the spaces to "Alpha", the second succeeds, and the last
    // three keep the second name: only spaces, a tab, and 65 characters where 64 are allowed.
    const Case cases[] = {
        {QStringLiteral("  Alpha  "), "Alpha", {}},
        {QString::fromUtf8("\u00B0C|%"), "\u00B0C|%", {}},
        {QStringLiteral("   "), "\u00B0C|%", QStringLiteral("A name cannot be empty.")},
        {QStringLiteral("a\tb"), "\u00B0C|%",
         QStringLiteral("A name cannot contain control characters.")},
        {QString(65, QLatin1Char('x')), "\u00B0C|%", QStringLiteral("A name can be at most 64")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // The Add message, or the refusal from the previous case, would otherwise still be there
        // and hide whether this rename said anything.
        control<QLabel>("lStatus")->clear();
        press("Rename in fifteen-segment set");
        // The editor is a child of the list while the rename is open. Finding none afterwards
        // proves that it closed, also when the name was refused.
        auto* editor = listOf(DisplayKind::Digit2)->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr) << "no editor opened";
        editor->setText(c.typed);
        QTest::keyClick(editor, Qt::Key_Return);
        // The edit ends through a queued call, and the closed editor goes with deferred deletes.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(listOf(DisplayKind::Digit2)->findChild<QLineEdit*>(), nullptr);
        EXPECT_EQ(panel->set(DisplayKind::Digit2).get(0)->name, c.name);
        if (c.message.isEmpty()) {
            EXPECT_EQ(status(), QString());
        } else {
            EXPECT_TRUE(status().startsWith(c.message)) << status().toStdString();
        }
        // The Return that ends the edit shows nothing on the display.
        EXPECT_EQ(state().d2bm, shown.d2bm);
    }
    EXPECT_EQ(storedSet(DisplayKind::Digit2), panel->set(DisplayKind::Digit2))
        << "a name with | and % survives the store";
}

TEST_F(SetPanelTest, ShowLoadsTheEntryAsOneUndoStepAndTouchesNoOtherDisplay) {
    PatternSet digits(quorvane::DisplayDescription::sevenSegmentDigit());
    ASSERT_TRUE(digits.add(Pattern::digit1(0x06), "1"));
    ASSERT_TRUE(digits.add(Pattern::digit1(0x5B), "2"));
    ASSERT_TRUE(panel->replaceSet(DisplayKind::Digit1, digits));
    // A lit matrix makes the later check worth something: if Show wrote to the matrix too, the
    // pattern would visibly change.
    showMatrix({0x81});
    const quorvane::DisplayState before = state();
    const std::size_t steps = window->history().undoCount();

    choose(DisplayKind::Digit1);
    // replaceSet leaves no entry selected, unlike Add, so there is nothing for Show to load yet.
    EXPECT_FALSE(enabled("Show on seven-segment display")) << "nothing selected yet";
    clickRow(DisplayKind::Digit1, 1);
    EXPECT_EQ(state().d1bm, before.d1bm) << "a click only selects";
    press("Show on seven-segment display");
    EXPECT_EQ(Pattern::fromState(state(), quorvane::DisplayDescription::sevenSegmentDigit()),
              Pattern::digit1(0x5B));
    EXPECT_EQ(state().d2bm, before.d2bm);
    EXPECT_EQ(state().mtbm, before.mtbm);
    // The output field follows as well: 0x5B is 0101 1011 in binary.
    EXPECT_EQ(text("d1Out"), QStringLiteral("0b01011011"));
    EXPECT_EQ(window->history().undoCount(), steps + 1);

    // Return in the list, and a double click, show the selected entry too.
    clickRow(DisplayKind::Digit1, 0);
    QTest::keyClick(listOf(DisplayKind::Digit1), Qt::Key_Return);
    EXPECT_EQ(Pattern::fromState(state(), quorvane::DisplayDescription::sevenSegmentDigit()),
              Pattern::digit1(0x06));
    EXPECT_EQ(window->history().undoCount(), steps + 2);
    QListView* view = listOf(DisplayKind::Digit1);
    const QPoint second = view->visualRect(view->model()->index(1, 0)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second);
    // The single click before it selects row 1 and loads nothing, so the click and the double
    // click together add one undo step, and the total is three.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, second);
    EXPECT_EQ(Pattern::fromState(state(), quorvane::DisplayDescription::sevenSegmentDigit()),
              Pattern::digit1(0x5B));
    EXPECT_EQ(window->history().undoCount(), steps + 3);

    // One undo for each of the three shows. The step of showMatrix lies before them and is left in
    // place.
    window->undo();
    window->undo();
    window->undo();
    EXPECT_EQ(state().d1bm, before.d1bm);
}

TEST_F(SetPanelTest, AFullSetRefusesTheNextEntryAndAnotherDisplaysSet) {
    PatternSet full(quorvane::DisplayDescription::matrix8x8());
    // The factor repeats k in the five lowest bytes: k = 3 gives 0x0303030303. As k ends at 255,
    // no byte carries into the next and the 256 patterns all differ.
    for (std::size_t k = 0; k < quorvane::kMaxSetEntries; ++k) {
        ASSERT_TRUE(full.add(
            *Pattern::fromPacked(quorvane::DisplayDescription::matrix8x8(), k * 0x0101010101ull)));
    }
    ASSERT_TRUE(panel->replaceSet(DisplayKind::Matrix, full));
    choose(DisplayKind::Matrix);
    EXPECT_FALSE(enabled("Add to matrix set"));
    panel->addCurrentPattern();  // as a menu or shortcut would, past the disabled button
    // The method checks the limit itself and does not rely on the button being disabled, since
    // other callers can reach it.
    EXPECT_EQ(status(), QStringLiteral("The set is full: it holds at most 256 entries."));
    EXPECT_EQ(panel->set(DisplayKind::Matrix), full);
    EXPECT_EQ(storedSet(DisplayKind::Matrix), full);

    // The set describes a matrix, so the seven-segment display refuses it even though nothing else
    // is wrong with it, and its own set stays empty.
    EXPECT_FALSE(panel->replaceSet(DisplayKind::Digit1, full));
    EXPECT_TRUE(panel->set(DisplayKind::Digit1).empty());
}

// Trimming a set quickly: a range of the built-in set, several entries selected with Shift and
// Control clicks and Shift+arrows, removed and moved together.
TEST_F(SetPanelTest, SeveralEntriesAreSelectedRemovedAndMovedTogether) {
    choose(DisplayKind::Digit1);
    const PatternSet builtin = quorvane::builtinDigit1Set();
    // Only 0-9: the built-in set's entries 1 to 10 (entry 0 is "blank").
    auto* from = named<QComboBox>(QStringLiteral("Built-in entries from"));
    auto* to = named<QComboBox>(QStringLiteral("Built-in entries to"));
    ASSERT_NE(from, nullptr);
    ASSERT_NE(to, nullptr);
    // The upper end starts at the last entry, so a user who leaves both boxes alone is offered the
    // set up to its end.
    EXPECT_EQ(to->currentIndex(), static_cast<int>(builtin.size()) - 1);
    from->setCurrentIndex(from->findText(QStringLiteral("0")));
    to->setCurrentIndex(to->findText(QStringLiteral("9")));
    // The seven-segment set is empty here, so it loads without a question. Both ends of the range
    // count: "0" to "9" brings ten entries.
    press("Load built-in seven-segment set");
    ASSERT_EQ(namesOf(panel->set(DisplayKind::Digit1)),
              (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}));
    EXPECT_EQ(panel->set(DisplayKind::Digit1).get(0)->pattern, builtin.get(1)->pattern);

    // Click 1, Shift+click 3, Control+click 6, Shift+Down from there: 1 2 3 6 7.
    QListView* view = listOf(DisplayKind::Digit1);
    // A plain click drops any earlier selection and sets the anchor from which the next
    // Shift+click extends.
    clickRow(DisplayKind::Digit1, 1);
    // The position is worked out afresh for each click, because the list may have scrolled or been
    // laid out again since the last one.
    const auto rowCentre = [&](int row) {
        return view->visualRect(view->model()->index(row, 0)).center();
    };
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, rowCentre(3));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, rowCentre(6));
    QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(panel->selectedEntries(), (std::vector<std::size_t>{1, 2, 3, 6, 7}));
    EXPECT_FALSE(enabled(QStringLiteral("Rename in seven-segment set")));

    // Each run of neighbouring entries moves up by one as a block. Entries 1 2 3 pass 0, and 6 7
    // pass 5, so the order becomes 1 2 3 0 4 6 7 5 8 9 and the selection follows to rows 0, 1, 2,
    // 5 and 6.
    press("Move up");
    EXPECT_EQ(namesOf(panel->set(DisplayKind::Digit1)),
              (std::vector<std::string>{"1", "2", "3", "0", "4", "6", "7", "5", "8", "9"}));
    EXPECT_EQ(panel->selectedEntries(), (std::vector<std::size_t>{0, 1, 2, 5, 6}));
    // One selected entry in the first row is enough to disable the button, although 6 and 7 still
    // have room above them.
    EXPECT_FALSE(enabled(QStringLiteral("Move up")));  // the block is at the top

    // The Delete key in the list does what the Remove button does, for the whole selection: 1 2 3
    // 6 7 go and 0 4 5 8 9 stay in their order.
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_EQ(namesOf(panel->set(DisplayKind::Digit1)),
              (std::vector<std::string>{"0", "4", "5", "8", "9"}));
    EXPECT_EQ(status(), QStringLiteral("Removed 5 entries from the seven-segment set."));
    EXPECT_EQ(storedSet(DisplayKind::Digit1), panel->set(DisplayKind::Digit1));
}

// The panel opens on the set of the display that had the focus last.
TEST_F(SetPanelTest, OpensOnTheDisplayBeingEdited) {
    if (ownPanel != nullptr) {
        GTEST_SKIP() << "the window makes no set panel of its own";
    }
    // The panel is left on a display other than the one focused later, so a panel that merely kept
    // its last tab would fail the final check.
    choose(DisplayKind::Digit1);
    auto* opener = window->findChild<QPushButton*>(QStringLiteral("bSets"));
    // The panel is open from SetUp, so this first click closes it; the second one, after the focus
    // has moved, opens it again.
    QTest::mouseClick(opener, Qt::LeftButton);
    ASSERT_FALSE(panel->isVisible());
    window->activateWindow();
    // Qt gives a widget the keyboard focus only in the active window, so the test waits for
    // activation before it calls setFocus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    window->displayView(quorvane::kMatrix)->setFocus(Qt::MouseFocusReason);
    QTest::mouseClick(opener, Qt::LeftButton);
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->shownDisplay(), DisplayKind::Matrix);
}

TEST_F(SetPanelTest, BuiltInSetFillsAnEmptySetAndAsksBeforeTouchingAFilledOne) {
    struct Case {
        SetPanel::BuiltinChoice answer;
        bool userEntryKept;
        std::size_t size;  // the user's one entry named "7", plus what the answer brings
    };
    const PatternSet builtin = quorvane::builtinDigit1Set();
    // The sizes follow from the user's single entry "7". Cancel leaves 1. With n built-in entries,
    // AddMissing brings n - 1, because a "7" is there already, which makes n again. Replace drops
    // the user's entry and brings all n.
    const Case cases[] = {
        {SetPanel::BuiltinChoice::Cancel, true, 1},
        {SetPanel::BuiltinChoice::AddMissing, true, builtin.size()},  // "7" is there already
        {SetPanel::BuiltinChoice::Replace, false, builtin.size()},
    };
    choose(DisplayKind::Digit1);
    int asked = 0;
    // This handler cancels, so if the panel did ask about an empty set, both the count and the
    // comparison with the built-in set would fail.
    panel->setBuiltinQuestion(
        [&](DisplayKind display, const QString& question, const SetPanel::BuiltinAnswer& answer) {
            ++asked;
            EXPECT_EQ(display, DisplayKind::Digit1);
            EXPECT_TRUE(question.contains(QStringLiteral("1 entry"))) << question.toStdString();
            answer(SetPanel::BuiltinChoice::Cancel);
        });
    press("Load built-in seven-segment set");
    EXPECT_EQ(asked, 0) << "an empty set has nothing to lose";
    EXPECT_EQ(panel->set(DisplayKind::Digit1), builtin);
    EXPECT_EQ(storedSet(DisplayKind::Digit1), builtin);

    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        PatternSet mine(quorvane::DisplayDescription::sevenSegmentDigit());
        ASSERT_TRUE(mine.add(Pattern::digit1(0x80), "7"));
        ASSERT_TRUE(panel->replaceSet(DisplayKind::Digit1, mine));
        asked = 0;
        panel->setBuiltinQuestion(
            [&](DisplayKind, const QString& question, const SetPanel::BuiltinAnswer& answer) {
                ++asked;
                EXPECT_TRUE(question.contains(QStringLiteral("1 entry"))) << question.toStdString();
                answer(c.answer);
            });
        press("Load built-in seven-segment set");
        EXPECT_EQ(asked, 1);
        const PatternSet& now = panel->set(DisplayKind::Digit1);
        EXPECT_EQ(now.size(), c.size);
        // The size is the same for AddMissing and Replace, so the first entry has to tell them
        // apart. The user's "7" has the pattern 0x80, unlike the built-in one, and stays first
        // when entries are added after it.
        EXPECT_EQ(now.get(0)->pattern == Pattern::digit1(0x80), c.userEntryKept);
        EXPECT_EQ(storedSet(DisplayKind::Digit1), now);
    }
}

TEST_F(SetPanelTest, TypedCharacterShowsItsEntryOrSaysThereIsNone) {
    choose(DisplayKind::Digit1);
    press("Load built-in seven-segment set");
    choose(DisplayKind::Digit2);
    press("Load built-in fifteen-segment set");
    const PatternSet d1 = quorvane::builtinDigit1Set();
    const PatternSet d2 = quorvane::builtinDigit2Set();
    showMatrix({0x3C});
    const quorvane::DisplayState start = state();

    struct Case {
        std::int64_t display;
        QString typed;
        std::optional<Pattern> shown;  // nothing: the display stays and the status says why
        QString message;
    };
    // The lower-case "e" is expected to show the entry for "E". A space shows entry 0 of the
    // fifteen-segment set. "Q" has an entry in one built-in set and not in the other, which proves
    // that the typed display's own set is searched.
    const Case cases[] = {
        {quorvane::kDigit1, QStringLiteral("7"), d1.get(*d1.findCharacter("7"))->pattern, {}},
        {quorvane::kDigit1, QStringLiteral("e"), d1.get(*d1.findCharacter("E"))->pattern, {}},
        {quorvane::kDigit1, QStringLiteral("Q"), std::nullopt,
         QString::fromUtf8("The seven-segment set has no entry for \u201CQ\u201D.")},
        {quorvane::kDigit2, QStringLiteral("Q"), d2.get(*d2.findCharacter("Q"))->pattern, {}},
        {quorvane::kDigit2, QStringLiteral(" "), d2.get(0)->pattern, {}},
        {quorvane::kDigit2, QStringLiteral("#"), std::nullopt,
         QString::fromUtf8("The fifteen-segment set has no entry for \u201C#\u201D.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const DisplayKind display = *quorvane::displayKindOf(c.display);
        const quorvane::DisplayState before = state();
        const std::size_t steps = window->history().undoCount();
        // Old text in the status line makes both outcomes visible: a character that is found must
        // clear it, and one that is not found must replace it.
        control<QLabel>("lStatus")->setText(QStringLiteral("old"));
        // The signal is sent straight from the window, so the panel's answer is tested without
        // depending on the focus or on key handling.
        emit window->characterTyped(c.display, c.typed);
        if (c.shown) {
            EXPECT_EQ(Pattern::fromState(state(), quorvane::descriptionOf(display)), *c.shown);
            // Showing a pattern the display already has adds no undo step, so the expected count
            // depends on what was there before this case.
            EXPECT_EQ(
                window->history().undoCount(),
                steps + (Pattern::fromState(before, quorvane::descriptionOf(display)) == *c.shown
                             ? 0
                             : 1));
            EXPECT_EQ(status(), QString());
        } else {
            EXPECT_EQ(Pattern::fromState(state(), quorvane::descriptionOf(display)),
                      Pattern::fromState(before, quorvane::descriptionOf(display)));
            EXPECT_EQ(window->history().undoCount(), steps);
            EXPECT_EQ(status(), c.message);
        }
        EXPECT_EQ(state().mtbm, start.mtbm);
    }
    // The matrix has no typing of characters.
    emit window->characterTyped(quorvane::kMatrix, QStringLiteral("1"));
    EXPECT_EQ(state().mtbm, start.mtbm);
}

TEST_F(SetPanelTest, PlayShowsFramesInTurnWithoutTouchingThePatternAndStopReturnsToIt) {
    choose(DisplayKind::Matrix);
    EXPECT_FALSE(enabled("Play")) << "nothing to play";
    const std::array<std::array<std::uint8_t, 8>, 3> frames = {
        {{0x80}, {0, 0x40, 0x40}, {0, 0, 0, 0, 0, 0, 0, 0xFF}}};
    ASSERT_TRUE(
        panel->replaceSet(DisplayKind::Matrix, matrixFrames({frames[0], frames[1], frames[2]})));
    // This pattern differs from each of the three frames, so the painted matrix shows at any
    // moment whether a frame or the pattern is on the screen.
    showMatrix({0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18});
    const quorvane::DisplayState pattern = state();
    const QString field = text("mtOUt");
    const std::size_t steps = window->history().undoCount();
    // Saving before playing fixes the stored text. The save after Stop must leave the same text,
    // which it would not if a frame had got into the pattern.
    ASSERT_TRUE(window->saveChangedPatterns());
    const QString storedMatrix = stored(QStringLiteral("mtBitmask"));
    ASSERT_FALSE(storedMatrix.isEmpty());

    press("Play");
    EXPECT_TRUE(panel->playing());
    EXPECT_FALSE(enabled("Play"));
    EXPECT_TRUE(enabled("Stop"));
    EXPECT_EQ(paintedMatrix(), matrixOf(frames[0]));
    // Play itself shows frame 0, so the first advance gives frame 1. With three frames the index
    // then goes to 2, back to 0, and on to 1.
    for (const int expected : {1, 2, 0, 1}) {
        panel->advanceFrame();
        EXPECT_EQ(panel->playedFrame(), static_cast<std::size_t>(expected));
        EXPECT_EQ(paintedMatrix(), matrixOf(frames[static_cast<std::size_t>(expected)]));
        // The painted cells have changed, yet the state and the output field must still hold the
        // pattern the user is editing.
        EXPECT_EQ(state().mtbm, pattern.mtbm);
        EXPECT_EQ(text("mtOUt"), field);
    }
    EXPECT_EQ(window->history().undoCount(), steps);

    press("Stop");
    EXPECT_FALSE(panel->playing());
    EXPECT_FALSE(window->previewingMatrix());
    EXPECT_EQ(paintedMatrix(), pattern.mtbm);
    EXPECT_EQ(window->history().undoCount(), steps);
    EXPECT_TRUE(window->saveChangedPatterns());
    EXPECT_EQ(stored(QStringLiteral("mtBitmask")), storedMatrix);

    // The rate sets the timer's interval, within 1..30 frames per second.
    auto* rate = named<QSpinBox>(QStringLiteral("Frame rate"));
    auto* timer = panel->findChild<QTimer*>(QStringLiteral("frameTimer"));
    ASSERT_NE(timer, nullptr);
    // Each row holds the value asked for, the rate kept and the interval in whole milliseconds,
    // 1000 / rate. A rate of 30 gives 33, 99 is held to 30, and 0 is raised to 1, which also keeps
    // the division from having a zero divisor.
    for (const auto& [asked, kept, interval] : {std::tuple{10, 10, 100}, std::tuple{30, 30, 33},
                                                std::tuple{99, 30, 33}, std::tuple{0, 1, 1000}}) {
        rate->setValue(asked);
        EXPECT_EQ(panel->frameRate(), kept);
        EXPECT_EQ(timer->interval(), interval);
    }
}

TEST_F(SetPanelTest, PlayingStopsWhenTheMatrixIsEditedOrItsSetEmpties) {
    choose(DisplayKind::Matrix);
    ASSERT_TRUE(panel->replaceSet(DisplayKind::Matrix, matrixFrames({{0xF0}, {0x0F}})));
    const quorvane::DisplayState pattern = state();

    press("Play");
    panel->advanceFrame();
    ASSERT_EQ(paintedMatrix(), matrixOf({0x0F}));
    // A press on the matrix edits the pattern, not the frame, and ends playing.
    QTest::mouseClick(window, Qt::LeftButton, {}, window->mtPosition(7, 7));
    EXPECT_FALSE(panel->playing());
    EXPECT_FALSE(enabled("Stop"));
    // The edit is expected on top of the pattern from before playing. Had it been applied to the
    // frame, the right half of the top row would be lit as well.
    quorvane::MatrixState edited = pattern.mtbm;
    edited[7][7] = 1;
    EXPECT_EQ(state().mtbm, edited);
    EXPECT_EQ(paintedMatrix(), edited);
    panel->advanceFrame();
    EXPECT_EQ(paintedMatrix(), edited) << "a stopped player shows no more frames";

    press("Play");
    // Removing one of two frames while they play goes on with the one left, so the next advance
    // shows 0x0F. The second removal needs no new selection, because the selection passes to the
    // next entry; it empties the set, and that ends playing.
    panel->selectEntry(0);
    press("Remove from matrix set");
    EXPECT_TRUE(panel->playing());
    panel->advanceFrame();
    EXPECT_EQ(paintedMatrix(), matrixOf({0x0F}));
    press("Remove from matrix set");
    EXPECT_FALSE(panel->playing());
    EXPECT_FALSE(window->previewingMatrix());
    EXPECT_EQ(paintedMatrix(), edited);
    EXPECT_FALSE(enabled("Play"));

    // A panel put out of sight stops, and the matrix goes back to the pattern.
    ASSERT_TRUE(panel->replaceSet(DisplayKind::Matrix, matrixFrames({{0xAA}})));
    press("Play");
    ASSERT_EQ(paintedMatrix(), matrixOf({0xAA}));
    // Playing is checked at once, but the preview only after pending events have run, so the
    // matrix may go back to the pattern a little later than the panel stops.
    panel->hide();
    EXPECT_FALSE(panel->playing());
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->previewingMatrix());
    EXPECT_EQ(paintedMatrix(), edited);
}

TEST_F(SetPanelTest, SetsAndFrameRateAreKeptBetweenRuns) {
    window->ImportD1(QStringLiteral("0x3F"));
    choose(DisplayKind::Digit1);
    press("Add to seven-segment set");
    choose(DisplayKind::Digit2);
    press("Load built-in fifteen-segment set");
    choose(DisplayKind::Matrix);
    // Three different patterns, so a set that came back in another order would not compare equal.
    for (const std::uint8_t row : {0x01, 0x03, 0x07}) {
        showMatrix({row});
        press("Add to matrix set");
    }
    named<QSpinBox>(QStringLiteral("Frame rate"))->setValue(12);
    // Copies, because the panel that holds the sets is gone after the restart.
    std::vector<PatternSet> before;
    for (const DisplayKind display : kDisplays) {
        before.push_back(panel->set(display));
    }

    restartWithPanel();

    for (const DisplayKind display : kDisplays) {
        EXPECT_EQ(panel->set(display), before[quorvane::selectorOf(display) - 1]);
        // The list has a model of its own, so a set that loaded correctly could still leave the
        // view empty; the row count rules that out.
        EXPECT_EQ(listOf(display)->model()->rowCount(),
                  static_cast<int>(before[quorvane::selectorOf(display) - 1].size()));
    }
    EXPECT_EQ(panel->frameRate(), 12);
    EXPECT_EQ(panel->loadProblem(), QString());
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

// A set that cannot be saved: the status line keeps saying so beside the panel's own
// messages until a later save writes it, and the close names what it could not write.
TEST_F(SetPanelTest, AFailedSetSaveStaysInTheStatusLineUntilItIsMended) {
    // Runs SQL on the store's file through a second connection. A trigger is kept in the database
    // itself, so it also acts on the application's connection.
    auto onTheFile = [this](const char* sql) {
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(app->cfgDB->filePath().toUtf8().constData(), &other), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(other, sql, nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(other);
        sqlite3_close(other);
    };
    const QString added =
        QString::fromUtf8("Added \u201CPattern 1\u201D to the seven-segment set.");
    // The trigger makes each insert into the table fail with the text a full disk would give, so
    // the failure can be switched on and off without filling a disk.
    onTheFile(
        "CREATE TRIGGER full BEFORE INSERT ON tblPreferences BEGIN SELECT RAISE(ABORT, 'database "
        "or disk is full'); END");
    choose(DisplayKind::Digit1);
    press("Add to seven-segment set");
    const QString failed =
        QStringLiteral("The seven-segment set could not be saved: database or disk is full");
    // The save problem comes first and the panel's own message after it, so the success of the add
    // does not hide that it was not stored.
    EXPECT_EQ(status(), failed + QLatin1Char(' ') + added);
    EXPECT_TRUE(control<QLabel>("lStatus")->toolTip().contains(app->cfgDB->filePath()));
    // A command that clears the status line's message leaves the problem.
    click("bD1All");
    EXPECT_EQ(status(), failed);

    onTheFile("DROP TRIGGER full");
    // Changing this preference also writes the set that was waiting. Once it is stored, the
    // problem leaves the status line without any further edit of the set.
    control<QRadioButton>("rgOutputHex")->click();
    EXPECT_EQ(status(), QString()) << "mended by the next change";
    EXPECT_EQ(storedSet(DisplayKind::Digit1), panel->set(DisplayKind::Digit1));

    // The set has a row in the table by now, so writing it again is an update, and the trigger has
    // to stop updates instead of inserts.
    onTheFile(
        "CREATE TRIGGER full BEFORE UPDATE ON tblPreferences BEGIN SELECT RAISE(ABORT, 'database "
        "or disk is full'); END");
    press("Add to seven-segment set");
    EXPECT_TRUE(status().startsWith(failed)) << status().toStdString();
    // Messages gathered earlier are dropped so that the one counted below comes from closing the
    // window. It must name the patterns and the set together, not in a message each.
    messages.clear();
    window->close();
    ASSERT_EQ(messages.size(), 1) << messages.join('\n').toStdString();
    EXPECT_TRUE(messages.front().startsWith(QStringLiteral(
        "The patterns and the seven-segment set could not be saved: database or disk is full")))
        << messages.front().toStdString();
}

TEST_F(SetPanelTest, UnreadableStoredSetsAreLeftOutWithOneMessageAndKeptAside) {
    const std::string valid = quorvane::encodePatternSet(quorvane::builtinDigit2Set());
    struct Case {
        QString d1, mt;
        QString message;
    };
    // In the first case the matrix key holds a valid fifteen-segment set, which is unreadable as a
    // matrix set. In the second the text announces three entries and brings two. The reason is
    // given when one set is affected; with two, the message just lists them.
    const Case cases[] = {
        {QStringLiteral("garbage \x01<b>"), QString::fromStdString(valid),
         QStringLiteral("The stored seven-segment and matrix sets are unreadable and were left "
                        "out.")},
        // A text cut short inside the entries: nothing of it is loaded.
        {QString(), QStringLiteral("QVSET1|mt|3|8000000000000000:a|4000000000000000:b|"),
         QStringLiteral("The stored matrix set is unreadable (fewer entries than counted) and "
                        "was left out.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        app->cfgDB->setStringValue(SetPanel::storeKey(DisplayKind::Digit1), c.d1);
        app->cfgDB->setStringValue(SetPanel::storeKey(DisplayKind::Digit2),
                                   QString::fromStdString(valid));
        app->cfgDB->setStringValue(SetPanel::storeKey(DisplayKind::Matrix), c.mt);
        // Deleting the key tests a display with nothing stored, which is not a damaged set and
        // must not be mentioned in the message.
        if (c.d1.isEmpty()) {
            app->cfgDB->deleteValue(SetPanel::storeKey(DisplayKind::Digit1));
        }
        restartWithPanel();

        EXPECT_EQ(status(), c.message);
        EXPECT_EQ(panel->loadProblem(), c.message);
        EXPECT_TRUE(messages.isEmpty()) << "no message box for a damaged set";
        EXPECT_TRUE(panel->set(DisplayKind::Digit1).empty());
        EXPECT_TRUE(panel->set(DisplayKind::Matrix).empty());
        // The readable set loads in full beside the damaged ones.
        EXPECT_EQ(panel->set(DisplayKind::Digit2), quorvane::builtinDigit2Set());

        // The damaged text is not lost when the set is next written.
        EXPECT_EQ(stored(SetPanel::storeKey(DisplayKind::Matrix)), c.mt);
        choose(DisplayKind::Matrix);
        // Loading leaves the damaged text under its key. The first edit has to write there, so the
        // old text moves to the kept-aside key before the new set takes its place.
        press("Add to matrix set");
        EXPECT_EQ(stored(SetPanel::keptAsideKey(DisplayKind::Matrix)), c.mt);
        EXPECT_EQ(storedSet(DisplayKind::Matrix), panel->set(DisplayKind::Matrix));
        // Removed so that the next case cannot pass on the text kept aside by this one.
        app->cfgDB->deleteValue(SetPanel::keptAsideKey(DisplayKind::Matrix));
    }
}

TEST_F(SetPanelTest, PicturesAreDrawnInTheBoardColoursAndFollowTheAppearance) {
    // Four full rows of eight light 32 cells and leave 32 dark, so both board colours cover plenty
    // of the picture.
    ASSERT_TRUE(panel->replaceSet(DisplayKind::Matrix, matrixFrames({{0xFF, 0xFF, 0xFF, 0xFF}})));
    QAbstractItemModel* model = listOf(DisplayKind::Matrix)->model();
    // Counts the pixels of exactly this colour. The picture is asked for again on each call, so a
    // count after the appearance changes sees what the model gives then.
    auto count = [&](const QColor& colour) {
        const QImage image =
            model->index(0, 0).data(Qt::DecorationRole).value<QIcon>().pixmap(48).toImage();
        int n = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                n += image.pixelColor(x, y).rgb() == colour.rgb() ? 1 : 0;
            }
        }
        return n;
    };
    const QColor lightUnlit = app->cDefault;
    EXPECT_GT(count(app->cSelected), 20);
    EXPECT_GT(count(lightUnlit), 20);

    setDarkAppearanceOverride(true);
    app->refreshAppearance();
    // If both appearances had the same unlit colour, the last check, which expects none of the old
    // colour, could not hold, so the test stops here.
    ASSERT_NE(app->cDefault, lightUnlit);
    EXPECT_GT(count(app->cSelected), 20);
    EXPECT_GT(count(app->cDefault), 20);
    EXPECT_EQ(count(lightUnlit), 0);
}

TEST_F(SetPanelTest, AFullMatrixSetLoadsWithoutAVisibleDelay) {
    PatternSet full(quorvane::DisplayDescription::matrix8x8());
    // For k = 254 and 255 the value passes 64 bits and wraps. The two terms together multiply k by
    // twice an odd number, though, so no two of the 256 values are equal.
    for (std::uint64_t k = 0; k < quorvane::kMaxSetEntries; ++k) {
        // Every frame differs, so no picture can be shared.
        ASSERT_TRUE(full.add(*Pattern::fromPacked(quorvane::DisplayDescription::matrix8x8(),
                                                  k * 0x0102040810204081ull + k),
                             "frame with a fairly long name " + std::to_string(k)));
    }
    ASSERT_TRUE(panel->replaceSet(DisplayKind::Matrix, full));
    restartWithPanel();
    // The new panel is to be built inside the timed part, on a window that is already up. When the
    // fixture owned the old panel, the member panel points to a deleted object until the end of
    // the test, so the lines between go through fresh.
    delete ownPanel;
    ownPanel = nullptr;

    QElapsedTimer clock;
    clock.start();
    auto* fresh = new SetPanel(window->document(), window->panelHost(), nullptr);
    fresh->resize(460, 430);
    fresh->show();
    fresh->showSet(DisplayKind::Matrix);
    fresh->grab();  // paints the rows in view, pictures included
    const qint64 shownMs = clock.elapsed();
    auto* view = fresh->findChild<QListView*>(QStringLiteral("setList3"));
    // Asks for every row's picture, as grab paints just the rows in view. The clock keeps running,
    // so allPicturesMs includes the time to show the panel.
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        view->model()->index(row, 0).data(Qt::DecorationRole);
    }
    const qint64 allPicturesMs = clock.elapsed();
    EXPECT_EQ(fresh->set(DisplayKind::Matrix), full);
    // One edit of the full set, written to the store at once.
    fresh->selectEntry(0);
    clock.restart();
    fresh->removeSelected();
    const qint64 editMs = clock.elapsed();
    // Read straight after the edit, without processing events, so the time measured includes the
    // write to the store.
    EXPECT_EQ(storedSet(DisplayKind::Matrix), fresh->set(DisplayKind::Matrix));
    RecordProperty("shown_ms", static_cast<int>(shownMs));
    RecordProperty("all_pictures_ms", static_cast<int>(allPicturesMs));
    RecordProperty("edit_and_save_ms", static_cast<int>(editMs));
    std::printf(
        "256 matrix entries: shown in %lld ms, all pictures drawn by %lld ms, one edit "
        "saved in %lld ms\n",
        static_cast<long long>(shownMs), static_cast<long long>(allPicturesMs),
        static_cast<long long>(editMs));
    // Far above the measured time: a guard against a slow path, not a benchmark.
    EXPECT_LT(allPicturesMs, 1000);
    EXPECT_LT(editMs, 250);
    // Hands the new panel to the fixture, whose TearDown deletes it.
    ownPanel = fresh;
    panel = fresh;
}

TEST_F(SetPanelTest, AWindowDestroyedWhilePlayingTakesItsPanelDownCleanly) {
    // A panel inside the window (the window's own, or one put there here) goes with the
    // window's children while it plays.
    SetPanel* inside =
        ownPanel == nullptr ? panel : new SetPanel(window->document(), window->panelHost(), window);
    // Frames are also stepped by hand on a panel made here, since makePanel switched the timer off
    // on the fixture's panel only.
    inside->setTimedFrames(false);
    ASSERT_TRUE(inside->replaceSet(DisplayKind::Matrix, matrixFrames({{0x81}, {0x42}})));
    inside->play();
    inside->advanceFrame();
    ASSERT_TRUE(window->previewingMatrix());
    Main::destroyInstance();
    // The fixture's pointers must not keep objects that are gone. If the panel belonged to the
    // window, ownPanel is null, so panel becomes null too.
    window = nullptr;
    panel = ownPanel;
    // Runs whatever calls were queued before the window went, so that one still reaching for it
    // would show up in this test.
    QCoreApplication::processEvents();
    EXPECT_EQ(Main::existing(), nullptr);
    if (ownPanel != nullptr) {
        // A panel outside the window outlives it and still answers.
        ASSERT_TRUE(ownPanel->replaceSet(DisplayKind::Matrix, matrixFrames({{0x18}})));
        // The set can still be replaced without a window, but playing needs one to show the
        // frames, so play leaves the panel stopped even though there is a frame.
        ownPanel->play();
        EXPECT_FALSE(ownPanel->playing()) << "nothing to play frames on";
    }
}
