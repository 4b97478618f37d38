#include "module_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "code_paste.h"
#include "description_test_util.h"
#include "module_paste.h"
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

TEST(ModuleOutput, ValueBitsFitTheValuesOfEachKind) {
    const auto strip =
        *ModuleDescription::chainedMatrix("strip", *MatrixChain::make(32, 8).chain).module;
    const auto lcd = *ModuleDescription::characterCells("lcd", 2).module;
    const auto sixteen = *ModuleDescription::segmentDigits("alpha", SegmentSet::Sixteen, 2).module;
    const auto wide = *ModuleDescription::dotMatrix("wide", 12, 3).module;
    const MatrixWiring byColumns{MatrixLines::Columns, MsbSide::Start, ValueOrder::Forward, false};
    struct Case {
        const ModuleDescription* module;
        DisplayWiring wiring;
        int bits;
    };
    const Case cases[] = {
        {&strip, MatrixWiring{}, 8},  // the grid would give 32-bit rows
        {&lcd, MatrixWiring{}, 8},    // 5-bit rows of 5 x 8 cells in bytes
        {&sixteen, SegmentWiring::builtIn(SegmentSet::Sixteen), 17},
        {&wide, MatrixWiring{}, 12},
        {&wide, byColumns, 3},
    };
    for (const Case& c : cases) {
        const DisplayDescription& desc = c.module->display();
        EXPECT_EQ(outputValueBits(desc, c.module, c.wiring), c.bits) << c.module->name();
        // Every value of a full pattern fits in that many bits.
        BitPattern all(desc.elementCount());
        all.fill(true);
        for (const std::uint64_t v : outputValues(desc, c.module, c.wiring, all)) {
            EXPECT_LT(v, std::uint64_t{1} << c.bits) << c.module->name();
        }
    }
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

// The text a module copies is what a paste into it reads back: the chain's and the cells'
// bytes, and the wiring's numbers of any other module.
TEST(OutputText, ReadsBackAsTheSamePatternThroughThePasteOfEveryKind) {
    MatrixChain chain = *MatrixChain::make(16, 8).chain;
    chain.setModule(1, {ModuleRotation::R90, true});
    const ModuleDescription modules[] = {
        *ModuleDescription::segmentDigits("clock", SegmentSet::Seven, 4, true).module,
        *ModuleDescription::segmentDigits("alpha", SegmentSet::Sixteen, 3).module,
        *ModuleDescription::dotMatrix("strip", 32, 8).module,
        *ModuleDescription::chainedMatrix("chain", chain).module,
        *ModuleDescription::characterCells("lcd", 2, true).module,
    };
    for (const ModuleDescription& module : modules) {
        SCOPED_TRACE(module.name());
        const DisplayDescription& desc = module.display();
        const DisplayWiring wiring = builtInWiring(desc);
        BitPattern drawn(desc.elementCount());
        for (int k = 0; k < desc.elementCount(); k += 5) {
            drawn.set(k, !module.alwaysDark(k));
        }
        for (const Notation notation : {Notation::Bin, Notation::Hex, Notation::Dec}) {
            const std::string text = outputText(desc, &module, wiring, drawn, notation);
            const ModulePaste read = pasteIntoModule(readPastedCode(text), module, wiring, false);
            ASSERT_TRUE(read.pattern) << text << ": " << read.error;
            EXPECT_EQ(*read.pattern, drawn) << text;
        }
    }
    // The cells' bytes with 8 binary digits; a plain display's text is its wiring's.
    const ModuleDescription lcd = *ModuleDescription::characterCells("lcd", 1).module;
    const BitPattern corner = patternWith(lcd.display(), {0});
    EXPECT_EQ(outputText(lcd.display(), &lcd, builtInWiring(lcd.display()), corner, Notation::Bin),
              "0b00010000, 0b00000000, 0b00000000, 0b00000000, 0b00000000, 0b00000000, "
              "0b00000000, 0b00000000");
    const DisplayDescription grid = *DisplayDescription::grid(16, 2);
    EXPECT_EQ(outputText(grid, nullptr, builtInWiring(grid), patternWith(grid, {0}), Notation::Hex),
              wiredText(grid, patternWith(grid, {0}), builtInWiring(grid), Notation::Hex));
    EXPECT_EQ(outputText(grid, nullptr, builtInWiring(grid), BitPattern(3), Notation::Hex), "");
}

}  // namespace
}  // namespace quorvane
