#include "font_5x8.h"

#include <gtest/gtest.h>

#include <bit>
#include <set>
#include <string>
#include <vector>

namespace quorvane {
namespace {

// A glyph spelled as rows of '#' and '.', top first.
FontGlyph spelled(const std::vector<std::string>& rows) {
    FontGlyph glyph{};
    for (std::size_t row = 0; row < 8; ++row) {
        for (std::size_t column = 0; column < 5; ++column) {
            if (rows.at(row).at(column) == '#') {
                glyph[row] |= static_cast<std::uint8_t>(0x10 >> column);
            }
        }
    }
    return glyph;
}

TEST(Font5x8, GlyphsAsDrawn) {
    const std::pair<char32_t, std::vector<std::string>> glyphs[] = {
        {U'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#", "....."}},
        {U'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###.", "....."}},
        {U'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###.", "....."}},
        {U'g', {".....", ".....", ".####", "#...#", "#...#", ".####", "....#", ".###."}},
        {U'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###.", "....."}},
        {U'l', {".##..", "..#..", "..#..", "..#..", "..#..", "..#..", ".###.", "....."}},
        {U'_', {".....", ".....", ".....", ".....", ".....", ".....", ".....", "#####"}},
        {U'~', {".....", ".....", ".#...", "#.#.#", "...#.", ".....", ".....", "....."}},
        {U' ', {".....", ".....", ".....", ".....", ".....", ".....", ".....", "....."}},
    };
    for (const auto& [character, rows] : glyphs) {
        SCOPED_TRACE(static_cast<char>(character));
        EXPECT_EQ(font5x8Glyph(character), spelled(rows));
    }
}

TEST(Font5x8, EveryPrintableCharacter) {
    const std::string descenders = "gjpqy_";
    std::set<FontGlyph> seen;
    for (char32_t character = 32; character <= 126; ++character) {
        const char ch = static_cast<char>(character);
        SCOPED_TRACE(std::string(1, ch));
        const std::optional<FontGlyph> glyph = font5x8Glyph(character);
        ASSERT_TRUE(glyph);
        EXPECT_TRUE(seen.insert(*glyph).second) << "looks like another character";
        int lit = 0;
        for (const std::uint8_t row : *glyph) {
            EXPECT_LE(row, 0x1F);
            lit += std::popcount(row);
        }
        EXPECT_EQ(lit == 0, ch == ' ');
        EXPECT_EQ((*glyph)[7] != 0, descenders.find(ch) != std::string::npos)
            << "only descenders and the underscore reach the bottom row";
        // Capitals and digits fill the height from the top row to the baseline.
        if ((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')) {
            EXPECT_NE((*glyph)[0], 0);
            EXPECT_NE((*glyph)[6], 0);
        }
        // Lower case without ascenders stays below the capitals' top two rows.
        if (std::string("acegmnopqrsuvwxyz").find(ch) != std::string::npos) {
            EXPECT_EQ((*glyph)[0] | (*glyph)[1], 0);
        }
    }
    for (const char32_t outside : {U'\0', U'\x1F', U'\x7F', U'\u00E9', U'\U0001F600'}) {
        EXPECT_FALSE(font5x8Glyph(outside));
    }
}

TEST(Font5x8, AsASetOfCells) {
    const PatternSet set = font5x8Set();
    ASSERT_EQ(set.size(), 95u);
    EXPECT_EQ(set.desc(), *DisplayDescription::grid(5, 8));
    EXPECT_EQ(set.get(0)->name, "blank");
    EXPECT_EQ(set.get(94)->name, "~");
    const auto found = set.findCharacter("g");
    ASSERT_TRUE(found);
    EXPECT_EQ(set.get(*found)->name, "g");
    const FontGlyph g = *font5x8Glyph(U'g');
    const std::vector<std::uint64_t> rows(g.begin(), g.end());
    EXPECT_EQ(set.get(*found)->pattern.values(), rows);
    EXPECT_EQ(set.findCharacter(" "), 0u);
}

}  // namespace
}  // namespace quorvane
