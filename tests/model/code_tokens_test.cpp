#include "code_tokens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvane {
namespace {

// "kind:text" per token, joined by spaces; lines are ASCII here except where said.
std::string tokensOf(CodeLanguage language, std::u16string_view line, bool& inComment) {
    std::string out;
    for (const CodeToken& token : codeTokens(language, line, inComment)) {
        const char* kind = token.kind == CodeTokenKind::Keyword  ? "K"
                           : token.kind == CodeTokenKind::Number ? "N"
                           : token.kind == CodeTokenKind::String ? "S"
                                                                 : "C";
        std::string text;
        for (const char16_t c : line.substr(token.start, token.length)) {
            text += c < 0x80 ? static_cast<char>(c) : '?';
        }
        out += out.empty() ? "" : " ";
        out.append(kind).append(":").append(text);
    }
    return out;
}

TEST(CodeTokens, LinesOfEveryLanguage) {
    using L = CodeLanguage;
    struct Case {
        L language;
        std::u16string line;
        std::string expected;
    };
    const Case cases[] = {
        {L::C, u"const uint8_t seven_segment PROGMEM = 0x5B;",
         "K:const K:uint8_t K:PROGMEM N:0x5B"},
        {L::C, u"    {0x18, 0b0011'1100, 60u},  // arrow */",
         "N:0x18 N:0b0011'1100 N:60u C:// arrow */"},
        {L::C, u"x1 = seven2 + 'a' + \"b\\\"c\"", "S:'a' S:\"b\\\"c\""},
        {L::C, u"B0101 = 1;", "N:1"},
        {L::ArduinoC, u"B0101, B11111111, B111111111, Bx, B", "N:B0101 N:B11111111"},
        {L::Python, u"from array import array", "K:from K:array K:import K:array"},
        {L::Python, u"x = array('H', (0x2D00,  # X's", "K:array S:'H' N:0x2D00 C:# X's"},
        {L::MicroPython, u"s = bytes((0b0001_1000, '#'))  # c",
         "K:bytes N:0b0001_1000 S:'#' C:# c"},
        {L::Python, u"x = 'unclosed # not a comment", "S:'unclosed # not a comment"},
        {L::Rust, u"const ARROW: [u8; 8] = [0x18, 24u8];", "K:const K:u8 N:8 N:0x18 N:24u8"},
        {L::Rust, u"    0x3F,  // 0", "N:0x3F C:// 0"},
        {L::Assembler, u"seven_segment:", ""},
        {L::Assembler, u"    .hword 0x2D00  /* X */ 1", "K:.hword N:0x2D00 C:/* X */ N:1"},
        {L::Assembler, u"  # a note 0x1", "C:# a note 0x1"},
        {L::Assembler, u"@ arm", "C:@ arm"},
        {L::Assembler, u"; avr", "C:; avr"},
        // Anything outside ASCII is plain text; positions are UTF-16 units.
        {L::C, u"\u00E9\u00E9 = 0x1; // \u00E9", "N:0x1 C:// ?"},
        {L::C, u"\U0001F600 0x2", "N:0x2"},
    };
    for (const Case& c : cases) {
        bool inComment = false;
        EXPECT_EQ(tokensOf(c.language, c.line, inComment), c.expected)
            << languageName(c.language) << ": " << std::string(c.line.begin(), c.line.end());
        EXPECT_FALSE(inComment);
    }
}

TEST(CodeTokens, PositionsCountUtf16Units) {
    bool inComment = false;
    const std::vector<CodeToken> tokens = codeTokens(CodeLanguage::C, u"\U0001F600 0x2", inComment);
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(tokens[0], (CodeToken{CodeTokenKind::Number, 3, 3}));
}

TEST(CodeTokens, BlockCommentsSpanLines) {
    struct Case {
        CodeLanguage language;
        std::vector<std::u16string> lines;
        std::vector<std::string> expected;
        std::vector<bool> insideAfter;
    };
    const Case cases[] = {
        {CodeLanguage::C,
         {u"0x1 /* starts", u"const still 0x2", u"ends */ 0x3 /**/ 4"},
         {"N:0x1 C:/* starts", "C:const still 0x2", "C:ends */ N:0x3 C:/**/ N:4"},
         {true, true, false}},
        {CodeLanguage::Assembler,
         {u".byte 1 /* a", u"# inside, not a line comment */ .byte 2"},
         {"K:.byte N:1 C:/* a", "C:# inside, not a line comment */ K:.byte N:2"},
         {true, false}},
        // Python has no block comments: a state carried over from elsewhere is dropped.
        {CodeLanguage::Python, {u"x = 1 /* 2"}, {"N:1 N:2"}, {false}},
    };
    for (const Case& c : cases) {
        bool inComment = c.language == CodeLanguage::Python;
        for (std::size_t k = 0; k < c.lines.size(); ++k) {
            EXPECT_EQ(tokensOf(c.language, c.lines[k], inComment), c.expected[k]) << k;
            EXPECT_EQ(inComment, c.insideAfter[k]) << k;
        }
    }
}

TEST(CodeTokens, EveryLineGivesOrderedTokensInsideIt) {
    // Hostile lines: quotes and comment openers at the end, lone surrogates, escapes.
    const std::u16string lines[] = {
        u"'",      u"\"\\", u"/", u"/*",    u"*/",
        u"0",      u"0'",   u"B", u"\\'\\", std::u16string(1, u'\xD800'),
        u"a'b'c'", u"#"};
    for (const CodeLanguage language : kCodeLanguages) {
        for (const std::u16string& line : lines) {
            for (const bool inside : {false, true}) {
                bool inComment = inside;
                std::size_t end = 0;
                for (const CodeToken& token : codeTokens(language, line, inComment)) {
                    EXPECT_GE(token.start, end);
                    EXPECT_GE(token.length, 1u);
                    EXPECT_LE(token.start + token.length, line.size());
                    end = token.start + token.length;
                }
            }
        }
    }
}

}  // namespace
}  // namespace quorvane
