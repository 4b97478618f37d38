#include "character_list.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

TEST(CharacterList, PrintableAsciiIsTheNinetyFiveFromSpaceToTilde) {
    const std::vector<char32_t> ascii = printableAscii();
    ASSERT_EQ(ascii.size(), 95u);
    EXPECT_EQ(ascii.front(), U' ');
    EXPECT_EQ(ascii.back(), U'~');
}

TEST(CharacterList, RangesSkipSurrogatesAndStopAtTheLastCodePoint) {
    EXPECT_EQ(characterRange(U'a', U'c'), (std::vector<char32_t>{U'a', U'b', U'c'}));
    EXPECT_TRUE(characterRange(U'c', U'a').empty());
    EXPECT_EQ(characterRange(0xD7FF, 0xE000), (std::vector<char32_t>{0xD7FF, 0xE000}));
    EXPECT_EQ(characterRange(0x10FFFE, 0xFFFFFFFF), (std::vector<char32_t>{0x10FFFE, 0x10FFFF}));
}

struct TypedCase {
    const char* text;
    std::vector<char32_t> characters;
    bool refused;
};

class TypedList : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedList, Characters) {
    const CharacterList list = charactersFromText(GetParam().text);
    EXPECT_EQ(list.characters, GetParam().characters);
    EXPECT_EQ(!list.error.empty(), GetParam().refused) << list.error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TypedList,
    ::testing::Values(
        TypedCase{"0123", {U'0', U'1', U'2', U'3'}, false}, TypedCase{"abba", {U'a', U'b'}, false},
        TypedCase{"a b", {U'a', U' ', U'b'}, false}, TypedCase{"A\tB\r\n", {U'A', U'B'}, false},
        TypedCase{"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", {0xE9, 0x20AC, 0x1F600}, false},
        TypedCase{"ab\xC3", {}, true}, TypedCase{"\xED\xA0\x80", {}, true}, TypedCase{"", {}, true},
        TypedCase{"\n\t", {}, true}));

TEST(CharacterList, GlyphNames) {
    EXPECT_EQ(glyphEntryName(U'A'), "A");
    EXPECT_EQ(glyphEntryName(U' '), "blank");
    EXPECT_EQ(glyphEntryName(U'|'), "|");
    EXPECT_EQ(glyphEntryName(0xE9), "\xC3\xA9");
    EXPECT_EQ(glyphEntryName(0x1F600), "\xF0\x9F\x98\x80");
    EXPECT_EQ(glyphEntryName(0xA0), "\xC2\xA0");  // no ASCII whitespace, so it names itself
    EXPECT_EQ(glyphEntryName(U'\t'), "");
    EXPECT_EQ(glyphEntryName(0x85), "");
    EXPECT_EQ(glyphEntryName(0xD800), "");
}

}  // namespace
}  // namespace quorvane
