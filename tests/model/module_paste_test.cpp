#include "module_paste.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character_cells.h"
#include "code_text.h"
#include "matrix_chain.h"

namespace quorvane {
namespace {

ModuleDescription made(const ModuleResult& result) {
    EXPECT_TRUE(result) << result.error;
    return *result.module;
}

MatrixChain chain32x8() {
    MatrixChain chain = *MatrixChain::make(32, 8).chain;
    chain.setModule(1, {ModuleRotation::R90, false});
    chain.setModule(2, {ModuleRotation::R180, true});
    return chain;
}

// A pattern with a few LEDs lit across the whole module.
BitPattern scattered(const ModuleDescription& module) {
    BitPattern bits(module.display().elementCount());
    for (int e = 0; e < bits.size(); e += 7) {
        if (!module.alwaysDark(e)) {
            bits.set(e);
        }
    }
    return bits;
}

ModulePaste paste(const std::string& text, const ModuleDescription& module, bool takesSet = true,
                  const DisplayWiring* wiring = nullptr) {
    const DisplayWiring wired = wiring != nullptr ? *wiring : builtInWiring(module.display());
    return pasteIntoModule(readPastedCode(text), module, wired, takesSet);
}

// What a module's code says comes back as the same pattern, in every language, for every kind.
TEST(ModulePaste, TheCodeOfEveryKindReadsBackAsItsPattern) {
    SegmentWiring reversed =
        SegmentWiring::reversed(SegmentSet::Seven, true).withDigitOrder(DigitOrder::RightFirst);
    MatrixWiring columns;
    columns.lines = MatrixLines::Columns;
    columns.msb = MsbSide::End;
    struct Case {
        const char* what;
        ModuleDescription module;
        DisplayWiring wiring;
    };
    const Case cases[] = {
        {"clock", made(ModuleDescription::segmentDigits("clock", SegmentSet::Seven, 4, true)),
         SegmentWiring::builtIn(SegmentSet::Seven)},
        {"clock wired backwards",
         made(ModuleDescription::segmentDigits("clock", SegmentSet::Seven, 4)), reversed},
        {"sixteen", made(ModuleDescription::segmentDigits("alpha", SegmentSet::Sixteen, 8)),
         SegmentWiring::builtIn(SegmentSet::Sixteen)},
        {"grid by columns", made(ModuleDescription::dotMatrix("big", 20, 12)), columns},
        {"chain", made(ModuleDescription::chainedMatrix("strip", chain32x8())), MatrixWiring{}},
        {"cells", made(ModuleDescription::characterCells("lcd", 8, true)), MatrixWiring{}},
    };
    for (const CodeLanguage language : kCodeLanguages) {
        const CodeStyle style{language, Notation::Hex, false};
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " in " + std::string(languageName(language)));
            const BitPattern bits = scattered(c.module);
            const DisplayDescription& desc = c.module.display();
            std::string code;
            if (const MatrixChain* chain = c.module.chain()) {
                code = chainCode(style, c.module.name(), *chain, bits);
            } else if (c.module.kind() == ModuleKind::CharacterCells) {
                code = cellCode(style, c.module.name(), desc, bits, c.module.cursorRowDark());
            } else {
                const auto* matrix = std::get_if<MatrixWiring>(&c.wiring);
                code = patternCode(style, c.module.name(), desc, wiredNumbers(desc, bits, c.wiring),
                                   matrix != nullptr ? matrix->lines : MatrixLines::Rows);
            }
            const ModulePaste read = paste(code, c.module, true, &c.wiring);
            ASSERT_TRUE(read.pattern) << read.error << "\n" << code;
            EXPECT_FALSE(read.set);
            EXPECT_EQ(*read.pattern, bits) << code;
        }
    }
}

TEST(ModulePaste, SeveralPatternsBecomeTheSetOnlyWhereTheModuleTakesOne) {
    const ModuleDescription clock =
        made(ModuleDescription::segmentDigits("clock", SegmentSet::Seven, 4));
    const ModulePaste two = paste("{0x06, 0x5B, 0x4F, 0x66, 0x3F, 0x3F, 0x3F, 0x3F}", clock);
    ASSERT_TRUE(two.set) << two.error;
    ASSERT_EQ(two.set->size(), 2u);
    EXPECT_EQ(two.set->entries()[0].pattern.values(),
              (std::vector<std::uint64_t>{0x06, 0x5B, 0x4F, 0x66}));
    EXPECT_EQ(two.set->entries()[1].name, "Pattern 2");
    EXPECT_FALSE(paste("{0x06, 0x5B, 0x4F, 0x66, 0x3F, 0x3F, 0x3F, 0x3F}", clock, false).set);

    const ModuleDescription strip = made(ModuleDescription::chainedMatrix("strip", chain32x8()));
    std::string frames = "{";
    for (int k = 0; k < 64; ++k) {
        frames += (k == 0 ? "" : ", ") + std::to_string(k == 0 || k == 32 ? 0x80 : 0);
    }
    frames += "}";
    const ModulePaste chainFrames = paste(frames, strip);
    ASSERT_TRUE(chainFrames.set) << chainFrames.error;
    ASSERT_EQ(chainFrames.set->size(), 2u);
    // Module 1 unturned: register 1's bit 7 is its top left LED, the grid's first.
    EXPECT_TRUE(chainFrames.set->entries()[0].pattern.lit(0));
    EXPECT_EQ(chainFrames.set->entries()[0].pattern.litCount(), 1);
    EXPECT_EQ(paste(frames, strip, false).error,
              "found 2 patterns; the chain of 4 modules shows one");
}

TEST(ModulePaste, WhatDoesNotFitIsRefusedWithTheReason) {
    const ModuleDescription clock =
        made(ModuleDescription::segmentDigits("clock", SegmentSet::Seven, 4));
    const ModuleDescription strip = made(ModuleDescription::chainedMatrix("strip", chain32x8()));
    const ModuleDescription lcd = made(ModuleDescription::characterCells("lcd", 2));
    struct Case {
        std::string text;
        const ModuleDescription* module;
        std::string error;
    };
    std::string tooLarge = "{0x100";
    for (int k = 1; k < 32; ++k) {
        tooLarge += ", 0";
    }
    tooLarge += "}";
    const Case cases[] = {
        {"hello", &clock, ""},  // the reader's own message, whatever it says
        {"{1, 2, 3}", &clock, "found 3 values; the 4-digit seven-segment display needs 4"},
        {"{1, 2, 3}", &strip, "found 3 values; the chain of 4 modules needs 32"},
        {"{{1, 2}, {3, 4}}", &strip, "entry 1 has 2 values; the chain of 4 modules needs 32"},
        {tooLarge, &strip, "0x100 (256) is out of range: the chain of 4 modules takes 0 to 0xFF"},
        {"{0x1FF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}", &lcd,
         "0x1FF (511) is out of range: 2 character cells takes 0 to 0xFF"},
        {"{1, 2, 3, 4, 5, 6, 7, 8}", &lcd, "found 8 values; 2 character cells needs 16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ModulePaste read = paste(c.text, *c.module);
        EXPECT_FALSE(read.pattern);
        EXPECT_FALSE(read.set);
        EXPECT_FALSE(read.error.empty());
        if (!c.error.empty()) {
            EXPECT_EQ(read.error, c.error);
        }
    }
    // Cells ignore the three high bits of a byte, as the controller does.
    const ModulePaste high = paste("{0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}", lcd);
    ASSERT_TRUE(high.pattern) << high.error;
    EXPECT_EQ(high.pattern->count(), 5);
}

}  // namespace
}  // namespace quorvane
