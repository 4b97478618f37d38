/*
 * Drives a Document directly, without a window, a preferences file or a store, and checks both its
 * state and the signals it sends. The first group of tests runs on the window's three displays and
 * covers edits, undo and redo, the length of the history, strokes, previews, wirings, sets and
 * code settings. The second group builds documents from displays of other sizes and checks which
 * additions are refused. Most checks follow one pattern: make an edit, take what the spy recorded,
 * then compare the pattern or its text. Edits within a test build on each other, so the order of
 * the calls matters to the expected values.
 */
#include "document.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <functional>

namespace {

using quorvane::BitPattern;
using quorvane::DisplayDescription;

// Every patternChanged the document sent, as (display, elements).
struct PatternSpy {
    explicit PatternSpy(Document& document) {
        // The lambda holds this spy's address and the connection lasts as long as the document, so
        // the spy must stay in place while the document can still send changes.
        QObject::connect(
            &document, &Document::patternChanged, [this](int display, const QList<int>& elements) {
                seen.push_back({display, std::vector<int>(elements.begin(), elements.end())});
            });
    }
    // Hands over what was recorded and leaves the list empty, so that the next check sees only the
    // signals sent after this call.
    std::vector<std::pair<int, std::vector<int>>> take() { return std::exchange(seen, {}); }
    std::vector<std::pair<int, std::vector<int>>> seen;
};

// The size has to be that of the display compared with: 8 for digit 1, 64 for the matrix.
BitPattern lit(int size, std::initializer_list<int> elements) {
    BitPattern pattern(size);
    for (const int element : elements) {
        pattern.set(element);
    }
    return pattern;
}

class DocumentTest : public ::testing::Test {
  protected:
    // The displays get the indexes the tests rely on: 0 for digit 1 with 8 elements, 1 for digit 2
    // with 15, and 2 for the matrix with 64.
    void SetUp() override { document.addWindowDisplays(); }
    Document document;
};

TEST_F(DocumentTest, EveryEditTellsWhichDisplayAndWhichElementsChanged) {
    using Changes = std::vector<std::pair<int, std::vector<int>>>;
    struct Case {
        const char* what;
        std::function<void(Document&)> edit;
        // An empty list means that the edit must send no signal at all.
        Changes expected;
    };
    // All cases run in this order on one document, so each starts from what the earlier ones left.
    // The shifted press lights matrix row 1, elements 8-15; moving that row up lights 0-7 and
    // darkens 8-15, which is why sixteen elements are announced. Inserting or reordering a case
    // changes what the later ones should expect.
    const Case cases[] = {
        {"press a segment", [](Document& d) { d.press(Document::kDigit1, 6); }, {{0, {6}}}},
        {"press it again", [](Document& d) { d.press(Document::kDigit1, 6); }, {{0, {6}}}},
        {"shift-press a matrix row",
         [](Document& d) { d.press(Document::kMatrix, 10, {true}); },
         {{2, {8, 9, 10, 11, 12, 13, 14, 15}}}},
        {"shift the matrix up",
         [](Document& d) { d.transform(Document::kMatrix, quorvane::GridTransform::ShiftUp); },
         {{2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}}}},
        {"fill digit 2",
         [](Document& d) { d.fill(Document::kDigit2, true); },
         {{1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}}}},
        {"fill it again: nothing", [](Document& d) { d.fill(Document::kDigit2, true); }, {}},
        {"import through the wiring",
         [](Document& d) { d.importText(Document::kDigit1, "0x03"); },
         {{0, {0, 1}}}},
        {"a rejected matrix text",
         [](Document& d) { d.importText(Document::kMatrix, "1, 2"); },
         {}},
        {"set one element",
         [](Document& d) { d.setElement(Document::kMatrix, 63, true); },
         {{2, {63}}}},
        {"outside the document",
         [](Document& d) {
             // No display has index 7, and 8 and 64 are each one past the last element of their
             // display. Such calls are ignored without a signal.
             d.press(7, 0);
             d.press(Document::kDigit1, 8);
             d.setElement(Document::kMatrix, 64, true);
         },
         {}},
    };
    PatternSpy spy(document);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.edit(document);
        EXPECT_EQ(spy.take(), c.expected);
    }
    // The two presses of segment 6 cancel out, so only the imported 0x03 remains. In the matrix,
    // row 0 is full, giving 255, and element 63 is the lowest bit of the last row, giving 1.
    EXPECT_EQ(document.storedText(Document::kDigit1), "3");
    EXPECT_EQ(document.storedText(Document::kMatrix), "255, 0, 0, 0, 0, 0, 0, 1");
}

TEST_F(DocumentTest, UndoAndRedoWalkTheStepsAndAnnounceWhatTheyRestore) {
    PatternSpy spy(document);
    QSignalSpy history(&document, &Document::historyChanged);
    document.press(Document::kDigit1, 0);
    document.importText(Document::kMatrix, "0x80, 0, 0, 0, 0, 0, 0, 0");
    document.fill(Document::kDigit1, false);  // one change back: still a step
    document.fill(Document::kDigit1, false);  // no change: no step
    // The press, the import and the first fill are the three steps, with one historyChanged for
    // each.
    EXPECT_EQ(document.history().undoCount(), 3u);
    EXPECT_EQ(history.count(), 3);
    spy.take();

    ASSERT_TRUE(document.undo());
    // Undo goes through patternChanged as well: taking back the fill lights segment 0 again, so
    // that element is announced.
    EXPECT_EQ(spy.take(), (decltype(spy.seen){{0, {0}}}));
    ASSERT_TRUE(document.undo());
    // In 0x80 the highest bit is column 0 of the first row, so the import had lit element 0 only.
    EXPECT_EQ(spy.take(), (decltype(spy.seen){{2, {0}}}));
    EXPECT_EQ(document.pattern(Document::kDigit1), lit(8, {0}));
    ASSERT_TRUE(document.redo());
    EXPECT_EQ(document.pattern(Document::kMatrix), lit(64, {0}));

    // A new step drops what could be redone; a step changing nothing keeps it.
    ASSERT_TRUE(document.undo());
    // Digit 2 has 15 elements, so 99 changes nothing, while 14 below is its last element and makes
    // a real step.
    document.press(Document::kDigit2, 99);
    EXPECT_TRUE(document.history().canRedo());
    document.press(Document::kDigit2, 14);
    EXPECT_FALSE(document.history().canRedo());
    EXPECT_FALSE(document.redo());

    // A group of edits over several displays is one step.
    document.beginStep();
    document.press(Document::kDigit1, 1);
    document.press(Document::kMatrix, 9);
    document.press(Document::kDigit1, 2);
    document.endStep();
    const std::size_t steps = document.history().undoCount();
    ASSERT_TRUE(document.undo());
    EXPECT_EQ(document.history().undoCount(), steps - 1);
    // Segment 0 comes from the first press of the test, outside the group, so it stays lit. The
    // matrix is dark because its import was undone before the group began.
    EXPECT_EQ(document.pattern(Document::kDigit1), lit(8, {0}));
    EXPECT_EQ(document.pattern(Document::kMatrix), BitPattern(64));
}

TEST_F(DocumentTest, TheHistoryKeepsTheNewestTenThousandSteps) {
    // Ten presses more than the history holds, so the ten oldest steps are dropped. The first 64
    // presses light the elements in turn, and the next pass toggles them off again.
    for (int n = 0; n < 10010; ++n) {
        document.press(Document::kMatrix, n % 64);
    }
    EXPECT_EQ(document.history().undoCount(), 10000u);
    int undone = 0;
    // With no step left, undo returns false, which ends the loop.
    while (document.undo()) {
        ++undone;
    }
    EXPECT_EQ(undone, 10000);
    // The first ten presses lit elements 0-9 and cannot be undone.
    EXPECT_EQ(document.pattern(Document::kMatrix), lit(64, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(DocumentTest, AStrokeIsOneStepAndPaintsWhatItsPressTurnedOn) {
    PatternSpy spy(document);
    document.setElement(Document::kMatrix, 2, true);
    const std::size_t steps = document.history().undoCount();
    spy.take();
    // Element 0 is dark, so the press lights it and the whole stroke paints lit.
    ASSERT_TRUE(document.beginStroke(Document::kMatrix, 0, {}));
    // The result tells whether entering the element changed anything.
    EXPECT_TRUE(document.strokeEnter(Document::kMatrix, 1));
    EXPECT_FALSE(document.strokeEnter(Document::kMatrix, 2)) << "already lit";
    EXPECT_FALSE(document.strokeEnter(Document::kDigit1, 0)) << "another display";
    EXPECT_TRUE(document.strokeEnter(Document::kMatrix, 9));
    document.endStroke();
    EXPECT_EQ(spy.take(), (decltype(spy.seen){{2, {0}}, {2, {1}}, {2, {9}}}));
    EXPECT_EQ(document.history().undoCount(), steps + 1);
    ASSERT_TRUE(document.undo());
    EXPECT_EQ(document.pattern(Document::kMatrix), lit(64, {2}));

    // A stroke that began on a lit LED darkens; Shift paints whole rows.
    document.setElement(Document::kMatrix, 63, true);
    // The first flag is Shift. Element 63 is lit, so the press darkens row 7, and entering element
    // 2 darkens row 0; together they clear both lit elements.
    ASSERT_TRUE(document.beginStroke(Document::kMatrix, 63, {true, false}));
    document.strokeEnter(Document::kMatrix, 2);
    document.endStroke();
    EXPECT_EQ(document.pattern(Document::kMatrix), BitPattern(64));
    // Digit 1 ends at element 7, so no stroke starts and there is none to end.
    EXPECT_FALSE(document.beginStroke(Document::kDigit1, 8, {}));
    EXPECT_FALSE(document.stroking());
}

TEST_F(DocumentTest, APreviewShowsInsteadOfThePatternUntilTheDisplayIsEdited) {
    QSignalSpy ended(&document, &Document::previewEnded);
    QSignalSpy shown(&document, &Document::previewChanged);
    document.setElement(Document::kMatrix, 5, true);
    document.showPreview(Document::kMatrix, lit(64, {0, 5}));
    ASSERT_EQ(shown.count(), 1);
    // Only the difference from what was shown before is announced: 5 was lit already, so just 0 is
    // listed.
    EXPECT_EQ(shown.at(0).at(1).value<QList<int>>(), QList<int>{0});
    EXPECT_EQ(document.shownPattern(Document::kMatrix), lit(64, {0, 5}));
    EXPECT_EQ(document.pattern(Document::kMatrix), lit(64, {5}));
    document.showPreview(Document::kMatrix, BitPattern(8));  // of another size: ignored
    document.setElement(Document::kMatrix, 5, true);         // no change: the preview stays
    EXPECT_TRUE(document.preview(Document::kMatrix));
    document.press(Document::kDigit1, 0);  // another display
    EXPECT_TRUE(document.preview(Document::kMatrix));
    document.press(Document::kMatrix, 7);
    EXPECT_FALSE(document.preview(Document::kMatrix));
    EXPECT_EQ(ended.count(), 1);
    // The press works on the real pattern, {5}, and not on the preview, so the preview's element 0
    // is gone.
    EXPECT_EQ(document.shownPattern(Document::kMatrix), lit(64, {5, 7}));
}

TEST_F(DocumentTest, WiringsSetsAndCodeSettingsAreAnnouncedOnlyWhenTheyChange) {
    QSignalSpy wiring(&document, &Document::wiringChanged);
    QSignalSpy sets(&document, &Document::setChanged);
    QSignalSpy code(&document, &Document::codeSettingsChanged);
    using quorvane::SegmentSet;
    using quorvane::SegmentWiring;

    // A wiring must fit the display's kind and segment set; one that does not is refused and sends
    // nothing.
    EXPECT_FALSE(
        document.setWiring(Document::kDigit1, SegmentWiring::builtIn(SegmentSet::Fifteen)));
    EXPECT_FALSE(document.setWiring(Document::kDigit1, quorvane::MatrixWiring{}));
    // The result says that the wiring is accepted, not that it changed: setting the current one
    // again returns true but sends no signal.
    EXPECT_TRUE(document.setWiring(Document::kDigit1, SegmentWiring::builtIn(SegmentSet::Seven)));
    EXPECT_EQ(wiring.count(), 0);
    ASSERT_TRUE(document.setWiring(Document::kDigit1, SegmentWiring::reversed(SegmentSet::Seven)));
    ASSERT_EQ(wiring.count(), 1);
    EXPECT_EQ(wiring.at(0).at(0).toInt(), Document::kDigit1);
    document.importText(Document::kDigit1, "0x80");
    EXPECT_EQ(document.pattern(Document::kDigit1), lit(8, {0})) << "bit 7 drives a";
    EXPECT_EQ(document.fieldText(Document::kDigit1, quorvane::Notation::Hex), "0x80");
    // The stored text does not follow the wiring: segment 0 is stored as 1, although the field
    // shows 0x80 for it.
    EXPECT_EQ(document.storedText(Document::kDigit1), "1");
    EXPECT_EQ(document.codeSheet().wirings.digit1, SegmentWiring::reversed(SegmentSet::Seven));

    quorvane::PatternSet set(quorvane::DisplayDescription::matrix8x8());
    ASSERT_TRUE(set.add(quorvane::Pattern(quorvane::DisplayDescription::matrix8x8()), "blank"));
    EXPECT_FALSE(document.setSet(Document::kDigit1, set));
    ASSERT_TRUE(document.setSet(Document::kMatrix, set));
    // As with wirings, an equal set is accepted but not announced, so the count below stays at
    // one.
    ASSERT_TRUE(document.setSet(Document::kMatrix, set));
    ASSERT_EQ(sets.count(), 1);
    EXPECT_EQ(sets.at(0).at(0).toInt(), Document::kMatrix);

    document.setCodeLanguage(quorvane::CodeLanguage::Rust);
    document.setCodeLanguage(quorvane::CodeLanguage::Rust);
    document.setProgmem(true);
    EXPECT_FALSE(document.setCodeName(Document::kMatrix, "2 bad"));
    EXPECT_TRUE(document.setCodeName(Document::kMatrix, "frames"));
    document.setCodeExport(quorvane::CodeExport::Sets);
    // One each for the language, progmem, the valid name and the export. The repeated language and
    // the refused name add none.
    EXPECT_EQ(code.count(), 4);
    EXPECT_EQ(document.codeSheet().names[2], "frames");
    // The Rust constant takes the code name in capitals, and its type gives one pattern of eight
    // bytes.
    EXPECT_NE(document.code(quorvane::CodeExport::Sets).find("FRAMES: [[u8; 8]; 1]"),
              std::string::npos)
        << document.code(quorvane::CodeExport::Sets);
}

TEST(DocumentDisplays, NewSizesWorkWithoutTheWindow) {
    Document document;
    const auto clock = document.addDisplay(
        QStringLiteral("clock"), *DisplayDescription::segments(quorvane::SegmentSet::Seven, 4));
    const auto banner =
        document.addDisplay(QStringLiteral("banner"), *DisplayDescription::grid(32, 8));
    ASSERT_TRUE(clock.index && banner.index);
    const int c = *clock.index;
    const int b = *banner.index;
    using quorvane::Notation;
    PatternSpy spy(document);

    // Import and the field text: one number per digit, through the wiring.
    ASSERT_TRUE(document.importText(c, "0x06, 0x5B, 0x4F, 0x66").pattern);
    EXPECT_EQ(document.fieldText(c, Notation::Hex), "0x06, 0x5B, 0x4F, 0x66");
    EXPECT_EQ(document.storedText(c), "6, 91, 79, 102");
    ASSERT_EQ(spy.seen.size(), 1u);
    // 0x06 has bits 1 and 2 set, so the first element to change is 1.
    EXPECT_EQ(spy.seen[0].second.front(), 1) << "digit 1, segment b";
    EXPECT_EQ(document.importText(c, "1, 2").error,
              "ERROR - expecting an array of 4 values (separated by commas)");
    ASSERT_TRUE(
        document.setWiring(c, quorvane::SegmentWiring::reversed(quorvane::SegmentSet::Seven)));
    // The lit segments stay the same and only the bit order turns round: 0x06 (00000110) reads
    // 0x60 (01100000), while 0x66 is its own mirror image.
    EXPECT_EQ(document.fieldText(c, Notation::Hex), "0x60, 0xDA, 0xF2, 0x66");

    // The grid: 8 rows of 32 bits, column 0 the most significant bit; or 32 columns.
    ASSERT_TRUE(document.importText(b, "{0x80000001, 0, 0, 0, 0, 0, 0, 0xFFFFFFFF}").pattern);
    EXPECT_TRUE(document.pattern(b).test(0));
    EXPECT_TRUE(document.pattern(b).test(31));
    // Two elements from the first row and all 32 from the last.
    EXPECT_EQ(document.pattern(b).count(), 34);
    EXPECT_EQ(document.fieldText(b, Notation::Hex),
              "0x80000001, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, "
              "0x00000000, 0xFFFFFFFF");
    quorvane::MatrixWiring columns;
    columns.lines = quorvane::MatrixLines::Columns;
    ASSERT_TRUE(document.setWiring(b, columns));
    const quorvane::WiredNumbers wired = document.numbers(b);
    ASSERT_EQ(wired.values.size(), 32u);
    EXPECT_EQ(wired.bits, 8);
    // With columns as lines there are 32 numbers of 8 bits, the top row being the highest bit.
    // Column 0 is lit in rows 0 and 7, giving 0x81; column 1 only in row 7, giving 0x01.
    EXPECT_EQ(wired.values.front(), 0x81u);
    EXPECT_EQ(wired.values[1], 0x01u);
    EXPECT_EQ(wired.values.back(), 0x81u);

    // Code: a declaration per display.
    document.setCodeLanguage(quorvane::CodeLanguage::C);
    document.setNotation(Notation::Hex);
    EXPECT_TRUE(document.setCodeName(c, "digits"));
    const std::string code = document.code(quorvane::CodeExport::Patterns);
    EXPECT_EQ(code.substr(0, code.find('\n') + 1),
              "const uint8_t digits[4] = {0x60, 0xDA, 0xF2, 0x66};\n");
    // No code name was set for this display, so its declaration uses its id. A blank line
    // separates the two declarations.
    EXPECT_NE(code.find("\n\nconst uint8_t banner[32] = {0x81, 0x01, "), std::string::npos) << code;

    // A stroke across the grid's second row, and its undo.
    document.fill(b, false);
    const std::size_t steps = document.history().undoCount();
    // Rows are 32 elements long, so 32 is column 0 of the second row. The loop takes the rest of
    // that row, and element 95 lies in the third, making 33.
    ASSERT_TRUE(document.beginStroke(b, 32, {}));
    for (int element = 33; element < 64; ++element) {
        document.strokeEnter(b, element);
    }
    document.strokeEnter(b, 64 + 31);  // a row further down: painted too
    document.endStroke();
    EXPECT_EQ(document.history().undoCount(), steps + 1);
    EXPECT_EQ(document.pattern(b).count(), 33);
    ASSERT_TRUE(document.setWiring(b, quorvane::MatrixWiring{}));
    EXPECT_EQ(document.fieldText(b, Notation::Hex).substr(0, 24), "0x00000000, 0xFFFFFFFF, ");
    // The wiring set just before is not a step in the history: this undo takes back the stroke.
    ASSERT_TRUE(document.undo());
    EXPECT_EQ(document.pattern(b).count(), 0);
    ASSERT_TRUE(document.undo());
    EXPECT_EQ(document.pattern(b).count(), 34) << "the fill before the stroke";
    EXPECT_EQ(document.fieldText(c, Notation::Hex), "0x60, 0xDA, 0xF2, 0x66")
        << "the other display keeps its pattern";

    // A transform that needs a square grid is refused without a change.
    EXPECT_FALSE(document.transform(b, quorvane::GridTransform::RotateClockwise));
    EXPECT_TRUE(document.invert(b));
    EXPECT_EQ(document.pattern(b).count(), 256 - 34);
    EXPECT_FALSE(document.invert(c)) << "the grid commands are for grids";
    EXPECT_EQ(document.fieldText(c, Notation::Hex), "0x60, 0xDA, 0xF2, 0x66");
}

TEST(DocumentDisplays, DisplaysThatCannotBeAddedAreRefusedWithAReason) {
    Document document;
    ASSERT_TRUE(document.addDisplay(QStringLiteral("a"), *DisplayDescription::grid(2, 2)).index);
    // A duplicate id, an empty id, and an id that is free but comes with a description the
    // document does not accept. Each result carries either an index or an error text.
    const Document::Added cases[] = {
        document.addDisplay(QStringLiteral("a"), *DisplayDescription::grid(3, 3)),
        document.addDisplay(QString(), *DisplayDescription::grid(3, 3)),
        document.addDisplay(QStringLiteral("b"),
                            *DisplayDescription::segments(quorvane::SegmentSet::Sixteen, 2)),
    };
    for (const Document::Added& added : cases) {
        EXPECT_FALSE(added.index);
        EXPECT_FALSE(added.error.isEmpty());
    }
    // The refused additions left nothing behind, so index 1 is still past the end and gives null.
    EXPECT_EQ(document.displayCount(), 1);
    EXPECT_EQ(document.display(1), nullptr);
    EXPECT_EQ(document.set(0), nullptr) << "only the window's displays have sets yet";
}

}  // namespace
