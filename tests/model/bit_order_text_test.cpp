#include "bit_order_text.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvane {
namespace {

// An order typed from either end means the same wiring, and reads back as typed.
TEST(BitOrderText, EitherEndGivesTheSameWiring) {
    struct Case {
        SegmentSet set;
        std::string fromBit0;
        std::string fromTop;
    };
    const Case cases[] = {
        {SegmentSet::Seven, "a b c d e f g dp", "dp g f e d c b a"},
        {SegmentSet::Seven, "dp g f e d c b a", "a b c d e f g dp"},
        {SegmentSet::Seven, "b a c d e f g dp", "dp g f e d c a b"},
        {SegmentSet::Fifteen, "a b c d e f g1 g2 h i j k l m dp",
         "dp m l k j i h g2 g1 f e d c b a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fromBit0);
        const auto low = customOrderFrom(c.set, c.fromBit0, WrittenFrom::LowestBit);
        const auto high = customOrderFrom(c.set, c.fromTop, WrittenFrom::HighestBit);
        ASSERT_TRUE(low.wiring) << low.error;
        ASSERT_TRUE(high.wiring) << high.error;
        EXPECT_EQ(*low.wiring, *high.wiring);
        // The stored order keeps its meaning: from bit 0 upward.
        EXPECT_EQ(high.wiring->orderText(), c.fromBit0);
        EXPECT_EQ(orderTextFrom(*high.wiring, WrittenFrom::HighestBit), c.fromTop);
        EXPECT_EQ(orderTextFrom(*high.wiring, WrittenFrom::LowestBit), c.fromBit0);
    }
    // "dp g f e d c b a" from the top is the built-in order: bit 0 drives a.
    const auto written =
        customOrderFrom(SegmentSet::Seven, "dp, G f e d c b a", WrittenFrom::HighestBit, true);
    ASSERT_TRUE(written.wiring);
    EXPECT_TRUE(written.wiring->activeLow());
    EXPECT_EQ(written.wiring->toNumber(0x01), 0xFEu) << "segment a is bit 0, active low";
    // Problems are those of the order itself.
    EXPECT_EQ(customOrderFrom(SegmentSet::Seven, "dp g f e d c b", WrittenFrom::HighestBit).error,
              customOrderFrom(SegmentSet::Seven, "dp g f e d c b", WrittenFrom::LowestBit).error);
    EXPECT_FALSE(customOrderFrom(SegmentSet::Seven, "", WrittenFrom::HighestBit).wiring);
}

TEST(BitOrderText, CellsRunFromTheChosenEnd) {
    const SegmentWiring reversed = SegmentWiring::reversed(SegmentSet::Seven);
    const auto top = bitCells(reversed, WrittenFrom::HighestBit);
    ASSERT_EQ(top.size(), 8u);
    EXPECT_EQ(top.front(), (BitCell{7, "a"}));
    EXPECT_EQ(top.back(), (BitCell{0, "dp"}));
    const auto bottom = bitCells(reversed, WrittenFrom::LowestBit);
    EXPECT_EQ(bottom.front(), (BitCell{0, "dp"}));
    EXPECT_EQ(spokenBitCells(
                  bitCells(SegmentWiring::builtIn(SegmentSet::Seven), WrittenFrom::HighestBit)),
              "bit 7 dp, bit 6 g, bit 5 f, bit 4 e, bit 3 d, bit 2 c, bit 1 b, bit 0 a");
    EXPECT_EQ(
        bitCells(SegmentWiring::builtIn(SegmentSet::Fifteen), WrittenFrom::HighestBit).front(),
        (BitCell{14, "dp"}));
}

}  // namespace
}  // namespace quorvane
