// The description-based values, texts, code and grid commands agree with the model's functions
// of the three window displays, which the stored files and the window rely on.
#include "display_values.h"
#include "display_edit.h"

#include <gtest/gtest.h>

#include "history.h"
#include "matrix_transforms.h"
#include "pattern_edits.h"
#include "text_import.h"
#include "window_displays.h"

namespace quorvane {
namespace {

// The namespace-scope references give the tests one short name for each window display. They match
// the order of windowPatterns(): index 0 goes with kSeven, 1 with kFifteen and 2 with kMatrix.
const DisplayDescription& kSeven = DisplayDescription::sevenSegmentDigit();
const DisplayDescription& kFifteen = DisplayDescription::fifteenElementDigit();
const DisplayDescription& kMatrix = DisplayDescription::matrix8x8();

// A few states with something lit on every display, built without the code under test.
std::vector<DisplayState> sampleStates() {
    // The three states differ on purpose: the first stays as constructed, the second is sparsely
    // lit and the third is full but for one LED. Tests loop over all three, so a new state is
    // picked up by each of them.
    std::vector<DisplayState> states(3);
    // Steps of two here and three below light elements 0, 2, 4 and 1, 4, 7, so neighbouring
    // elements differ and a swapped bit order shows in the values.
    for (int k = 0; k < kDigit1Elements; k += 2) {
        states[1].d1bm[k] = 1;
    }
    for (int k = 1; k < kDigit2Elements; k += 3) {
        states[1].d2bm[k] = 1;
    }
    // The three LEDs lie in no symmetric arrangement, so a wrong turn, shift or wiring gives a
    // different grid.
    states[1].mtbm[0][0] = states[1].mtbm[7][1] = states[1].mtbm[3][6] = 1;
    states[2].d1bm.fill(1);
    states[2].d2bm.fill(1);
    for (auto& column : states[2].mtbm) {
        column.fill(1);
    }
    // A completely lit grid would look the same after any rotation. The one dark LED makes the
    // turns tell apart.
    states[2].mtbm[2][5] = 0;
    return states;
}

// The sixteen matrix wirings: bit 0 of k picks the lines, bit 1 the MSB side, bit 2 the order,
// bit 3 the polarity.
std::vector<MatrixWiring> everyMatrixWiring() {
    std::vector<MatrixWiring> wirings;
    // For example k = 5 is binary 0101: columns, MSB at the start, backward order and a false
    // polarity flag.
    for (int k = 0; k < 16; ++k) {
        wirings.push_back({(k & 1) != 0 ? MatrixLines::Columns : MatrixLines::Rows,
                           (k & 2) != 0 ? MsbSide::End : MsbSide::Start,
                           (k & 4) != 0 ? ValueOrder::Backward : ValueOrder::Forward,
                           (k & 8) != 0});
    }
    return wirings;
}

// Each sample state is turned into patterns once, and the same state is then written by both
// sides. The stored text takes no wiring and must equal the model's decimal text, while the field
// text is compared for each notation and wiring. A change to the stored text would therefore fail
// here even if the fields still agree.
TEST(DisplayValues, FieldAndStoredTextsOfTheWindowDisplaysAreTheModelsTexts) {
    // The wirings cover a built-in, a reversed and a custom order. custom() returns a result whose
    // wiring is dereferenced at once, so the text given to it has to be one it accepts.
    const std::vector<SegmentWiring> digit1Wirings = {
        SegmentWiring::builtIn(SegmentSet::Seven), SegmentWiring::reversed(SegmentSet::Seven, true),
        *SegmentWiring::custom(SegmentSet::Seven, "dp g f e d c b a").wiring};
    const std::vector<SegmentWiring> digit2Wirings = {
        SegmentWiring::builtIn(SegmentSet::Fifteen, true),
        SegmentWiring::reversed(SegmentSet::Fifteen)};
    for (const DisplayState& state : sampleStates()) {
        const auto patterns = windowPatterns(state);
        EXPECT_EQ(storedText(kSeven, patterns[0]), d1Text(state, Notation::Dec));
        EXPECT_EQ(storedText(kFifteen, patterns[1]), d2Text(state, Notation::Dec));
        EXPECT_EQ(storedText(kMatrix, patterns[2]), mtText(state.mtbm, Notation::Dec));
        for (const Notation notation : {Notation::Bin, Notation::Hex, Notation::Dec}) {
            for (const SegmentWiring& wiring : digit1Wirings) {
                EXPECT_EQ(fieldText(kSeven, wiring, patterns[0], notation),
                          digitText(state, wiring, notation));
            }
            for (const SegmentWiring& wiring : digit2Wirings) {
                EXPECT_EQ(fieldText(kFifteen, wiring, patterns[1], notation),
                          digitText(state, wiring, notation));
            }
            // Sixteen wirings in three notations make 48 matrix comparisons for each state.
            for (const MatrixWiring& wiring : everyMatrixWiring()) {
                EXPECT_EQ(fieldText(kMatrix, wiring, patterns[2], notation),
                          matrixText(state.mtbm, wiring, notation))
                    << wiring.toText();
            }
        }
    }
}

// Every text goes through both readers: the model's import writes into a DisplayState,
// importText() returns a pattern or an error. Digits and matrix differ in how they treat bad
// input, which the two loops below hold fast.
TEST(DisplayValues, ImportsReadWhatTheWindowsImportsRead) {
    const char* const digitTexts[] = {"0x5B",    "  91",   "b1011011", "300",    "-4", "",
                                      "garbage", "0x1201", "12, 13",   "&h7FFF", "1e3"};
    for (const char* text : digitTexts) {
        SCOPED_TRACE(text);
        for (const SegmentWiring& wiring : {SegmentWiring::builtIn(SegmentSet::Seven),
                                            SegmentWiring::reversed(SegmentSet::Seven)}) {
            DisplayState state;
            importDigit(state, wiring, text);
            const TextImport read = importText(kSeven, wiring, text);
            // A digit import has to deliver a pattern for every one of these texts, the empty one
            // and "garbage" included. The fatal check also protects the dereference on the next
            // line.
            ASSERT_TRUE(read.pattern);
            EXPECT_EQ(*read.pattern, windowPatterns(state)[0]);
        }
        // The fifteen-element digit reads the same texts, with one wiring only.
        DisplayState state;
        importDigit(state, SegmentWiring::builtIn(SegmentSet::Fifteen, true), text);
        const TextImport read =
            importText(kFifteen, SegmentWiring::builtIn(SegmentSet::Fifteen, true), text);
        ASSERT_TRUE(read.pattern);
        EXPECT_EQ(*read.pattern, windowPatterns(state)[1]);
    }
    const char* const matrixTexts[] = {"0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18",
                                       "{1,2,3,4,5,6,7,8}",
                                       " [ 0b1,0,0,0,0,0,0,300 ]",
                                       "-1,2,3,4,5,6,7,8",
                                       "1,2,3",
                                       "1,2,3,4,5,6,7,8,9",
                                       ""};
    for (const char* text : matrixTexts) {
        SCOPED_TRACE(text);
        for (const MatrixWiring& wiring : everyMatrixWiring()) {
            MatrixState mtbm{};
            // One LED is lit before the import. If an accepted text left it standing where its
            // value says dark, the comparison with the freshly read pattern would fail.
            mtbm[4][4] = 1;
            DisplayState before;
            before.mtbm = mtbm;
            const bool accepted = importMatrix(mtbm, wiring, text);
            const TextImport read = importText(kMatrix, wiring, text);
            // Both readers must agree on whether the text is accepted at all, for each of the
            // sixteen wirings. Only then is there a pattern to compare; otherwise the error text
            // has to be the matrix one.
            ASSERT_EQ(read.pattern.has_value(), accepted);
            if (accepted) {
                DisplayState after;
                after.mtbm = mtbm;
                EXPECT_EQ(*read.pattern, windowPatterns(after)[2]);
            } else {
                EXPECT_EQ(read.error, kMatrixImportError);
            }
        }
    }
}

// The first half runs each command on the 8 x 8 display and compares it with the model's function.
// The second half uses a 32 x 8 grid, for which there is no model, and follows single LEDs
// instead.
TEST(GridEdits, MatrixCommandsMatchTheModelsAndWorkOnAnyGrid) {
    // The document's grid commands: the transforms, and the inversion (no transform).
    const auto runGridCommand = [](const DisplayDescription& desc, BitPattern& pattern,
                                   std::optional<GridTransform> transform) {
        return transform ? transformPattern(desc, pattern, *transform)
                         : invertPattern(desc, pattern);
    };
    using Model = void (*)(MatrixState&);
    // An empty optional stands for the inversion, which the lambda above sends to invertPattern().
    const std::pair<std::optional<GridTransform>, Model> commands[] = {
        {GridTransform::ShiftUp, &shiftUp},
        {GridTransform::ShiftDown, &shiftDown},
        {GridTransform::ShiftLeft, &shiftLeft},
        {GridTransform::ShiftRight, &shiftRight},
        {GridTransform::RotateClockwise, &rotateClockwise},
        {GridTransform::RotateCounterClockwise, &rotateCounterClockwise},
        {std::nullopt, &invert}};
    for (const auto& [transform, model] : commands) {
        for (const DisplayState& sample : sampleStates()) {
            // The model changes its argument in place, so it works on a copy and the untouched
            // sample supplies the pattern for the other side.
            DisplayState state = sample;
            model(state.mtbm);
            BitPattern pattern = windowPatterns(sample)[2];
            ASSERT_TRUE(runGridCommand(kMatrix, pattern, transform));
            EXPECT_EQ(pattern, windowPatterns(state)[2])
                << static_cast<int>(transform.value_or(GridTransform{}));
        }
    }

    const DisplayDescription wide = *DisplayDescription::grid(32, 8);
    BitPattern pattern(wide.elementCount());
    // element() takes column, then row, both from 0. The first LED is at the right end of the top
    // row, the second at the left end of the bottom row.
    pattern.set(wide.element(31, 0));
    pattern.set(wide.element(0, 7));
    // Shifting right drops the LED at column 31, which does not come back at column 0, and moves
    // the other from column 0 to 1. Shifting up then takes it from row 7 to 6.
    ASSERT_TRUE(runGridCommand(wide, pattern, GridTransform::ShiftRight));
    EXPECT_EQ(pattern.count(), 1) << "the LED at the right edge is pushed out";
    EXPECT_TRUE(pattern.test(wide.element(1, 7)));
    ASSERT_TRUE(runGridCommand(wide, pattern, GridTransform::ShiftUp));
    EXPECT_TRUE(pattern.test(wide.element(1, 6)));
    const BitPattern before = pattern;
    // A quarter turn of 32 x 8 would need 8 x 32, so the command reports false and must leave the
    // pattern as it was.
    EXPECT_FALSE(runGridCommand(wide, pattern, GridTransform::RotateClockwise));
    EXPECT_EQ(pattern, before);
}

// With five columns, element 7 is 1 * 5 + 2. Its row is therefore 5 to 9 and its column 2, 7, 12.
TEST(GridEdits, PressesFollowTheRowAndColumnRules) {
    const DisplayDescription grid = *DisplayDescription::grid(5, 3);
    struct Case {
        const char* what;
        // The first flag is shift, the second control. With both held, the row wins.
        PressModifiers modifiers;
        bool litBefore;
        std::vector<int> lit;  // the elements lit afterwards
    };
    // Element 7 is column 2 of row 1.
    const Case cases[] = {
        {"alone", {}, false, {7}},
        {"alone, lit", {}, true, {}},
        {"shift: its row", {true, false}, false, {5, 6, 7, 8, 9}},
        {"control: its column", {false, true}, false, {2, 7, 12}},
        {"both: the row", {true, true}, false, {5, 6, 7, 8, 9}},
        {"shift, lit: the row darkens", {true, false}, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BitPattern pattern(grid.elementCount());
        pattern.set(7, c.litBefore);
        // The pressed element decides for its whole line: lit before, the row goes dark. Toggling
        // each element by itself would instead leave 5, 6, 8 and 9 lit in the last case.
        pressElement(grid, pattern, 7, c.modifiers);
        BitPattern expected(grid.elementCount());
        for (const int element : c.lit) {
            expected.set(element);
        }
        EXPECT_EQ(pattern, expected);
    }
    BitPattern digit(kSeven.elementCount());
    pressElement(kSeven, digit, 3, {true, true});
    EXPECT_EQ(changedElements(BitPattern(8), digit), std::vector<int>{3})
        << "a segment has no rows";
    // The digit has elements 0 to 7, so 8 and -1 lie just outside and are ignored; the count stays
    // at the one segment pressed before.
    pressElement(kSeven, digit, 8, {});
    pressElement(kSeven, digit, -1, {});
    EXPECT_EQ(digit.count(), 1);
}

// Changes are found a word at a time: across word edges, at the end of a pattern that is no
// whole number of words, and between patterns of different sizes.
TEST(ChangedElements, AreEveryElementLitInOneAndDarkInTheOther) {
    struct Case {
        int sizeA;
        std::vector<int> litA;
        int sizeB;
        std::vector<int> litB;
        std::vector<int> changed;
    };
    // Elements lit in both patterns, such as 63 and 2000 in the first case, drop out. In a pattern
    // of another size the elements past the shorter end count as dark: 129 exists only in the
    // 130-element pattern and is reported. The lists are compared as vectors, so the result must
    // also be in ascending order.
    const Case cases[] = {
        {4096,
         {0, 63, 64, 127, 2000, 4095},
         4096,
         {63, 128, 2000, 4094},
         {0, 64, 127, 128, 4094, 4095}},
        {65, {64}, 130, {64, 129}, {129}},
        {130, {1, 129}, 65, {}, {1, 129}},
        {0, {}, 0, {}, {}},
    };
    for (const Case& c : cases) {
        BitPattern a(c.sizeA);
        BitPattern b(c.sizeB);
        for (const int k : c.litA) {
            a.set(k);
        }
        for (const int k : c.litB) {
            b.set(k);
        }
        EXPECT_EQ(changedElements(a, b), c.changed) << c.sizeA << " and " << c.sizeB;
    }
}

// The window names its three displays; no other description is one of them.
TEST(WindowDisplays, OnlyTheirOwnDescriptionsNameThem) {
    // The segment set alone is not enough: four seven-segment digits are not the window's single
    // digit.
    EXPECT_EQ(windowDisplayOf(*DisplayDescription::segments(SegmentSet::Seven, 4)), std::nullopt);
    EXPECT_EQ(windowDisplayOf(DisplayDescription::matrix8x8()), DisplayKind::Matrix);
}

}  // namespace
}  // namespace quorvane
