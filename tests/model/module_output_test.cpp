#include "module_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "description_test_util.h"
#include "pattern_fit.h"

namespace quorvane {
namespace {

using test::patternWith;

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

TEST(PatternFit, KeepsWhatStillHasAPlace) {
    const auto grid = [](int columns, int rows) {
        return *DisplayDescription::grid(columns, rows);
    };
    const auto digits = [](SegmentSet set, int count) {
        return *DisplayDescription::segments(set, count);
    };
    struct Case {
        const char* what;
        DisplayDescription from;
        std::vector<int> lit;
        DisplayDescription to;
        std::vector<int> expected;
    };
    const Case cases[] = {
        // (column, row): (0,0), (3,1), (2,2) on 4 x 3 into 2 x 5 and 6 x 2.
        {"narrower, taller", grid(4, 3), {0, 7, 10}, grid(2, 5), {0}},
        {"wider, shorter", grid(4, 3), {0, 7, 10}, grid(6, 2), {0, 9}},
        {"fewer digits",
         digits(SegmentSet::Seven, 3),
         {0, 9, 23},
         digits(SegmentSet::Seven, 2),
         {0, 9}},
        // a, g and dp of seven segments on fourteen: a and dp share a name, g does not.
        {"another segment set",
         digits(SegmentSet::Seven, 1),
         {0, 6, 7},
         digits(SegmentSet::Fourteen, 2),
         {0, 14}},
        {"grid to digits", grid(8, 8), {0, 1}, digits(SegmentSet::Seven, 1), {}},
        {"digits to grid", digits(SegmentSet::Seven, 1), {0, 1}, grid(8, 8), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fitPattern(c.from, patternWith(c.from, c.lit), c.to),
                  patternWith(c.to, c.expected));
    }
    EXPECT_EQ(fitPattern(grid(4, 3), BitPattern(5), grid(4, 3)), BitPattern(12))
        << "a pattern of another size carries nothing";

    PatternSet set(grid(4, 3));
    set.add(*Pattern::fromBits(grid(4, 3), patternWith(grid(4, 3), {0, 7})), "first");
    set.add(Pattern(grid(4, 3)), "second");
    const PatternSet fitted = fitSet(set, grid(2, 2));
    ASSERT_EQ(fitted.size(), 2u);
    EXPECT_EQ(fitted.desc(), grid(2, 2));
    EXPECT_EQ(fitted.get(0)->name, "first");
    EXPECT_EQ(fitted.get(0)->pattern.bits(), patternWith(grid(2, 2), {0}));
}

TEST(ModuleOutput, SetCodeOfChainsAndCellsIsGroupedPerModuleAndCell) {
    const CodeStyle style{CodeLanguage::C, Notation::Hex, false};
    const ModuleDescription strip =
        *ModuleDescription::chainedMatrix("strip", *MatrixChain::make(16, 8).chain).module;
    PatternSet frames(strip.display());
    frames.add(*Pattern::fromBits(strip.display(), patternWith(strip.display(), {8})), "wave");
    frames.add(Pattern(strip.display()), "dark");
    const std::string chained = outputSetCode(style, "strip", strip.display(), &strip,
                                              builtInWiring(strip.display()), frames);
    EXPECT_NE(chained.find("strip[4][8] = {"), std::string::npos) << chained;
    // Row 1, column 9 is the second module's register 1, bit 7.
    EXPECT_NE(chained.find("{0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // wave, module 2"),
              std::string::npos)
        << chained;
    EXPECT_EQ(occurrences(chained, "// dark, module"), 2u);

    const ModuleDescription lcd = *ModuleDescription::characterCells("lcd", 2).module;
    PatternSet characters(lcd.display());
    characters.add(*Pattern::fromBits(lcd.display(), patternWith(lcd.display(), {5})), "right");
    const std::string cells =
        outputSetCode(style, "lcd", lcd.display(), &lcd, builtInWiring(lcd.display()), characters);
    EXPECT_NE(cells.find("lcd[2][8] = {"), std::string::npos) << cells;
    EXPECT_NE(cells.find("{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // right, cell 1"),
              std::string::npos)
        << cells;
    EXPECT_NE(cells.find("{0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // right, cell 2"),
              std::string::npos)
        << cells;

    // A single cell's frames are custom characters named as their entries.
    const ModuleDescription one = *ModuleDescription::characterCells("one", 1).module;
    PatternSet glyphs(one.display());
    glyphs.add(Pattern(one.display()), "space");
    const std::string single =
        outputSetCode(style, "one", one.display(), &one, builtInWiring(one.display()), glyphs);
    EXPECT_NE(single.find("},  // space\n"), std::string::npos) << single;

    // A frame of another size gives no code rather than wrong code.
    PatternSet wrong(*DisplayDescription::grid(8, 8));
    wrong.add(Pattern(*DisplayDescription::grid(8, 8)), "x");
    EXPECT_EQ(outputSetCode(style, "strip", strip.display(), &strip, builtInWiring(strip.display()),
                            wrong),
              "");
}

}  // namespace
}  // namespace quorvane
