// Display descriptions: element counts, numbering, names and value sizes of every kind and
// size a description allows, and the refusal of sizes outside them; bit patterns of any size.
#include <gtest/gtest.h>

#include "bit_pattern.h"
#include "display_description.h"

namespace {

using quorvane::BitPattern;
using quorvane::DisplayDescription;
using quorvane::SegmentSet;

TEST(DisplayDescription, SizesOfEveryKind) {
    struct Case {
        std::optional<DisplayDescription> desc;
        int elements, values, valueBits, textBits;
    };
    const Case cases[] = {
        {DisplayDescription::segments(SegmentSet::Seven), 8, 1, 8, 8},
        {DisplayDescription::segments(SegmentSet::Fifteen), 15, 1, 15, 16},
        {DisplayDescription::segments(SegmentSet::Fourteen, 4), 60, 4, 15, 16},
        {DisplayDescription::segments(SegmentSet::Sixteen, 16), 272, 16, 17, 32},
        {DisplayDescription::segments(SegmentSet::Seven, 8), 64, 8, 8, 8},
        {DisplayDescription::grid(1, 1), 1, 1, 1, 8},
        {DisplayDescription::grid(8, 8), 64, 8, 8, 8},
        {DisplayDescription::grid(32, 8), 256, 8, 32, 32},
        {DisplayDescription::grid(5, 8), 40, 8, 5, 8},
        {DisplayDescription::grid(64, 64), 4096, 64, 64, 64},
        {DisplayDescription::grid(33, 2), 66, 2, 33, 64},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.desc.has_value());
        EXPECT_EQ(c.desc->elementCount(), c.elements);
        EXPECT_EQ(c.desc->valueCount(), c.values);
        EXPECT_EQ(c.desc->valueBits(), c.valueBits);
        EXPECT_EQ(c.desc->valueTextBits(), c.textBits);
    }
    for (const int bad : {0, -1, 17}) {
        EXPECT_FALSE(DisplayDescription::segments(SegmentSet::Seven, bad)) << bad;
    }
    for (const auto& [c, r] : {std::pair{0, 8}, {8, 0}, {65, 8}, {8, 65}, {-3, 3}}) {
        EXPECT_FALSE(DisplayDescription::grid(c, r)) << c << "x" << r;
    }
}

TEST(DisplayDescription, TheWindowsDisplays) {
    EXPECT_EQ(DisplayDescription::sevenSegmentDigit(),
              *DisplayDescription::segments(SegmentSet::Seven));
    EXPECT_EQ(DisplayDescription::fifteenElementDigit(),
              *DisplayDescription::segments(SegmentSet::Fifteen));
    EXPECT_EQ(DisplayDescription::matrix8x8(), *DisplayDescription::grid(8, 8));
    EXPECT_NE(DisplayDescription::sevenSegmentDigit(),
              *DisplayDescription::segments(SegmentSet::Seven, 2));
    EXPECT_NE(*DisplayDescription::grid(8, 4), *DisplayDescription::grid(4, 8));
}

TEST(DisplayDescription, NumberingAndNames) {
    const DisplayDescription four = *DisplayDescription::segments(SegmentSet::Seven, 4);
    EXPECT_EQ(four.element(2, 7), 23);
    EXPECT_EQ(four.digitOf(23), 2);
    EXPECT_EQ(four.segmentOf(23), 7);
    EXPECT_EQ(four.element(4, 0), -1);
    EXPECT_EQ(four.element(0, 8), -1);
    EXPECT_EQ(four.elementName(23), "dp");
    EXPECT_EQ(four.spokenName(9), "digit 2, segment b");
    EXPECT_EQ(four.columnOf(3), -1);
    EXPECT_EQ(four.elementName(32), "");

    const DisplayDescription& one = DisplayDescription::fifteenElementDigit();
    EXPECT_EQ(one.spokenName(7), "segment g2");
    EXPECT_EQ(one.spokenName(14), "decimal point");
    EXPECT_EQ(one.elementName(9), "i");

    const DisplayDescription strip = *DisplayDescription::grid(32, 8);
    EXPECT_EQ(strip.element(31, 7), 255);
    EXPECT_EQ(strip.columnOf(40), 8);
    EXPECT_EQ(strip.rowOf(40), 1);
    EXPECT_EQ(strip.elementName(40), "row 2, column 9");
    EXPECT_EQ(strip.spokenName(0), "row 1, column 1");
    EXPECT_EQ(strip.element(32, 0), -1);
    EXPECT_EQ(strip.digitOf(3), -1);
    EXPECT_EQ(strip.rowOf(256), -1);
}

TEST(BitPattern, AnySizeAndCheckedIndices) {
    for (const int size : {0, 1, 63, 64, 65, 4096}) {
        BitPattern p(size);
        EXPECT_TRUE(p.none());
        p.fill(true);
        EXPECT_EQ(p.count(), size);
        p.flip(size - 1);
        EXPECT_EQ(p.count(), size > 0 ? size - 1 : 0);
        EXPECT_FALSE(p.test(size - 1));
        // Outside the pattern: reads dark, writes nothing.
        p.set(size);
        p.set(-1);
        EXPECT_FALSE(p.test(size));
        EXPECT_FALSE(p.test(-1));
        EXPECT_EQ(p.count(), size > 0 ? size - 1 : 0);
        p.fill(false);
        EXPECT_EQ(p, BitPattern(size));
    }
    BitPattern a(70);
    a.set(69);
    BitPattern b(70);
    EXPECT_NE(a, b);
    b.set(69);
    EXPECT_EQ(a, b);
    EXPECT_NE(BitPattern(3), BitPattern(4));
    EXPECT_EQ(BitPattern(-5).size(), 0);
}

}  // namespace
