#include "character_cells.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvane {
namespace {

const DisplayDescription kCell = *DisplayDescription::grid(5, 8);

// A character from its rows, top first: '#' lit.
Pattern drawn(const std::vector<std::string>& rows) {
    Pattern pattern(kCell);
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 5; ++column) {
            if (rows[row][column] == '#') {
                pattern.set(kCell.element(column, row));
            }
        }
    }
    return pattern;
}

struct Character {
    std::string name;
    std::vector<std::string> rows;
    std::vector<std::uint8_t> bytes;  // as a data sheet writes them
};

const std::vector<Character>& characters() {
    static const std::vector<Character> all = {
        {"heart",
         {".....", ".#.#.", "#####", "#####", ".###.", "..#..", ".....", "....."},
         {0x00, 0x0A, 0x1F, 0x1F, 0x0E, 0x04, 0x00, 0x00}},
        {"bell",
         {"..#..", ".###.", ".###.", ".###.", "#####", ".....", "..#..", "....."},
         {0x04, 0x0E, 0x0E, 0x0E, 0x1F, 0x00, 0x04, 0x00}},
        {"left edge",
         {"#....", "#....", "#....", "#....", "#....", "#....", "#....", "#...."},
         {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10}},
        {"right edge",
         {"....#", "....#", "....#", "....#", "....#", "....#", "....#", "....#"},
         {0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01}},
        {"full",
         {"#####", "#####", "#####", "#####", "#####", "#####", "#####", "#####"},
         {0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F}},
        {"empty",
         {".....", ".....", ".....", ".....", ".....", ".....", ".....", "....."},
         {0, 0, 0, 0, 0, 0, 0, 0}},
        {"underline",
         {".....", ".....", ".....", ".....", ".....", ".....", ".....", "#####"},
         {0, 0, 0, 0, 0, 0, 0, 0x1F}},
        {"check",
         {".....", "....#", "...##", "#.##.", "###..", ".#...", ".....", "....."},
         {0x00, 0x01, 0x03, 0x16, 0x1C, 0x08, 0x00, 0x00}},
    };
    return all;
}

PatternSet setOf(std::size_t count) {
    PatternSet set(kCell);
    for (std::size_t k = 0; k < count; ++k) {
        const Character& c = characters()[k % characters().size()];
        set.add(drawn(c.rows), c.name);
    }
    return set;
}

TEST(CharacterCells, EightCharactersAreTheSixtyFourBytesOfTheCharacterRam) {
    const CgramResult cgram = cgramBytes(setOf(8));
    ASSERT_TRUE(cgram) << cgram.error;
    std::vector<std::uint8_t> expected;
    for (const Character& c : characters()) {
        expected.insert(expected.end(), c.bytes.begin(), c.bytes.end());
    }
    EXPECT_EQ(cgram.bytes, expected);

    // 5 x 7 characters: the cursor row of every character is 0.
    const CgramResult dark = cgramBytes(setOf(8), true);
    ASSERT_EQ(dark.bytes.size(), 64u);
    for (std::size_t k = 0; k < 64; ++k) {
        EXPECT_EQ(dark.bytes[k], k % 8 == 7 ? 0 : expected[k]) << "byte " << k;
    }
    // Fewer characters load fewer bytes.
    EXPECT_EQ(cgramBytes(setOf(3)).bytes,
              std::vector<std::uint8_t>(expected.begin(), expected.begin() + 24));
}

TEST(CharacterCells, RefusesWhatTheCharacterRamCannotHold) {
    EXPECT_NE(cgramBytes(setOf(9)).error.find("holds 8"), std::string::npos);
    EXPECT_FALSE(cgramBytes(setOf(0)));
    EXPECT_FALSE(cgramBytes(PatternSet(DisplayDescription::matrix8x8())));
    EXPECT_EQ(cgramCode({}, "chars", setOf(9)), "");
}

TEST(CharacterCells, ARowOfCellsRoundTrips) {
    const DisplayDescription three = *DisplayDescription::grid(15, 8);
    // The heart in cell 2, columns 5-9.
    BitPattern cells(three.elementCount());
    const Pattern heart = drawn(characters()[0].rows);
    for (int e = 0; e < kCell.elementCount(); ++e) {
        if (heart.lit(e)) {
            cells.set(three.element(5 + kCell.columnOf(e), kCell.rowOf(e)));
        }
    }
    std::vector<std::uint8_t> expected(24, 0);
    std::copy(characters()[0].bytes.begin(), characters()[0].bytes.end(), expected.begin() + 8);
    EXPECT_EQ(cellBytes(three, cells), expected);

    BitPattern back;
    ASSERT_TRUE(setCellBytes(three, back, expected));
    EXPECT_EQ(back, cells);
    // Bits 5-7 are not part of a row; the cursor row reads back dark when it must.
    std::vector<std::uint8_t> noisy(24, 0xE0);
    noisy[23] = 0xFF;
    ASSERT_TRUE(setCellBytes(three, back, noisy));
    EXPECT_EQ(back.count(), 5);
    ASSERT_TRUE(setCellBytes(three, back, noisy, true));
    EXPECT_EQ(back.count(), 0);

    BitPattern read;
    ASSERT_TRUE(importCells(three, read,
                            "0,0,0,0,0,0,0,0, 0x00, 0x0A, 0x1F, 0x1F, 0x0E, 0x04, "
                            "0, 0, 0,0,0,0,0,0,0,0"));
    EXPECT_EQ(read, cells);
    EXPECT_EQ(importCells(three, read, "1, 2").error, listImportError(24));
    EXPECT_EQ(read, cells);
}

TEST(CharacterCells, OnlyRowsOfFiveByEightCells) {
    for (const DisplayDescription& desc :
         {*DisplayDescription::grid(8, 8), *DisplayDescription::grid(5, 7),
          *DisplayDescription::grid(45, 8), *DisplayDescription::segments(SegmentSet::Seven, 5)}) {
        EXPECT_FALSE(isCellGrid(desc));
        EXPECT_TRUE(cellBytes(desc, BitPattern(desc.elementCount())).empty());
        BitPattern kept;
        EXPECT_FALSE(setCellBytes(desc, kept, std::vector<std::uint8_t>(8)));
        EXPECT_FALSE(importCells(desc, kept, "0"));
    }
    EXPECT_TRUE(isCellGrid(*DisplayDescription::grid(40, 8)));
    EXPECT_TRUE(cellBytes(kCell, BitPattern(39)).empty());
}

TEST(CharacterCells, CodeNamesEachCharacter) {
    const std::string code = cgramCode({}, "glyphs", setOf(8));
    EXPECT_NE(code.find("const uint8_t glyphs[8][8] = {\n"), std::string::npos) << code;
    EXPECT_NE(code.find("    {0x00, 0x0A, 0x1F, 0x1F, 0x0E, 0x04, 0x00, 0x00},  // heart\n"),
              std::string::npos)
        << code;
    EXPECT_NE(cgramCode({}, "for", setOf(1)).find("custom_characters[1][8]"), std::string::npos);

    const DisplayDescription two = *DisplayDescription::grid(10, 8);
    BitPattern full(two.elementCount());
    full.fill(true);
    const std::string cells =
        cellCode({CodeLanguage::Python, Notation::Hex, false}, "lcd", two, full, true);
    EXPECT_NE(cells.find("[0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x00],  # cell 2\n"),
              std::string::npos)
        << cells;
}

}  // namespace
}  // namespace quorvane
