#include "text_on_display.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "description_fixtures.h"
#include "font_5x8.h"
#include "segment_glyphs.h"
#include "wiring.h"

namespace quorvane {
namespace {

TEST(TextOnDisplay, FourDigitsShow1234InEitherDigitOrder) {
    const DisplayDescription& desc = test::kFourDigitSeven;
    const TextPattern shown =
        segmentTextPattern(desc, segmentCharacterSet(SegmentSet::Seven), "1234");
    EXPECT_EQ(shown.message, "");
    EXPECT_EQ(wiredNumbers(desc, shown.pattern.bits(), builtInWiring(desc)),
              (std::vector<std::uint64_t>{0x06, 0x5B, 0x4F, 0x66}));
    const SegmentWiring rightFirst = SegmentWiring().withDigitOrder(DigitOrder::RightFirst);
    EXPECT_EQ(wiredNumbers(desc, shown.pattern.bits(), rightFirst),
              (std::vector<std::uint64_t>{0x66, 0x4F, 0x5B, 0x06}));
}

TEST(TextOnDisplay, PointsColonsAndWhatDoesNotFit) {
    struct Case {
        std::string text;
        bool colon;
        std::vector<std::uint64_t> digits;  // seven-segment masks, left digit first
        std::string message;
    };
    const Case cases[] = {
        {"12.5", false, {0x06, 0xDB, 0x6D, 0x00}, ""},
        {".5", false, {0x80, 0x6D, 0x00, 0x00}, ""},
        {"8..8", false, {0xFF, 0x80, 0x7F, 0x00}, ""},
        {"12:34", true, {0x06, 0xDB, 0x4F, 0x66}, ""},
        {"1:234",
         true,
         {0x06, 0x00, 0x5B, 0x4F},
         "Not in the character set: :. The text needs "
         "5 digits; the display has 4."},
        {"12:34",
         false,
         {0x06, 0x5B, 0x00, 0x4F},
         "Not in the character set: :. The text needs "
         "5 digits; the display has 4."},
        {"StOP", false, {0x6D, 0x78, 0x5C, 0x73}, ""},
        {"Hx", false, {0x76, 0x00, 0x00, 0x00}, "Not in the character set: x."},
        {"HELLO", false, {0x76, 0x79, 0x38, 0x38}, "The text needs 5 digits; the display has 4."},
        {"1234.", false, {0x06, 0x5B, 0x4F, 0xE6}, ""},
        {"12345.", false, {0x06, 0x5B, 0x4F, 0x66}, "The text needs 6 digits; the display has 4."},
        {"W\xC3\xA9\xFF",
         false,
         {0, 0, 0, 0},
         "Not in the character set: W, U+00E9, a byte that is not UTF-8."},
        {"", false, {0, 0, 0, 0}, ""},
    };
    const PatternSet characters = segmentCharacterSet(SegmentSet::Seven);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TextPattern shown =
            segmentTextPattern(test::kFourDigitSeven, characters, c.text, c.colon);
        EXPECT_EQ(shown.pattern.values(), c.digits);
        EXPECT_EQ(shown.message, c.message);
    }
}

TEST(TextOnDisplay, AlphanumericDigitsAndWrongSets) {
    const DisplayDescription desc = *DisplayDescription::segments(SegmentSet::Sixteen, 3);
    const PatternSet characters = segmentCharacterSet(SegmentSet::Sixteen);
    const TextPattern shown = segmentTextPattern(desc, characters, "Ok.");
    EXPECT_EQ(shown.message, "");
    const auto glyph = [&](const char* name) {
        return characters.get(*characters.findCharacter(name))->pattern.values()[0];
    };
    const std::uint64_t point = 1u << 16;
    EXPECT_EQ(shown.pattern.values(),
              (std::vector<std::uint64_t>{glyph("O"), glyph("k") | point, 0}));
    EXPECT_NE(glyph("k"), glyph("K"));

    // A set of another segment set, or of several digits, shows nothing and says so.
    for (const PatternSet& wrong :
         {segmentCharacterSet(SegmentSet::Fourteen),
          PatternSet(*DisplayDescription::segments(SegmentSet::Sixteen, 3))}) {
        const TextPattern refused = segmentTextPattern(desc, wrong, "Ok");
        EXPECT_TRUE(refused.pattern.isBlank());
        EXPECT_FALSE(refused.message.empty());
    }
    EXPECT_FALSE(segmentTextPattern(test::kGrid32x8, characters, "Ok").message.empty());
}

// The grid's rows as '#' and '.'.
std::vector<std::string> art(const Pattern& pattern) {
    const DisplayDescription& desc = pattern.desc();
    std::vector<std::string> rows(static_cast<std::size_t>(desc.rows()),
                                  std::string(static_cast<std::size_t>(desc.columns()), '.'));
    for (int e = 0; e < desc.elementCount(); ++e) {
        if (pattern.lit(e)) {
            rows[static_cast<std::size_t>(desc.rowOf(e))]
                [static_cast<std::size_t>(desc.columnOf(e))] = '#';
        }
    }
    return rows;
}

TEST(TextOnDisplay, GridTextInTheFont) {
    const TextFrames text = gridTextFrames(*DisplayDescription::grid(13, 8), "Hi");
    ASSERT_EQ(text.frames.size(), 1u);
    EXPECT_EQ(text.message, "");
    const std::vector<std::string> expected = {
        "#...#...#....",  //
        "#...#........",  //
        "#...#..##....",  //
        "#####...#....",  //
        "#...#...#....",  //
        "#...#...#....",  //
        "#...#..###...",  //
        ".............",
    };
    EXPECT_EQ(art(text.frames[0]), expected);

    // Moved down by two rows on a taller grid; on a shorter one the bottom is cut off.
    const TextFrames lower =
        gridTextFrames(*DisplayDescription::grid(13, 12), "Hi", ScrollMode::Through, 2);
    std::vector<std::string> moved(12, ".............");
    std::copy(expected.begin(), expected.end(), moved.begin() + 2);
    EXPECT_EQ(art(lower.frames.at(0)), moved);
    const TextFrames cut = gridTextFrames(*DisplayDescription::grid(13, 4), "Hi");
    EXPECT_EQ(art(cut.frames.at(0)),
              std::vector<std::string>(expected.begin(), expected.begin() + 4));

    const TextFrames unknown = gridTextFrames(*DisplayDescription::grid(13, 8), "\xC3\xA9i");
    EXPECT_EQ(unknown.message, "Not in the font: U+00E9.");
    EXPECT_EQ(art(unknown.frames.at(0))[6], ".......###...")
        << "the unknown character keeps its place";
    EXPECT_FALSE(gridTextFrames(test::kFourDigitSeven, "Hi").message.empty());
}

TEST(TextOnDisplay, LongTextsScrollAColumnAFrame) {
    const DisplayDescription wide = *DisplayDescription::grid(17, 8);  // "ABC" exactly
    const DisplayDescription desc = DisplayDescription::matrix8x8();
    const Pattern whole = gridTextFrames(wide, "ABC").frames.at(0);
    // Text column `c` of the whole text, as '#'/'.' from the top.
    const auto column = [&](int c) {
        std::string out;
        for (const std::string& row : art(whole)) {
            out += (c >= 0 && c < 17) ? row[static_cast<std::size_t>(c)] : '.';
        }
        return out;
    };
    const auto frameColumn = [](const Pattern& frame, int x) {
        std::string out;
        for (const std::string& row : art(frame)) {
            out += row[static_cast<std::size_t>(x)];
        }
        return out;
    };
    struct Case {
        ScrollMode mode;
        int frames;
        int firstOffset;  // text column in grid column 0 of the first frame
    };
    for (const Case& c : {Case{ScrollMode::Within, 10, 0}, Case{ScrollMode::Through, 24, -7}}) {
        const TextFrames scroll = gridTextFrames(desc, "ABC", c.mode);
        ASSERT_EQ(scroll.frames.size(), static_cast<std::size_t>(c.frames));
        EXPECT_EQ(scroll.message, "");
        for (int f = 0; f < c.frames; ++f) {
            for (int x = 0; x < 8; ++x) {
                ASSERT_EQ(frameColumn(scroll.frames[f], x), column(c.firstOffset + f + x))
                    << "frame " << f << " column " << x;
            }
        }
    }
    const TextFrames longText = gridTextFrames(desc, std::string(100, 'W'));
    EXPECT_EQ(longText.frames.size(), kMaxScrollFrames);
    EXPECT_EQ(longText.message, "The scroll takes 606 frames; the first 256 are made.");
    const TextFrames empty = gridTextFrames(desc, "");
    ASSERT_EQ(empty.frames.size(), 1u);
    EXPECT_TRUE(empty.frames[0].isBlank());
}

TEST(TextOnDisplay, OneCharacterPerCell) {
    const DisplayDescription three = *DisplayDescription::grid(15, 8);
    const TextPattern shown = cellTextPattern(three, "g!");
    EXPECT_EQ(shown.message, "");
    std::vector<std::uint64_t> expected(8, 0);
    const FontGlyph g = *font5x8Glyph(U'g');
    const FontGlyph bang = *font5x8Glyph(U'!');
    for (int row = 0; row < 8; ++row) {
        expected[row] = (std::uint64_t{g[row]} << 10) | (std::uint64_t{bang[row]} << 5);
    }
    EXPECT_EQ(shown.pattern.values(), expected);
    // 5 x 7 cells lose the descender row; a longer text says what is left out.
    const TextPattern dark = cellTextPattern(three, "gggg", true);
    EXPECT_EQ(dark.pattern.value(7), 0u);
    EXPECT_EQ(dark.pattern.value(6), (std::uint64_t{g[6]} * 0x421));
    EXPECT_EQ(dark.message, "The text needs 4 cells; the display has 3.");
    EXPECT_FALSE(cellTextPattern(DisplayDescription::matrix8x8(), "g").message.empty());
}

}  // namespace
}  // namespace quorvane
