#include "module_description.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display_layout.h"

namespace quorvane {
namespace {

TEST(ModuleDescription, EachKindAndItsDisplay) {
    const ModuleResult clock =
        ModuleDescription::segmentDigits("clock", SegmentSet::Seven, 4, true);
    ASSERT_TRUE(clock) << clock.error;
    EXPECT_EQ(clock.module->kind(), ModuleKind::SegmentDigits);
    EXPECT_EQ(clock.module->display(), *DisplayDescription::segments(SegmentSet::Seven, 4));
    EXPECT_EQ(clock.module->colonElement(), 15);
    EXPECT_EQ(clock.module->description(), "4 seven-segment digits with colon");
    EXPECT_EQ(clock.module->chain(), nullptr);

    const ModuleDescription word =
        *ModuleDescription::segmentDigits("word", SegmentSet::Fifteen, 1).module;
    EXPECT_EQ(word.colonElement(), -1);
    EXPECT_EQ(word.description(), "1 fifteen-element digit");

    const ModuleDescription big = *ModuleDescription::dotMatrix("big", 64, 64).module;
    EXPECT_EQ(big.display(), *DisplayDescription::grid(64, 64));
    EXPECT_EQ(big.chain(), nullptr);
    EXPECT_EQ(big.spokenName(64 + 16), "row 2, column 17");

    MatrixChain chain = *MatrixChain::make(32, 8, ChainStart::Right).chain;
    chain.setModule(2, {ModuleRotation::R90, true});
    const ModuleDescription strip = *ModuleDescription::chainedMatrix("strip", chain).module;
    EXPECT_EQ(strip.kind(), ModuleKind::DotMatrix);
    EXPECT_EQ(strip.display(), *DisplayDescription::grid(32, 8));
    ASSERT_NE(strip.chain(), nullptr);
    EXPECT_EQ(*strip.chain(), chain);
    EXPECT_EQ(strip.description(), "32 × 8 dot matrix of 4 × 1 chained modules");

    const ModuleDescription lcd = *ModuleDescription::characterCells("lcd", 8, true).module;
    EXPECT_EQ(lcd.display(), *DisplayDescription::grid(40, 8));
    EXPECT_EQ(lcd.cells(), 8);
    EXPECT_EQ(lcd.description(), "8 character cells, 5 × 7");
    // Cell 2, row 3, column 4 is grid column 8, row 2.
    EXPECT_EQ(lcd.spokenName(2 * 40 + 8), "cell 2, row 3, column 4");
    EXPECT_EQ(lcd.spokenName(40 * 8), "");
    EXPECT_TRUE(lcd.alwaysDark(7 * 40 + 39));
    EXPECT_FALSE(lcd.alwaysDark(6 * 40 + 39));
    EXPECT_FALSE(ModuleDescription::characterCells("lcd", 1).module->alwaysDark(7 * 5));
    EXPECT_EQ(ModuleDescription::characterCells("lcd", 1).module->description(),
              "1 character cell, 5 × 8");
}

TEST(ModuleDescription, RefusesWithAReason) {
    struct Case {
        ModuleResult result;
        std::string says;
    };
    const Case cases[] = {
        {ModuleDescription::segmentDigits("d", SegmentSet::Seven, 0), "1 to 16 digits, not 0"},
        {ModuleDescription::segmentDigits("d", SegmentSet::Sixteen, 17), "1 to 16 digits, not 17"},
        {ModuleDescription::segmentDigits("d", SegmentSet::Seven, 3, true), "four seven-segment"},
        {ModuleDescription::segmentDigits("d", SegmentSet::Fourteen, 4, true),
         "four seven-segment"},
        {ModuleDescription::dotMatrix("m", 65, 8), "not 65 × 8"},
        {ModuleDescription::dotMatrix("m", 8, 0), "not 8 × 0"},
        {ModuleDescription::characterCells("c", 0), "1 to 8 custom characters, not 0"},
        {ModuleDescription::characterCells("c", 9), "not 9"},
        {ModuleDescription::dotMatrix("", 8, 8), "needs a name"},
        {ModuleDescription::dotMatrix("2nd", 8, 8), "is not a name"},
        {ModuleDescription::dotMatrix("my matrix", 8, 8), "is not a name"},
        {ModuleDescription::dotMatrix("int", 8, 8), "keyword in C/C++"},
        {ModuleDescription::dotMatrix("lambda", 8, 8), "keyword in Python"},
        {ModuleDescription::dotMatrix("__x", 8, 8), "reserved"},
        {ModuleDescription::dotMatrix("B101", 8, 8), "Arduino B literal"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.result) << c.says;
        EXPECT_NE(c.result.error.find(c.says), std::string::npos) << c.result.error;
    }
    EXPECT_EQ(moduleNameProblem("front_panel"), "");
}

TEST(ModuleDescription, RenamingKeepsTheRest) {
    const ModuleDescription lcd = *ModuleDescription::characterCells("lcd", 3, true).module;
    const ModuleResult renamed = lcd.renamed("status");
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed.module->name(), "status");
    EXPECT_EQ(renamed.module->renamed("lcd").module, lcd);
    EXPECT_FALSE(lcd.renamed("while"));
}

TEST(ModuleDescription, ColonStandsBetweenTheSecondAndThirdDigits) {
    const DisplayDescription four = *DisplayDescription::segments(SegmentSet::Seven, 4);
    for (const LayoutOptions& options : {LayoutOptions{}, LayoutOptions{{30, 40}, 200}}) {
        const std::optional<ClockColon> colon = clockColon(four, options);
        ASSERT_TRUE(colon);
        EXPECT_EQ(colon->element, four.element(1, 7));
        const std::vector<ElementGeometry> elements = layoutElements(four, options);
        // Right of digit 2's bars, left of digit 3's, inside the digits' height and clear of
        // digit 2's point.
        const LayoutBounds third = layoutBounds(std::span(elements).subspan(16, 7));
        const LayoutBounds point = elementBounds(elements[15]);
        const LayoutBounds all = layoutBounds(elements);
        for (const ElementGeometry& dot : colon->dots) {
            const LayoutBounds at = elementBounds(dot);
            EXPECT_GT(at.left, elementBounds(elements[9]).right);  // digit 2's segment b
            EXPECT_LT(at.right, third.left);
            EXPECT_TRUE(all.contains(at));
            EXPECT_TRUE(at.bottom < point.top || at.top > point.bottom);
        }
        EXPECT_LT(colon->dots[0].y, colon->dots[1].y);
        EXPECT_EQ(colon->dots[0].x, colon->dots[1].x);
    }
    EXPECT_FALSE(clockColon(*DisplayDescription::segments(SegmentSet::Seven, 6)));
    EXPECT_FALSE(clockColon(*DisplayDescription::segments(SegmentSet::Sixteen, 4)));
    EXPECT_FALSE(clockColon(DisplayDescription::matrix8x8()));
}

}  // namespace
}  // namespace quorvane
