/*
 * Checks how a document keeps its displays when modules are added, removed, moved, renamed or
 * given another description. Most tests start from the same three modules, make a change and
 * compare a whole-document snapshot with the one taken after undo or redo. Displays are addressed
 * by index, and an index shifts with every insertion, removal or move, so the order of calls in
 * each test decides which module a number means. Later tests cover the values, code and text that
 * a module yields, and how much memory the undo history takes.
 */
#include "document.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <malloc.h>

#include <functional>
#include <string>
#include <vector>

#include "code_text.h"
#include "matrix_chain.h"
#include "module_description.h"
#include "wiring.h"

namespace {

using quorvane::BitPattern;
using quorvane::ChainedModule;
using quorvane::DisplayDescription;
using quorvane::MatrixChain;
using quorvane::ModuleDescription;
using quorvane::ModuleRotation;
using quorvane::Pattern;
using quorvane::PatternSet;
using quorvane::SegmentSet;
using quorvane::SegmentWiring;

// This and the next three helpers dereference the factory's result directly, so they are only for
// names and sizes that the factory accepts. A name that may be refused has to go through the
// factory itself.
ModuleDescription digits(const char* name, int count, SegmentSet set = SegmentSet::Seven) {
    return *ModuleDescription::segmentDigits(name, set, count).module;
}
ModuleDescription grid(const char* name, int columns, int rows) {
    return *ModuleDescription::dotMatrix(name, columns, rows).module;
}
ModuleDescription cells(const char* name, int count, bool cursorRowDark = false) {
    return *ModuleDescription::characterCells(name, count, cursorRowDark).module;
}
// The 32 x 8 chain consists of four modules side by side, all given the same mounting.
ModuleDescription chain(const char* name, ChainedModule mounting) {
    MatrixChain made = *MatrixChain::make(32, 8).chain;
    made.setAllModules(mounting);
    return *ModuleDescription::chainedMatrix(name, made).module;
}

// The names come out in display order, so one comparison checks both which displays exist and
// where they stand.
std::vector<std::string> ids(const Document& document) {
    std::vector<std::string> out;
    for (int k = 0; k < document.displayCount(); ++k) {
        out.push_back(document.display(k)->id.toStdString());
    }
    return out;
}

// Everything undo must bring back, for comparing whole documents.
struct Snapshot {
    std::vector<std::string> ids;
    std::vector<BitPattern> patterns;
    std::vector<quorvane::DisplayWiring> wirings;
    std::vector<std::optional<PatternSet>> sets;
    std::vector<std::string> codeNames;
    std::vector<std::optional<ModuleDescription>> modules;
    // The defaulted comparison covers every member, so a new kind of per-display data is only
    // protected by the undo tests once it has a vector here and is filled in snapshot().
    bool operator==(const Snapshot&) const = default;
};
Snapshot snapshot(const Document& document) {
    Snapshot s;
    s.ids = ids(document);
    for (int k = 0; k < document.displayCount(); ++k) {
        // The reference points into the document, but its parts are copied into the vectors. The
        // snapshot thus keeps the old state while the document goes on changing.
        const Document::Display& shown = *document.display(k);
        s.patterns.push_back(shown.pattern);
        s.wirings.push_back(shown.wiring);
        s.sets.push_back(shown.set);
        s.codeNames.push_back(shown.codeName);
        s.modules.push_back(shown.module);
    }
    return s;
}

// Three modules with patterns, a wiring, a set entry and an array name of their own.
class ModuleDocumentTest : public ::testing::Test {
  protected:
    // The tests rely on the indices made here: 0 is the clock, 1 the panel, 2 the lcd. A fatal
    // failure in SetUp() keeps the test body from running on missing modules. The setup calls
    // leave steps in the history too, which is why the tests compare undo counts with an earlier
    // count and not with 0.
    void SetUp() override {
        ASSERT_TRUE(document.addModule(digits("clock", 4)).index);
        ASSERT_TRUE(document.addModule(grid("panel", 16, 16)).index);
        ASSERT_TRUE(document.addModule(cells("lcd", 2)).index);
        // In decimal these are 6, 91, 79 and 102, the text that later tests expect from the clock.
        document.setNumbers(0, {0x06, 0x5B, 0x4F, 0x66});
        // On 16 columns, element 17 is 1 * 16 + 1, the second LED of the second row.
        document.press(1, 17);
        // The wiring is set after the numbers and does not alter the pattern: the stored text
        // still reads 6, 91, 79, 102 afterwards.
        document.setWiring(0, SegmentWiring::reversed(SegmentSet::Seven, true));
        // The set is copied, extended and handed back, because adding to the copy does not change
        // the document.
        PatternSet set(*document.set(1));
        set.add(Pattern(document.display(1)->desc), "blank");
        document.setSet(1, set);
        document.setCodeName(2, "glyphs");
    }
    Document document;
};

// The set checked here is the lcd's, since the fixture has already put an entry into the panel's.
TEST_F(ModuleDocumentTest, ModulesComeWithTheirDescriptionWiringAndAnEmptySet) {
    const Document::Display& clock = *document.display(0);
    EXPECT_EQ(clock.id, QStringLiteral("clock"));
    ASSERT_TRUE(clock.module);
    EXPECT_EQ(clock.desc, clock.module->display());
    EXPECT_TRUE(clock.codeName.empty());
    EXPECT_EQ(*document.display(2)->set, PatternSet(document.display(2)->desc));

    // At a given place; the later ones move up and hear about it.
    QSignalSpy inserted(&document, &Document::displayInserted);
    const Document::Added added = document.addModule(digits("first", 1, SegmentSet::Sixteen), 0);
    ASSERT_EQ(added.index, 0);
    EXPECT_EQ(inserted.takeFirst().at(0).toInt(), 0);
    EXPECT_EQ(ids(document), (std::vector<std::string>{"first", "clock", "panel", "lcd"}));
    EXPECT_EQ(document.storedText(1), "6, 91, 79, 102") << "clock moved, its pattern with it";
    // A place past the end means the end: with four modules present, 99 becomes index 4.
    EXPECT_EQ(document.addModule(grid("last", 3, 3), 99).index, 4);
}

TEST_F(ModuleDocumentTest, NamesTakenOrRefusedAreRefusedWithAReason) {
    // The second text is a part the message must contain. An empty part is contained in every
    // string, so for those names only the existence of a message is checked.
    const std::pair<const char*, const char*> cases[] = {
        {"clock", "There is a module \u201Cclock\u201D already."},
        {"Clock", "only in letter case"},
        {"int", "keyword"},
        {"two words", ""},
        {"", ""},
    };
    const Snapshot before = snapshot(document);
    for (const auto& [name, part] : cases) {
        SCOPED_TRACE(name);
        const QString problem = document.nameProblem(name);
        EXPECT_FALSE(problem.isEmpty());
        EXPECT_TRUE(problem.contains(QString::fromUtf8(part))) << problem.toStdString();
        EXPECT_FALSE(document.renameModule(1, name));
        // The factory may refuse the name by itself, and then there is no module to add. Where it
        // does make one, the document must refuse it with the same words as nameProblem().
        if (const quorvane::ModuleResult made = ModuleDescription::dotMatrix(name, 2, 2)) {
            const Document::Added added = document.addModule(*made.module);
            EXPECT_FALSE(added.index);
            EXPECT_EQ(added.error, problem);
        }
    }
    // The index tells which module is asking, so that its own name does not count as taken.
    EXPECT_TRUE(document.nameProblem("clock", 0).isEmpty()) << "a module's own name";
    // None of the refused attempts may have left a trace in the document.
    EXPECT_EQ(snapshot(document), before);

    // The window's displays are no modules: they keep their names and descriptions.
    Document window;
    window.addWindowDisplays();
    EXPECT_FALSE(window.renameModule(Document::kDigit1, "digit"));
    EXPECT_FALSE(window.setModule(Document::kMatrix, grid("mt", 16, 16)));
    EXPECT_EQ(window.display(Document::kMatrix)->desc, DisplayDescription::matrix8x8());
}

// Each case changes the document, undoes, redoes and undoes again, comparing snapshots along the
// way. The table holds one change of each kind, with the names expected afterwards.
TEST_F(ModuleDocumentTest, EachStructureChangeIsOneStepThatUndoBringsBackWhole) {
    struct Case {
        const char* what;
        std::function<bool(Document&)> change;
        std::vector<std::string> after;
    };
    // The target of a move is the index the display has afterwards: moving 0 to 2 puts the clock
    // last, behind the panel and the lcd.
    const Case cases[] = {
        {"remove", [](Document& d) { return d.removeDisplay(0); }, {"panel", "lcd"}},
        {"remove the last", [](Document& d) { return d.removeDisplay(2); }, {"clock", "panel"}},
        {"move forward",
         [](Document& d) { return d.moveDisplay(0, 2); },
         {"panel", "lcd", "clock"}},
        {"move back", [](Document& d) { return d.moveDisplay(2, 0); }, {"lcd", "clock", "panel"}},
        {"rename",
         [](Document& d) { return d.renameModule(0, "timer"); },
         {"timer", "panel", "lcd"}},
        {"add",
         [](Document& d) { return d.addModule(grid("strip", 32, 8), 1).index.has_value(); },
         {"clock", "strip", "panel", "lcd"}},
        {"resize",
         [](Document& d) { return d.setModule(1, grid("panel", 8, 4)); },
         {"clock", "panel", "lcd"}},
        {"other kind and name",
         [](Document& d) { return d.setModule(0, grid("dots", 5, 7)); },
         {"dots", "panel", "lcd"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Snapshot before = snapshot(document);
        // The count is read anew for each case, so the check does not depend on what the fixture
        // or earlier cases left in the history.
        const std::size_t steps = document.history().undoCount();
        ASSERT_TRUE(c.change(document));
        const Snapshot after = snapshot(document);
        EXPECT_EQ(after.ids, c.after);
        EXPECT_EQ(document.history().undoCount(), steps + 1);
        ASSERT_TRUE(document.undo());
        EXPECT_EQ(snapshot(document), before);
        ASSERT_TRUE(document.redo());
        EXPECT_EQ(snapshot(document), after);
        // The last undo returns to the fixture's state. Every case needs it, because the expected
        // names assume clock, panel, lcd at the start.
        ASSERT_TRUE(document.undo());
    }
    // What is no change is no step.
    const std::size_t steps = document.history().undoCount();
    // With three displays the valid indices are 0 to 2, so 3 is refused as a target and as a
    // source. Renaming a module to the name it has succeeds, yet it adds no step.
    EXPECT_FALSE(document.moveDisplay(1, 1));
    EXPECT_FALSE(document.moveDisplay(0, 3));
    EXPECT_FALSE(document.removeDisplay(3));
    EXPECT_TRUE(document.renameModule(0, "clock"));
    EXPECT_EQ(document.history().undoCount(), steps);
}

TEST_F(ModuleDocumentTest, SignalsCarryTheIndicesAfterTheChange) {
    // All signals write into one list, so the test checks their order across kinds and would also
    // notice an extra one.
    std::vector<std::string> seen;
    QObject::connect(&document, &Document::displayInserted,
                     [&](int k) { seen.push_back("inserted " + std::to_string(k)); });
    QObject::connect(&document, &Document::displayRemoved, [&](int k, const QString& id) {
        seen.push_back("removed " + std::to_string(k) + " " + id.toStdString());
    });
    QObject::connect(&document, &Document::displayMoved, [&](int from, int to) {
        seen.push_back("moved " + std::to_string(from) + " " + std::to_string(to));
    });
    QObject::connect(&document, &Document::displayChanged,
                     [&](int k) { seen.push_back("changed " + std::to_string(k)); });
    QObject::connect(&document, &Document::setChanged,
                     [&](int k) { seen.push_back("set " + std::to_string(k)); });
    QObject::connect(&document, &Document::codeSettingsChanged, [&] { seen.push_back("code"); });

    // Undoing the removal announces an insertion at 0, and undoing the move announces the opposite
    // move, 2 to 0. Listeners can therefore follow undo with the same handlers. The rename and the
    // new description together account for the last four entries.
    document.removeDisplay(0);
    document.undo();
    document.moveDisplay(0, 2);
    document.undo();
    document.renameModule(1, "matrix");
    document.setModule(1, grid("matrix", 8, 8));
    EXPECT_EQ(seen,
              (std::vector<std::string>{"removed 0 clock", "inserted 0", "moved 0 2", "moved 2 0",
                                        "changed 1", "code", "changed 1", "set 1"}));
}

// The test goes through ever greater changes of description: a smaller grid, fewer digits, another
// segment set and finally another kind of display.
TEST_F(ModuleDocumentTest, ANewDescriptionKeepsWhatStillFits) {
    // The panel: LED at row 2, column 2 (element 17 of 16 x 16) and a set entry.
    document.press(1, 15);  // row 1, column 16: falls off an 8-column grid
    ASSERT_TRUE(document.setModule(1, grid("panel", 8, 4)));
    // LEDs are kept by row and column, not by element number. Element 17 was row 1, column 1
    // counted from 0, which on 8 columns is 1 * 8 + 1 = 9.
    EXPECT_EQ(document.pattern(1), ([] {
                  BitPattern p(32);
                  p.set(9);
                  return p;
              }()));
    // The set must take on the new description along with the pattern, while its entries keep
    // their names.
    EXPECT_EQ(document.set(1)->desc(), *DisplayDescription::grid(8, 4));
    EXPECT_EQ(document.set(1)->get(0)->name, "blank");

    // Digits keep theirs by digit, and segments of the same name across segment sets; the
    // wiring of another set becomes the built-in one.
    ASSERT_TRUE(document.setModule(0, digits("clock", 2)));
    EXPECT_EQ(document.storedText(0), "6, 91");
    // The segment set is still the same, so the wiring chosen in the fixture stays although two
    // digits are gone.
    EXPECT_EQ(*document.wiring(0),
              quorvane::DisplayWiring(SegmentWiring::reversed(SegmentSet::Seven, true)));
    ASSERT_TRUE(document.setModule(0, digits("clock", 3, SegmentSet::Fourteen)));
    const DisplayDescription& fourteen = document.display(0)->desc;
    const Pattern shown = *Pattern::fromBits(fourteen, document.pattern(0));
    // Bits 1 and 2 are b and c. The 2 was 0x5B, bits 0, 1, 3, 4 and 6; bit 6, its g, finds no
    // segment of that name and is dropped, which leaves 0b11011. The third digit is new and starts
    // dark.
    EXPECT_EQ(shown.value(0), 0b0110u) << "b c of the 1";
    EXPECT_EQ(shown.value(1), 0b11011u) << "a b d e of the 2; its g has no g on 14 segments";
    EXPECT_EQ(shown.value(2), 0u);
    EXPECT_EQ(*document.wiring(0), quorvane::builtInWiring(fourteen));

    // A grid becoming digits keeps nothing but its set's names.
    ASSERT_TRUE(document.setModule(1, digits("panel", 1)));
    EXPECT_EQ(document.pattern(1).count(), 0);
    EXPECT_EQ(document.set(1)->get(0)->name, "blank");
}

TEST_F(ModuleDocumentTest, TheCursorRowOfFiveBySevenCellsStaysDark) {
    document.fill(2, true);
    // Two cells of 5 x 8 make 80 LEDs. Without the eighth row, 2 * 5 of them go dark and 70
    // remain.
    EXPECT_EQ(document.pattern(2).count(), 80);
    ASSERT_TRUE(document.setModule(2, cells("lcd", 2, true)));
    EXPECT_EQ(document.pattern(2).count(), 70) << "the eighth row went dark";
    // The two cells form one grid ten columns wide, so 7 * 10 + 3 is column 3 of the eighth row.
    EXPECT_FALSE(document.press(2, 7 * 10 + 3)) << "a press there changes nothing";
    // The values come cell by cell, eight to a cell. Values 6 and 7 are thus the seventh and
    // eighth rows of the first cell: all five columns lit, then none.
    EXPECT_EQ(document.outputValues(2)[7], 0u);
    EXPECT_EQ(document.outputValues(2)[6], 0x1Fu);
}

TEST_F(ModuleDocumentTest, PreviewsAndTheOpenStrokeFollowTheirDisplays) {
    // The frame is sized after the lcd's own pattern, as it is to be shown on that display.
    BitPattern frame(document.pattern(2).size());
    frame.set(0);
    document.showPreview(2, frame);
    QSignalSpy ended(&document, &Document::previewEnded);
    // With the clock gone, the lcd moves from index 2 to 1 and its preview must be found there,
    // with nothing left at 0.
    ASSERT_TRUE(document.removeDisplay(0));
    ASSERT_NE(document.preview(1), nullptr) << "the preview moved with its display";
    EXPECT_EQ(*document.preview(1), frame);
    EXPECT_EQ(document.preview(0), nullptr);
    ASSERT_TRUE(document.moveDisplay(1, 0));
    ASSERT_NE(document.preview(0), nullptr);
    // At this point the lcd stands at 0, so this removes the display that is being previewed.
    ASSERT_TRUE(document.removeDisplay(0));
    EXPECT_EQ(ended.count(), 1) << "a removed display's preview ends";
    EXPECT_EQ(document.preview(0), nullptr);

    // A stroke is ended, as its own step, before the displays change.
    ASSERT_TRUE(document.undo());  // the lcd back at 0, the panel at 1
    // This copy is taken before the stroke begins, since it is the state that both undo calls
    // together have to restore.
    const BitPattern panel = document.pattern(1);
    ASSERT_TRUE(document.beginStroke(1, 0, {}));
    ASSERT_TRUE(document.strokeEnter(1, 1));
    // Moving the panel first closes the open stroke. From then on there is no stroke to extend, so
    // strokeEnter() returns false.
    ASSERT_TRUE(document.moveDisplay(1, 0));
    EXPECT_FALSE(document.stroking());
    EXPECT_FALSE(document.strokeEnter(0, 2));
    // Two steps are undone, newest first: the move, which brings the panel back to index 1, then
    // the stroke on it.
    ASSERT_TRUE(document.undo());
    ASSERT_TRUE(document.undo());
    EXPECT_EQ(document.pattern(1), panel);
}

// Between beginStep() and endStep() the indices shift with every structure change, just as they do
// outside a group. Undo has to take the edits back in reverse order, or they would land on the
// wrong displays.
TEST_F(ModuleDocumentTest, AGroupOfEditsAndStructureChangesIsOneStep) {
    const Snapshot before = snapshot(document);
    const std::size_t steps = document.history().undoCount();
    document.beginStep();
    document.press(1, 0);
    ASSERT_TRUE(document.addModule(grid("dots", 3, 3), 0).index);
    document.press(0, 4);  // the new module
    document.press(2, 1);  // the panel, now at 2
    // The order is now dots, clock, panel, lcd, so this removes the clock and the panel drops to
    // index 1. The set below is built for that display.
    ASSERT_TRUE(document.removeDisplay(1));
    PatternSet frames(document.display(1)->desc);
    frames.add(Pattern(document.display(1)->desc), "empty");
    ASSERT_TRUE(document.setSet(1, frames, true));
    // Only closing the group makes the step countable as one; the count is compared afterwards.
    document.endStep();
    const Snapshot after = snapshot(document);
    EXPECT_EQ(document.history().undoCount(), steps + 1);
    ASSERT_TRUE(document.undo());
    EXPECT_EQ(snapshot(document), before);
    ASSERT_TRUE(document.redo());
    EXPECT_EQ(snapshot(document), after);
}

TEST_F(ModuleDocumentTest, SetReplacementIsAStepOnlyWhenAskedFor) {
    PatternSet frames(document.display(1)->desc);
    frames.add(Pattern(document.display(1)->desc), "a");
    const std::size_t steps = document.history().undoCount();
    // Without the last argument the set is replaced but nothing is recorded. The undo further down
    // therefore returns to this one-entry set and not to the fixture's.
    ASSERT_TRUE(document.setSet(1, frames));
    EXPECT_EQ(document.history().undoCount(), steps);
    frames.add(Pattern(document.display(1)->desc), "b");
    ASSERT_TRUE(document.setSet(1, frames, true));
    EXPECT_EQ(document.history().undoCount(), steps + 1);
    ASSERT_TRUE(document.undo());
    EXPECT_EQ(document.set(1)->size(), 1u);
    // A set made for 8 x 8 does not fit the 16 x 16 panel and is refused, even when a step is
    // asked for.
    EXPECT_FALSE(document.setSet(1, PatternSet(DisplayDescription::matrix8x8()), true));
}

TEST_F(ModuleDocumentTest, AWiringChangeIsAStepOnlyWhenAskedFor) {
    const Snapshot before = snapshot(document);
    const std::size_t steps = document.history().undoCount();
    const auto found = SegmentWiring::custom(SegmentSet::Seven, "g f e d c b a dp", true).wiring;
    // The spy is attached before the change, so it counts one signal for the change and a second
    // for its undo.
    QSignalSpy wirings(&document, &Document::wiringChanged);
    ASSERT_TRUE(document.setWiring(0, *found, true));
    EXPECT_EQ(wirings.count(), 1);
    EXPECT_EQ(document.history().undoCount(), steps + 1);
    const Snapshot after = snapshot(document);
    ASSERT_TRUE(document.undo());
    EXPECT_EQ(snapshot(document), before);
    EXPECT_EQ(wirings.count(), 2);
    ASSERT_TRUE(document.redo());
    EXPECT_EQ(snapshot(document), after);
    // The same wiring again is no step; a wiring of another kind is refused.
    EXPECT_TRUE(document.setWiring(0, *found, true));
    EXPECT_FALSE(document.setWiring(0, quorvane::MatrixWiring{}, true));
    EXPECT_EQ(document.history().undoCount(), steps + 1);
    // Not asked for: no step.
    ASSERT_TRUE(document.setWiring(0, SegmentWiring{}));
    EXPECT_EQ(document.history().undoCount(), steps + 1);
}

// The test goes from digits to a chained strip to character cells, because each kind orders its
// output values in its own way.
TEST(ModuleOutput, ValuesInWiringAndOutputOrder) {
    Document document;
    const int clock = *document.addModule(digits("clock", 4)).index;
    document.setNotation(quorvane::Notation::Hex);
    document.showText(clock, "1234");
    EXPECT_EQ(document.outputValues(clock), (std::vector<std::uint64_t>{0x06, 0x5B, 0x4F, 0x66}));
    // The digit order turns the list of values around but leaves the segments within each value
    // alone. The generated array has to follow the same order.
    document.setWiring(
        clock,
        SegmentWiring::builtIn(SegmentSet::Seven).withDigitOrder(quorvane::DigitOrder::RightFirst));
    EXPECT_EQ(document.outputValues(clock), (std::vector<std::uint64_t>{0x66, 0x4F, 0x5B, 0x06}));
    const std::string code = document.moduleCode(clock, quorvane::CodeExport::Patterns);
    EXPECT_NE(code.find("clock[4] = {0x66, 0x4F, 0x5B, 0x06}"), std::string::npos) << code;

    // A 32 x 8 strip of four modules with the LED at row 1, column 32 lit: the fourth module's
    // byte, wherever its mounting puts it.
    struct Mounted {
        ChainedModule mounting;
        std::size_t index;  // of the one value that is not 0
        std::uint64_t value;
    };
    // Element 31 is in the top row at the right end, so it belongs to the fourth module, whose
    // values are 24 to 31. Unrotated, it is the first value of that module with bit 0 set; turned
    // by 180 degrees it becomes the last value with bit 7 set. Mirroring alone keeps the value's
    // place and swaps bit 0 for bit 7.
    const Mounted mountings[] = {
        {{ModuleRotation::R0, false}, 24, 0x01},   {{ModuleRotation::R90, false}, 24, 0x80},
        {{ModuleRotation::R180, false}, 31, 0x80}, {{ModuleRotation::R270, false}, 31, 0x01},
        {{ModuleRotation::R0, true}, 24, 0x80},
    };
    for (const Mounted& m : mountings) {
        // The trace packs both expectations into one number: 24001 means index 24 and value 1.
        SCOPED_TRACE(m.index * 1000 + m.value);
        Document strip;
        const int k = *strip.addModule(chain("strip", m.mounting)).index;
        strip.setElement(k, 31, true);
        const std::vector<std::uint64_t> values = strip.outputValues(k);
        ASSERT_EQ(values.size(), 32u);
        for (std::size_t v = 0; v < values.size(); ++v) {
            // Checking every value, not just the one at the index, catches an LED that shows up
            // twice or in another module.
            EXPECT_EQ(values[v], v == m.index ? m.value : 0u) << v;
        }
        // A preview's values are computed the same way, without touching the pattern.
        EXPECT_EQ(strip.outputValues(k, BitPattern(256)), std::vector<std::uint64_t>(32, 0));
        // A pattern that does not have the module's 256 elements gives an empty list instead of
        // values.
        EXPECT_TRUE(strip.outputValues(k, BitPattern(3)).empty());
    }

    // Character cells: eight bytes per cell, top row first, leftmost column in bit 4.
    const int lcd = *document.addModule(cells("lcd", 8)).index;
    // Eight cells make rows of 40 columns, so element 5 is the first column after the first cell.
    // The second cell starts at value 8, and its leftmost column is bit 4, 0x10.
    document.setElement(lcd, 5, true);  // cell 2, row 1, column 1
    const std::vector<std::uint64_t> bytes = document.outputValues(lcd);
    ASSERT_EQ(bytes.size(), 64u);
    EXPECT_EQ(bytes[8], 0x10u);
    // One byte of the 64 is lit, so exactly 63 must be 0.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0u), 63);
    // An index with no display also gives an empty list.
    EXPECT_TRUE(document.outputValues(99).empty());
}

// The modules are added after the window's displays, so their indices are taken from the results
// and not assumed.
TEST(ModuleText, ShowTextPutsTheTextOnEachKindOfModule) {
    Document document;
    document.addWindowDisplays();
    const int clock =
        *document
             .addModule(
                 *ModuleDescription::segmentDigits("clock", SegmentSet::Seven, 4, true).module)
             .index;
    const int strip = *document.addModule(grid("strip", 16, 8)).index;
    const int lcd = *document.addModule(cells("lcd", 2)).index;

    EXPECT_TRUE(document.showText(Document::kDigit1, "7").problem.isEmpty());
    EXPECT_EQ(document.storedText(Document::kDigit1), "7");

    // The colon takes no digit of its own, so five characters fit four digits. The second value is
    // 91 + 128 = 219.
    Document::TextShown shown = document.showText(clock, "12:34");
    EXPECT_TRUE(shown.problem.isEmpty());
    EXPECT_EQ(document.storedText(clock), "6, 219, 79, 102") << "the colon is digit 2's point";
    // A character that has no segment form and a text with too many digits are both refused, and
    // the message names the cause.
    for (const auto& [text, part] : {std::pair{"1W34", "W"}, std::pair{"12345", "5 digits"}}) {
        shown = document.showText(clock, text);
        EXPECT_TRUE(shown.problem.contains(QString::fromUtf8(part))) << shown.problem.toStdString();
    }

    // Two characters fit 16 columns; a longer text scrolls through the set, one step for all.
    shown = document.showText(strip, "Hi");
    EXPECT_EQ(shown.frames, 1);
    EXPECT_TRUE(document.set(strip)->empty());
    // The count is taken after the short text, so the longer one, with its new set and its first
    // frame on the display, has to account for a single step.
    const std::size_t steps = document.history().undoCount();
    const BitPattern hi = document.pattern(strip);
    shown = document.showText(strip, "Hello");
    // Five characters of five columns with four gaps are 29 columns wide. Sliding them over 16
    // columns gives 29 + 16 - 1 = 44 positions where at least one column is in view.
    EXPECT_EQ(shown.frames, 29 + 15) << "in from the right, out at the left";
    EXPECT_EQ(static_cast<int>(document.set(strip)->size()), shown.frames);
    EXPECT_EQ(document.set(strip)->get(0)->name, "Frame 1");
    EXPECT_EQ(document.pattern(strip), document.set(strip)->get(0)->pattern.bits());
    EXPECT_EQ(document.history().undoCount(), steps + 1);
    // One undo brings back both the earlier pattern and the empty set.
    ASSERT_TRUE(document.undo());
    EXPECT_EQ(document.pattern(strip), hi);
    EXPECT_TRUE(document.set(strip)->empty());

    // Cells: one character each, in the 5 x 8 font ('A' has a bare top row: 0x0E).
    shown = document.showText(lcd, "AB");
    EXPECT_TRUE(shown.problem.isEmpty());
    EXPECT_EQ(document.outputValues(lcd)[0], 0x0Eu);

    // A grid without a set shows the first frame and says why.
    const int bare =
        *document.addDisplay(QStringLiteral("bare"), DisplayDescription::matrix8x8()).index;
    // The text is too wide for eight columns and there is no set to hold its frames, so the
    // problem text has to mention that.
    shown = document.showText(bare, "Hello");
    EXPECT_TRUE(shown.problem.contains(QStringLiteral("no set"))) << shown.problem.toStdString();
    EXPECT_FALSE(document.showText(99, "x").shown);
}

// The heap the history holds for 10,000 steps on a 64 x 64 grid, measured by the allocator: a
// few MB, where whole patterns before and after took 11 MB (bench/history_bench prints both).
TEST(ModuleHistory, TenThousandStepsOnALargeGridHoldAFewMegabytes) {
    // Memory in use is split by the allocator: uordblks counts the blocks in its arena, hblkhd
    // those it got by mmap. Large buffers may be in either, so the two are added.
    const auto heap = [] {
        const struct mallinfo2 info = mallinfo2();
        return info.uordblks + info.hblkhd;
    };
    {
        // A 1 MiB buffer must show up in the figures, otherwise the later bounds would hold
        // without proving anything. The surrounding block releases the buffer before the
        // measurement starts.
        const std::size_t before = heap();
        const std::vector<char> probe(1 << 20);
        if (heap() < before + probe.size()) {
            GTEST_SKIP() << "the allocator does not report its heap (a sanitizer build)";
        }
    }
    struct Case {
        const char* what;
        std::function<void(Document&, int)> step;
        std::size_t atMost;
    };
    // As 37 shares no factor with 4096, the first 4096 presses hit each LED once before any
    // repeats. An inversion changes all 4096 LEDs, hence the higher limit. Storing just one full
    // pattern of 512 bytes per step would take about 5 MB.
    const Case cases[] = {
        {"presses", [](Document& d, int n) { d.press(0, (n * 37) % 4096); }, 3u << 20},
        {"inversions", [](Document& d, int) { d.invert(0); }, 8u << 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Document document;
        document.addModule(grid("big", 64, 64));
        malloc_trim(0);
        // The baseline is taken once the document and its module exist, so the difference shows
        // what the steps add.
        const std::size_t before = heap();
        for (int n = 0; n < 10000; ++n) {
            c.step(document, n);
        }
        // Adding the module is a step as well, so 10,001 were made and the oldest has left the
        // history. This is why undoing everything below ends with the module still in place and
        // dark, and pattern(0) can be read.
        EXPECT_EQ(document.history().undoCount(), 10000u);
        EXPECT_LE(heap() - before, c.atMost);
        // Undo walks all of it back.
        while (document.undo()) {
        }
        EXPECT_EQ(document.pattern(0).count(), 0);
    }
}

}  // namespace
