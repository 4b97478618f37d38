#include "builtin_sets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "description_fixtures.h"
#include "element_names.h"
#include "segment_test_util.h"

namespace quorvane {
namespace {

// Element numbers from segment letters written the usual way: "abg" or "a b g1 g2".
template <std::size_t N>
std::uint32_t maskFromLetters(const std::array<std::string_view, N>& names, std::string letters,
                              bool spaced) {
    std::vector<std::string> words;
    if (spaced) {
        std::istringstream in(letters);
        for (std::string w; in >> w;) {
            words.push_back(w);
        }
    } else {
        for (const char ch : letters) {
            words.emplace_back(1, ch);
        }
    }
    std::uint32_t mask = 0;
    for (const std::string& w : words) {
        bool found = false;
        for (std::size_t k = 0; k < N; ++k) {
            if (names[k] == w) {
                mask |= 1u << k;
                found = true;
            }
        }
        EXPECT_TRUE(found) << "no segment " << w;
    }
    return mask;
}

const PatternEntry* entryNamed(const PatternSet& set, std::string_view name) {
    for (const PatternEntry& e : set.entries()) {
        if (e.name == name) {
            return &e;
        }
    }
    return nullptr;
}

TEST(BuiltinDigit1, LightsTheStandardSegments) {
    // The common seven-segment glyphs, as a data sheet draws them.
    const std::pair<const char*, const char*> glyphs[] = {
        {"blank", ""},   {"0", "abcdef"}, {"1", "bc"},          {"2", "abdeg"}, {"3", "abcdg"},
        {"4", "bcfg"},   {"5", "acdfg"},  {"6", "acdefg"},      {"7", "abc"},   {"8", "abcdefg"},
        {"9", "abcdfg"}, {"A", "abcefg"}, {"b", "cdefg"},       {"C", "adef"},  {"d", "bcdeg"},
        {"E", "adefg"},  {"F", "aefg"},   {"-", "g"},           {"H", "bcefg"}, {"L", "def"},
        {"P", "abefg"},  {"U", "bcdef"},  {"\xC2\xB0", "abfg"},
    };
    const PatternSet set = builtinDigit1Set();
    EXPECT_EQ(set.desc(), DisplayDescription::sevenSegmentDigit());
    EXPECT_EQ(set.size(), std::size(glyphs));
    for (const auto& [name, letters] : glyphs) {
        SCOPED_TRACE(name);
        const PatternEntry* e = entryNamed(set, name);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->pattern.digit1Mask(), maskFromLetters(kDigit1Names, letters, false));
    }
}

TEST(BuiltinDigit1, TypedCharactersFindTheirGlyph) {
    const PatternSet set = builtinDigit1Set();
    const std::pair<const char*, const char*> typed[] = {
        {"b", "b"},     {"B", "b"}, {"a", "A"},
        {"c", "C"},     {"D", "d"}, {"-", "-"},
        {" ", "blank"}, {"h", "H"}, {"\xC2\xB0", "\xC2\xB0"},
    };
    for (const auto& [key, name] : typed) {
        SCOPED_TRACE(key);
        const std::optional<std::size_t> found = set.findCharacter(key);
        ASSERT_TRUE(found);
        EXPECT_EQ(set.get(*found)->name, name);
    }
    EXPECT_FALSE(set.findCharacter("x"));
}

TEST(BuiltinDigit2, GlyphsAndCoverage) {
    const std::pair<const char*, const char*> glyphs[] = {
        {"0", "a b c d e f j k"}, {"1", "b c j"},          {"8", "a b c d e f g1 g2"},
        {"A", "a b c e f g1 g2"}, {"B", "a b c d g2 i l"}, {"K", "e f g1 j m"},
        {"M", "b c e f h j"},     {"N", "b c e f h m"},    {"T", "a i l"},
        {"V", "e f j k"},         {"X", "h j k m"},        {"Z", "a d j k"},
    };
    const PatternSet set = builtinDigit2Set();
    EXPECT_EQ(set.desc(), DisplayDescription::fifteenElementDigit());
    for (const auto& [name, letters] : glyphs) {
        SCOPED_TRACE(name);
        const PatternEntry* e = entryNamed(set, name);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->pattern.digit2Mask(), maskFromLetters(kDigit2Names, letters, true));
    }

    std::string expectedNames = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::set<std::uint16_t> masks;
    for (const char ch : expectedNames) {
        SCOPED_TRACE(std::string(1, ch));
        const PatternEntry* e = entryNamed(set, std::string(1, ch));
        ASSERT_NE(e, nullptr);
        EXPECT_FALSE(e->pattern.isBlank());
        EXPECT_FALSE(e->pattern.lit(14)) << "the point is not part of a glyph";
        EXPECT_TRUE(masks.insert(e->pattern.digit2Mask()).second) << "same as another glyph";
    }
    ASSERT_NE(entryNamed(set, "blank"), nullptr);
    EXPECT_TRUE(entryNamed(set, "blank")->pattern.isBlank());
    EXPECT_EQ(set.size(), expectedNames.size() + 1);
}

TEST(BuiltinMatrix, ReadableDigitsInsideTheGrid) {
    const PatternSet set = builtinMatrixSet();
    EXPECT_EQ(set.desc(), DisplayDescription::matrix8x8());
    ASSERT_NE(entryNamed(set, "blank"), nullptr);
    EXPECT_TRUE(entryNamed(set, "blank")->pattern.isBlank());
    std::set<std::uint64_t> seen;
    for (char digit = '0'; digit <= '9'; ++digit) {
        SCOPED_TRACE(std::string(1, digit));
        const PatternEntry* e = entryNamed(set, std::string(1, digit));
        ASSERT_NE(e, nullptr);
        EXPECT_GE(e->pattern.litCount(), 10);
        EXPECT_TRUE(seen.insert(e->pattern.packed()).second) << "same as another digit";
        // The 6 x 7 box: columns 0 and 7 and the bottom row stay dark.
        for (int k = 0; k < 8; ++k) {
            EXPECT_FALSE(e->pattern.lit(matrixElement(0, k)));
            EXPECT_FALSE(e->pattern.lit(matrixElement(7, k)));
            EXPECT_FALSE(e->pattern.lit(matrixElement(k, 7)));
        }
    }
    EXPECT_EQ(set.size(), 11u);
    // Upright, not mirrored or turned: the 1 has its foot at the bottom and its flag at the left,
    // the 7 its bar at the top.
    const Pattern one = entryNamed(set, "1")->pattern;
    EXPECT_EQ(one.matrixRows()[6], 0b01111110);
    EXPECT_TRUE(one.lit(matrixElement(2, 1)));
    EXPECT_FALSE(one.lit(matrixElement(5, 1)));
    EXPECT_EQ(entryNamed(set, "7")->pattern.matrixRows()[0], 0b01111110);
    EXPECT_EQ(entryNamed(set, "7")->pattern.matrixRows()[6], 0b00110000);
}

TEST(BuiltinSets, ByDisplayAndStoredFormRoundTrip) {
    for (const DisplayDescription& display :
         {DisplayDescription::sevenSegmentDigit(), DisplayDescription::fifteenElementDigit(),
          DisplayDescription::matrix8x8()}) {
        const PatternSet set = builtinSet(display);
        EXPECT_EQ(set.desc(), display);
        EXPECT_EQ(set.get(0)->name, "blank");
        EXPECT_EQ(decodePatternSet(encodePatternSet(set), display).set, set);
    }
}

using test::litByName;

// Fourteen and sixteen segments: the glyphs, as a reader of such a display knows them.
TEST(BuiltinSegments, FourteenAndSixteenSegmentGlyphs) {
    struct Case {
        SegmentSet set;
        std::string name;
        std::string letters;
    };
    const Case cases[] = {
        {SegmentSet::Fourteen, "blank", ""},
        {SegmentSet::Fourteen, "0", "a b c d e f k l"},  // slashed
        {SegmentSet::Fourteen, "1", "b c k"},
        {SegmentSet::Fourteen, "7", "a b c"},
        {SegmentSet::Fourteen, "A", "a b c e f g1 g2"},
        {SegmentSet::Fourteen, "M", "b c e f h k"},
        {SegmentSet::Fourteen, "T", "a j m"},
        {SegmentSet::Fourteen, "X", "h k l n"},
        {SegmentSet::Fourteen, "Z", "a d k l"},
        {SegmentSet::Sixteen, "0", "a1 a2 b c d1 d2 e f j k"},
        {SegmentSet::Sixteen, "8", "a1 a2 b c d1 d2 e f g1 g2"},
        {SegmentSet::Sixteen, "A", "a1 a2 b c e f g1 g2"},
        {SegmentSet::Sixteen, "N", "b c e f h m"},
        {SegmentSet::Sixteen, "T", "a1 a2 i l"},
        {SegmentSet::Sixteen, "X", "h j k m"},
        {SegmentSet::Sixteen, "L", "d1 d2 e f"},
    };
    for (const Case& c : cases) {
        const PatternSet set = builtinSet(*DisplayDescription::segments(c.set));
        const auto index = set.findCharacter(c.name);
        ASSERT_TRUE(index) << c.name;
        EXPECT_EQ(set.get(*index)->name, c.name);
        EXPECT_EQ(set.get(*index)->pattern.bits(), litByName(c.set, c.letters)) << c.name;
    }
    for (const SegmentSet segments : {SegmentSet::Fourteen, SegmentSet::Sixteen}) {
        const PatternSet set = builtinSet(*DisplayDescription::segments(segments));
        ASSERT_EQ(set.size(), 37u);  // blank, 0-9, A-Z
        EXPECT_EQ(set.get(36)->name, "Z");
        std::set<std::vector<std::uint64_t>> shapes;
        for (const PatternEntry& e : set.entries()) {
            shapes.insert(e.pattern.values());
            EXPECT_FALSE(e.pattern.lit(static_cast<int>(segmentNames(segments).size()) - 1))
                << "the point of " << e.name;
        }
        EXPECT_EQ(shapes.size(), set.size()) << "two glyphs look the same";
    }
}

TEST(BuiltinSets, OtherDescriptions) {
    // Several digits and grids too small for the 6 x 7 box have no built-in set.
    for (const DisplayDescription& desc : {test::kFourDigitSeven, test::kSixteenDigitSixteen,
                                           test::kGrid5x8, *DisplayDescription::grid(6, 6)}) {
        const PatternSet set = builtinSet(desc);
        EXPECT_TRUE(set.empty());
        EXPECT_EQ(set.desc(), desc);
    }
    // A one-digit seven-segment display is the window's digit.
    EXPECT_EQ(builtinSet(*DisplayDescription::segments(SegmentSet::Seven, 1)), builtinDigit1Set());

    // Larger grids: the matrix digits moved to the centre of the grid, nothing else lit.
    struct Case {
        DisplayDescription desc;
        int right;  // columns the 8 x 8 glyph moves to the right
        int down;
    };
    const Case cases[] = {
        {*DisplayDescription::grid(6, 7), -1, 0},
        {test::kGrid32x8, 12, 0},
        {test::kGrid64x64, 28, 28},
        {*DisplayDescription::grid(7, 10), -1, 1},
    };
    const PatternSet matrix = builtinMatrixSet();
    for (const Case& c : cases) {
        const PatternSet set = builtinSet(c.desc);
        ASSERT_EQ(set.size(), matrix.size());
        for (std::size_t k = 0; k < set.size(); ++k) {
            const Pattern& glyph = matrix.get(k)->pattern;
            const Pattern& moved = set.get(k)->pattern;
            EXPECT_EQ(set.get(k)->name, matrix.get(k)->name);
            EXPECT_EQ(moved.litCount(), glyph.litCount()) << set.get(k)->name;
            for (int e = 0; e < 64; ++e) {
                if (glyph.lit(e)) {
                    const int at =
                        c.desc.element(DisplayDescription::matrix8x8().columnOf(e) + c.right,
                                       DisplayDescription::matrix8x8().rowOf(e) + c.down);
                    EXPECT_TRUE(moved.lit(at)) << set.get(k)->name << " element " << e;
                }
            }
        }
    }
}

}  // namespace
}  // namespace quorvane
