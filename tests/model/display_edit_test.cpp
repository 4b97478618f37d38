#include "display_edit.h"

#include <gtest/gtest.h>

#include "description_fixtures.h"
#include "description_test_util.h"
#include "mask_text.h"
#include "model_test_util.h"

namespace quorvane {
namespace {

using test::kArrow;
using test::matrixFromRows;
using test::rowsOf;

DisplayState mixedState() {
    DisplayState s;
    s.d1bm = test::litElements<8>({0, 1, 3, 4, 6});
    s.d2bm = test::litElements<15>({0, 9, 12});
    s.mtbm = matrixFromRows(kArrow);
    return s;
}

TEST(FillDisplay, FillAndClearTouchOnlyTheirDisplay) {
    struct Case {
        DisplayDescription display;
        std::int64_t value;
        const char* hex;
        const char* bin;
        const char* dec;
    };
    const Case cases[] = {
        {DisplayDescription::sevenSegmentDigit(), 1, "0xFF", "0b11111111", "255"},
        {DisplayDescription::sevenSegmentDigit(), 0, "0x00", "0b00000000", "0"},
        {DisplayDescription::fifteenElementDigit(), 1, "0x7FFF", "0b0111111111111111", "32767"},
        {DisplayDescription::fifteenElementDigit(), 0, "0x0000", "0b0000000000000000", "0"},
        {DisplayDescription::matrix8x8(), 1, "0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF",
         nullptr, nullptr},
        {DisplayDescription::matrix8x8(), 0, "0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00",
         nullptr, "0, 0, 0, 0, 0, 0, 0, 0"},
    };
    for (const Case& c : cases) {
        const DisplayState before = mixedState();
        DisplayState s = before;
        fillDisplay(s, c.display, c.value);
        auto text = [&](Notation n) {
            return c.display == DisplayDescription::sevenSegmentDigit()     ? d1Text(s, n)
                   : c.display == DisplayDescription::fifteenElementDigit() ? d2Text(s, n)
                                                                            : mtText(s.mtbm, n);
        };
        EXPECT_EQ(text(Notation::Hex), c.hex);
        if (c.bin != nullptr) {
            EXPECT_EQ(text(Notation::Bin), c.bin);
        }
        if (c.dec != nullptr) {
            EXPECT_EQ(text(Notation::Dec), c.dec);
        }
        if (c.display != DisplayDescription::sevenSegmentDigit()) {
            EXPECT_EQ(s.d1bm, before.d1bm);
        }
        if (c.display != DisplayDescription::fifteenElementDigit()) {
            EXPECT_EQ(s.d2bm, before.d2bm);
        }
        if (c.display != DisplayDescription::matrix8x8()) {
            EXPECT_EQ(s.mtbm, before.mtbm);
        }
    }
}

TEST(FillDisplay, OtherDescriptionsChangeNothing) {
    for (const DisplayDescription& which :
         {test::kFourDigitSeven, test::kGrid32x8, test::kGrid5x8}) {
        DisplayState s = mixedState();
        fillDisplay(s, which, 1);
        const DisplayState before = mixedState();
        EXPECT_EQ(s.d1bm, before.d1bm);
        EXPECT_EQ(s.d2bm, before.d2bm);
        EXPECT_EQ(s.mtbm, before.mtbm);
    }
}

TEST(ToggleElement, OneBecomesZeroAnythingElseOne) {
    const std::pair<std::int64_t, std::int64_t> cases[] = {
        {0, 1}, {1, 0}, {2, 1}, {-1, 1}, {std::numeric_limits<std::int64_t>::min(), 1}};
    for (const auto& [in, out] : cases) {
        std::int64_t e = in;
        toggleElement(e);
        EXPECT_EQ(e, out) << in;
    }
}

TEST(PressMatrixLed, SingleRowAndColumn) {
    using Rows = std::array<unsigned, 8>;
    struct Case {
        const char* name;
        Rows before;
        bool shift;
        bool control;
        Rows after;
    };
    // The press is on LED (3, 5): column 3 has the weight 0x10 in row 5.
    const Case cases[] = {
        {"single_on", {}, false, false, {0, 0, 0, 0, 0, 0x10, 0, 0}},
        {"single_off", {0, 0, 0, 0, 0, 0x10, 0, 0}, false, false, {}},
        {"shift_lights_row", {}, true, false, {0, 0, 0, 0, 0, 0xFF, 0, 0}},
        {"shift_darkens_mixed_row", {0, 0, 0, 0, 0, 0x31, 0, 0}, true, false, {}},
        {"control_lights_column",
         {0, 0, 0, 0, 0, 0x01, 0, 0},
         false,
         true,
         {0x10, 0x10, 0x10, 0x10, 0x10, 0x11, 0x10, 0x10}},
        {"control_darkens_column",
         {0xFF, 0xFF, 0, 0, 0, 0x10, 0, 0},
         false,
         true,
         {0xEF, 0xEF, 0, 0, 0, 0, 0, 0}},
        {"shift_wins_over_control", {}, true, true, {0, 0, 0, 0, 0, 0xFF, 0, 0}},
    };
    for (const Case& c : cases) {
        MatrixState m = matrixFromRows(c.before);
        pressMatrixLed(m, 3, 5, c.shift, c.control);
        EXPECT_EQ(rowsOf(m), c.after) << c.name;
    }
}

TEST(PressMatrixLed, OddValueCountsAsDarkAndOutOfRangeIsIgnored) {
    MatrixState m{};
    m[3][5] = 2;
    pressMatrixLed(m, 3, 5, false, false);
    EXPECT_EQ(m[3][5], 1);
    const MatrixState before = m;
    pressMatrixLed(m, 8, 0, true, false);
    pressMatrixLed(m, 0, -1, false, true);
    EXPECT_EQ(m, before);
}

}  // namespace
}  // namespace quorvane

namespace quorvane {
namespace {

using test::patternWith;

TEST(PressElement, RowsColumnsAndSingleOnAnyGrid) {
    const DisplayDescription strip = *DisplayDescription::grid(32, 8);
    const DisplayDescription narrow = *DisplayDescription::grid(5, 8);
    struct Case {
        const char* name;
        DisplayDescription desc;
        std::vector<int> before;
        int column, row;
        PressModifiers modifiers;
        std::vector<int> after;
    };
    std::vector<int> stripRow, narrowColumn, narrowColumnRest;
    for (int c = 0; c < 32; ++c) {
        stripRow.push_back(strip.element(c, 6));
    }
    for (int r = 0; r < 8; ++r) {
        narrowColumn.push_back(narrow.element(4, r));
        if (r != 2) {
            narrowColumnRest.push_back(narrow.element(4, r));
        }
    }
    const Case cases[] = {
        {"single lights", strip, {}, 20, 6, {}, {strip.element(20, 6)}},
        {"single darkens", strip, {strip.element(20, 6), 0}, 20, 6, {}, {0}},
        {"shift lights the row", strip, {}, 31, 6, {true, false}, stripRow},
        {"shift darkens a mixed row", strip, stripRow, 0, 6, {true, true}, {}},
        {"control lights the column",
         narrow,
         {narrow.element(4, 2)},
         4,
         0,
         {false, true},
         narrowColumn},
        // The pressed LED is lit, so the whole column goes dark.
        {"control darkens the column", narrow, narrowColumnRest, 4, 0, {false, true}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BitPattern p = patternWith(c.desc, c.before);
        EXPECT_TRUE(pressElement(c.desc, p, c.desc.element(c.column, c.row), c.modifiers));
        EXPECT_EQ(p, patternWith(c.desc, c.after));
    }
}

TEST(PressElement, DigitsIgnoreModifiersAndBadPressesAreRefused) {
    const DisplayDescription four = *DisplayDescription::segments(SegmentSet::Seven, 4);
    BitPattern p(four.elementCount());
    EXPECT_TRUE(pressElement(four, p, 9, {true, true}));
    EXPECT_EQ(p, patternWith(four, {9}));

    const DisplayDescription dot = *DisplayDescription::grid(1, 1);
    BitPattern d(1);
    EXPECT_TRUE(pressElement(dot, d, 0, {true, false}));
    EXPECT_TRUE(d.test(0));
    EXPECT_TRUE(setPressed(dot, d, 0, {false, true}, false));
    EXPECT_FALSE(setPressed(dot, d, 0, {false, true}, false));  // already dark

    const BitPattern before = p;
    EXPECT_FALSE(pressElement(four, p, 32));
    EXPECT_FALSE(pressElement(four, p, -1));
    BitPattern wrongSize(31);
    EXPECT_FALSE(pressElement(four, wrongSize, 3));
    EXPECT_FALSE(setPressed(four, wrongSize, 3, {}, true));
    EXPECT_EQ(wrongSize, BitPattern(31));
    EXPECT_EQ(p, before);
}

TEST(FillPattern, SizedByTheDescription) {
    const DisplayDescription big = *DisplayDescription::grid(64, 64);
    BitPattern p(3);
    fillPattern(big, p, true);
    EXPECT_EQ(p.size(), 4096);
    EXPECT_EQ(p.count(), 4096);
    fillPattern(big, p, false);
    EXPECT_EQ(p, BitPattern(4096));
}

}  // namespace
}  // namespace quorvane
