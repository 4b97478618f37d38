#include "utf8.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace quorvane {
namespace {

TEST(DecodeUtf8, ReadsOneSequenceAndStepsPastIt) {
    struct Case {
        std::string_view text;
        std::optional<char32_t> codePoint;
        std::size_t next;  // where `at` ends, from 0
    };
    const Case cases[] = {
        {"A", U'A', 1},
        {"\x7F", U'\x7F', 1},
        {"\xC2\xA0x", U'\u00A0', 2},
        {"\xE2\x82\xAC", U'\u20AC', 3},
        {"\xEF\xBF\xBF", U'\uFFFF', 3},
        {"\xF0\x9F\x98\x80", U'\U0001F600', 4},
        {"\xF4\x8F\xBF\xBF", U'\U0010FFFF', 4},
        // Every refusal steps over the first byte alone, so that a caller reads on after it.
        {"\x80", std::nullopt, 1},              // a continuation byte first
        {"\xFF\x41", std::nullopt, 1},          // no UTF-8 lead byte
        {"\xC0\xAF", std::nullopt, 1},          // overlong '/'
        {"\xE0\x80\xAF", std::nullopt, 1},      // overlong '/' in three bytes
        {"\xF0\x82\x82\xAC", std::nullopt, 1},  // overlong U+20AC in four bytes
        {"\xED\xA0\x80", std::nullopt, 1},      // a surrogate
        {"\xF4\x90\x80\x80", std::nullopt, 1},  // above U+10FFFF
        {"\xE2\x82", std::nullopt, 1},          // cut off at the end
        {"\xE2\x82\x41", std::nullopt, 1},      // cut off by an ASCII byte
    };
    for (const Case& c : cases) {
        std::size_t at = 0;
        EXPECT_EQ(decodeUtf8(c.text, at), c.codePoint) << testing::PrintToString(c.text);
        EXPECT_EQ(at, c.next) << testing::PrintToString(c.text);
    }
    // From the middle of a text, and not past its end.
    const std::string_view text = "a\xC3\xA9";
    std::size_t at = 1;
    EXPECT_EQ(decodeUtf8(text.substr(0, 2), at), std::nullopt);
    EXPECT_EQ(at, 2u);
    at = 1;
    EXPECT_EQ(decodeUtf8(text, at), U'\u00E9');
    EXPECT_EQ(at, 3u);
}

}  // namespace
}  // namespace quorvane
