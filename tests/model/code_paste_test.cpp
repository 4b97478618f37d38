#include "code_paste.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "code_text.h"
#include "description_fixtures.h"

namespace quorvane {
namespace {

using Values = std::vector<std::uint64_t>;
using Groups = std::vector<Values>;

const Values kArrow = {0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18};
const Values kBlank(8, 0);

// What firmware authors copy out of their sources, each with the values it holds.
TEST(CodePaste, RealDeclarations) {
    struct Case {
        std::string text;
        Values values;
    };
    const Case cases[] = {
        {"const uint8_t arrow[8] PROGMEM = { 0x18, /* top */ 0x3C, 0x7E, 0xFF, 0x18, 0x18, "
         "0x18, 0x18 };",
         kArrow},
        {"static const uint8_t arrow[] = {\n    0x18,  // top\n    0x3C,\n    0x7E, 0xFF,\n"
         "    0x18, 0x18, 0x18, 0x18,\n};\n",
         kArrow},
        {"byte arrow[8] = {B00011000, B00111100, B01111110, B11111111, B00011000, B00011000, "
         "B00011000, B00011000};",
         kArrow},
        {"constexpr std::array<uint8_t, 8> arrow = {0b0001'1000, 0b0011'1100, 0b0111'1110, "
         "0b1111'1111, 24, 24, 24, 24};",
         kArrow},
        {"uint8_t arrow[8]{0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18};", kArrow},
        {"arrow = [0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18]  # arrow", kArrow},
        {"arrow = bytes((0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18))", kArrow},
        {"ARROW = bytearray([24, 60, 126, 255, 24, 24, 24, 24])", kArrow},
        {"from array import array\nARROW = array('B', (0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, "
         "0x18))",
         kArrow},
        {"arrow = b'\\x18\\x3c~\\xff\\x18\\x18\\x18\\x18'", kArrow},
        {"arrow = (b'\\x18\\x3c'\n         b\"\\x7e\\xff\" b'\\x18\\x18\\x18\\x18')", kArrow},
        {"const ARROW: [u8; 8] = [0x18u8, 0x3C, 0x7E, 0xFF, 0b0001_1000, 24_u8, 0x18, 0x18];",
         kArrow},
        {"pub static ARROW: &[u8] = &[0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18];", kArrow},
        {"arrow:  ; upward arrow\n    .byte 0x18, 0x3C, 0x7E, 0xFF  ; top half\n"
         "    .byte 0x18, 0x18, 0x18, 0x18\n",
         kArrow},
        {"# arrow\n.byte 24,60,126,255 # a\n.byte 24,24,24,24", kArrow},
        {"arrow db 18h, 3Ch, 7Eh, 0FFh, 18h, 18h, 18h, 18h", kArrow},
        {"arrow: dc.b $18,$3C,$7E,$FF,%00011000,$18,$18,$18", kArrow},
        {"0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18", kArrow},
        {"{24,60,126,255,24,24,24,24}", kArrow},
        {"24 60 126 255 24 24 24 24", kArrow},
        {"0x18U, 0x3Cu, 126UL, 255ull, 0x18, 0x18, 0x18, 0x18,", kArrow},
        {"const uint8_t seven_segment = 0x5B;", {0x5B}},
        {"SEG_2 = const(0b01011011)", {0x5B}},
        {"#include <stdint.h>\n#define SEG_0 0x3F  // zero\n#define SEG_1 0x06\n", {0x3F, 0x06}},
        {"#define DIGIT(x) ((x) & 0x7F)\n#define SEG_2 91", {91}},
        // Only a directive at the start of a line is one; elsewhere '#' begins a comment.
        {"  #define SEG_0 0x3F\n# define SEG_1 0x06\n", {0x3F}},
        {"font = [0x5B,  # define h18, 1\n        0x06]", {0x5B, 0x06}},
        {"const uint8_t font[] = {0x3F, 0x06, 0x5B};\n// more later", {0x3F, 0x06, 0x5B}},
        {"const uint16_t x = 0x2D00;", {0x2D00}},
    };
    for (const Case& c : cases) {
        const PasteResult read = readPastedCode(c.text);
        ASSERT_TRUE(read.code) << c.text << "\n" << read.error;
        EXPECT_FALSE(read.code->grouped) << c.text;
        EXPECT_EQ(read.code->values, c.values) << c.text;
    }
}

TEST(CodePaste, SetsKeepTheirNesting) {
    struct Case {
        std::string text;
        Groups groups;
    };
    const Case cases[] = {
        {"const uint8_t frames[2][8] PROGMEM = {\n"
         "    {0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18},  // arrow\n"
         "    {0, 0, 0, 0, 0, 0, 0, 0},\n};",
         {kArrow, kBlank}},
        {"frames = [[24, 60, 126, 255, 24, 24, 24, 24], [0, 0, 0, 0, 0, 0, 0, 0]]",
         {kArrow, kBlank}},
        {"frames = (\n    bytes((0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18)),  # arrow\n"
         "    b'\\0\\0\\0\\0\\0\\0\\0\\0',\n)",
         {kArrow, kBlank}},
        {"const FRAMES: [[u8; 8]; 1] = [[0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18]];",
         {kArrow}},
        {"{1}, {2, 3}", {{1}, {2, 3}}},
        {"{{}, {}}", {{}, {}}},
    };
    for (const Case& c : cases) {
        const PasteResult read = readPastedCode(c.text);
        ASSERT_TRUE(read.code) << c.text << "\n" << read.error;
        EXPECT_TRUE(read.code->grouped) << c.text;
        EXPECT_EQ(read.code->groups, c.groups) << c.text;
    }
}

TEST(CodePaste, ValueForms) {
    struct Case {
        std::string text;
        std::uint64_t value;
    };
    const Case cases[] = {
        {"0x18", 24},
        {"0X1f", 31},
        {"0b00011000", 24},
        {"0B11", 3},
        {"B00011000", 24},
        {"B1", 1},
        {"0b0001'1000", 24},
        {"0b0001_1000", 24},
        {"0x_18", 24},
        {"1'000", 1000},
        {"24u", 24},
        {"24UL", 24},
        {"0x18u8", 24},
        {"24_u8", 24},
        {"7i8", 7},
        {"0o30", 24},
        {"$18", 24},
        {"%00011000", 24},
        {"18h", 24},
        {"0FFh", 255},
        {"00011000b", 24},
        {"0", 0},
        {"00", 0},
        {"07", 7},
        {"18446744073709551615", std::numeric_limits<std::uint64_t>::max()},
        {"b'\\n\\t\\\\\\'\\0\\177\\x7F '", 10},  // the first of several bytes
    };
    for (const Case& c : cases) {
        const PasteResult read = readPastedCode(c.text);
        ASSERT_TRUE(read.code) << c.text << "\n" << read.error;
        ASSERT_FALSE(read.code->values.empty()) << c.text;
        EXPECT_EQ(read.code->values[0], c.value) << c.text;
    }
    EXPECT_EQ(readPastedCode("b'\\n\\t\\\\\\'\\0\\177\\x7F \"'").code->values,
              (Values{10, 9, '\\', '\'', 0, 0x7F, 0x7F, ' ', '"'}));
}

TEST(CodePaste, WhatItCannotReadIsSaid) {
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"", "found no values"},
        {"// nothing here", "found no values"},
        {"x = ", "found no values"},
        {"{}", "found an empty list"},
        {"const uint8_t arrow[8];", "found 'const' but no '=' or '{' before the values"},
        {"{0x18, 0x3C", "found no '}' to close the '{' of line 1"},
        {"{0x18, 0x3C]", "found ']' where '}' should close the '{' of line 1"},
        {"0x18}", "found '}' without an opening bracket"},
        {"{1,,2}", "found two commas in a row"},
        {"{,1}", "found a comma before the first value"},
        {"{1, -2}", "found a negative value: '-2'"},
        {"{1.5}", "found '1.5': values must be whole numbers"},
        {"{1e3}", "found '1e3': values must be whole numbers"},
        {"{0x18zz}", "found '0x18zz', which is not a number"},
        {"{0x}", "found '0x', which is not a number"},
        {"{0b102}", "found '0b102', which is not a number"},
        {"{99999999999999999999999}", "found '99999999999999999999999', which is too large"},
        {"{010}",
         "found '010': a leading 0 means octal in C; write it without the 0 or in hexadecimal"},
        // 8 and 9 are no octal digits: C refuses them after a leading 0.
        {"{08}",
         "found '08': a leading 0 means octal in C; write it without the 0 or in hexadecimal"},
        {"{0009}",
         "found '0009': a leading 0 means octal in C; write it without the 0 or in hexadecimal"},
        {"a = {1};\nb = {2};", "line 2: found a second '=': paste one declaration at a time"},
        {"{1, foo}", "found 'foo' where a value should be"},
        {"{\n  0x18,\n  foo\n}", "line 3: found 'foo' where a value should be"},
        {"const ROW: [u8; 8] = [0; 8];", "found ';' inside a list"},
        {"{'A', 'B'}", "found the text 'A' where a value should be"},
        {"{1 2 3} <", "found '<' where a value should be"},
        {"b'\\x1'", "found a \\x escape without two hexadecimal digits in a byte string"},
        {"b'\\x18", "found a byte string without its closing quote"},
        {"b'\\q'", "found the unknown escape '\\q' in a byte string"},
        {"b'\xc3\xa9'", "found a character other than ASCII in a byte string"},
        {"{{{1}}}", "found lists nested three deep"},
        {"{1, {2}}", "found single values mixed with lists"},
        {"((((((((((1))))))))))", "found lists nested more than 8 deep"},
        {"bytes(5)", "found 'bytes(...)' without one list of values inside"},
        {"arrow = bytes", "found 'bytes' where a value should be"},
        {"x = 1, 2 = 3", "found a second '=': paste one declaration at a time"},
    };
    for (const Case& c : cases) {
        const PasteResult read = readPastedCode(c.text);
        EXPECT_FALSE(read.code) << c.text;
        EXPECT_EQ(read.error, c.error) << c.text;
    }
}

// Pasting what the code panel wrote gives back the numbers, in every language and notation.
TEST(CodePaste, ReadsTheCodeItWrites) {
    const MatrixNumbers arrow = {0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18};
    const std::vector<DigitCodeEntry> font = {{"0 */ #x", 0x3F}, {"1\\", 0x06}, {"", 0x5B}};
    const std::vector<DigitCodeEntry> wide = {{"a", 0x2D00}, {"b", 0x7FFF}};
    const std::vector<MatrixCodeEntry> frames = {{"arrow", arrow}, {"blank", {}}};
    for (const CodeLanguage language : kCodeLanguages) {
        for (const Notation notation : {Notation::Bin, Notation::Hex, Notation::Dec}) {
            const CodeStyle style{language, notation, true};
            const auto values = [](const std::string& code) {
                const PasteResult read = readPastedCode(code);
                EXPECT_TRUE(read.code) << code << "\n" << read.error;
                return read.code.value_or(PastedCode{});
            };
            EXPECT_EQ(
                values(digitCode(style, "s", DisplayDescription::sevenSegmentDigit(), 0x5B)).values,
                (Values{0x5B}));
            EXPECT_EQ(
                values(digitCode(style, "s", DisplayDescription::fifteenElementDigit(), 0x2D00))
                    .values,
                (Values{0x2D00}));
            EXPECT_EQ(values(matrixCode(style, "m", arrow)).values, kArrow);
            EXPECT_EQ(
                values(digitSetCode(style, "f", DisplayDescription::sevenSegmentDigit(), font))
                    .values,
                (Values{0x3F, 0x06, 0x5B}));
            EXPECT_EQ(
                values(digitSetCode(style, "f", DisplayDescription::fifteenElementDigit(), wide))
                    .values,
                (Values{0x2D00, 0x7FFF}));
            const PastedCode set = values(matrixSetCode(style, "f", frames));
            if (language == CodeLanguage::Assembler) {
                EXPECT_EQ(set.values, (Values{0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18, 0, 0,
                                              0, 0, 0, 0, 0, 0}));
            } else {
                EXPECT_EQ(set.groups, (Groups{kArrow, kBlank})) << languageName(language);
            }
        }
    }
}

TEST(CodePaste, FitsThePatternOrSaysWhy) {
    using U = PasteUse;
    const DisplayDescription& D1 = DisplayDescription::sevenSegmentDigit();
    const DisplayDescription& D2 = DisplayDescription::fifteenElementDigit();
    const DisplayDescription& M = DisplayDescription::matrix8x8();
    using Numbers = std::vector<std::vector<std::uint64_t>>;
    struct Case {
        std::string text;
        DisplayDescription display;
        PasteUse use;
        Numbers patterns;
        std::string error;
    };
    const std::vector<std::uint64_t> arrow = {0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18};
    const std::vector<std::uint64_t> blank(8, 0);
    const std::string arrowText = "{0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18}";
    const std::string blankText = "{0, 0, 0, 0, 0, 0, 0, 0}";
    const Case cases[] = {
        {"0x5B", D1, U::Pattern, {{0x5B}}, ""},
        {"{0x5B}", D1, U::Pattern, {{0x5B}}, ""},
        {"{{0x5B}}", D1, U::Pattern, {{0x5B}}, ""},
        {"1, 2", D1, U::Pattern, {}, "found 2 values; the seven-segment digit needs 1"},
        {"{1}, {2}",
         D1,
         U::Pattern,
         {},
         "found 2 groups of values; the seven-segment digit needs 1 value"},
        {"0x1FF",
         D1,
         U::Pattern,
         {},
         "0x1FF (511) is out of range: the seven-segment digit takes 0 to 0xFF"},
        {"0x7FFF", D2, U::Pattern, {{0x7FFF}}, ""},
        {"0x8000",
         D2,
         U::Pattern,
         {},
         "0x8000 (32768) is out of range: the fifteen-segment digit takes 0 to 0x7FFF"},
        {arrowText, M, U::Pattern, {arrow}, ""},
        {"{" + arrowText + "}", M, U::Pattern, {arrow}, ""},
        {"1, 2, 3, 4, 5, 6, 7", M, U::Pattern, {}, "found 7 values; the matrix needs 8"},
        {"5", M, U::Pattern, {}, "found 1 value; the matrix needs 8"},
        {"{" + arrowText + "," + blankText + "}",
         M,
         U::Pattern,
         {},
         "found 2 groups of values; the matrix needs 8 values"},
        {"{0, 0, 0, 256, 0, 0, 0, 0}",
         M,
         U::Pattern,
         {},
         "0x100 (256) is out of range: the matrix takes 0 to 0xFF"},
        {"{" + arrowText + "," + blankText + "}", M, U::Set, {arrow, blank}, ""},
        {"0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18, 0, 0, 0, 0, 0, 0, 0, 0",
         M,
         U::Set,
         {arrow, blank},
         ""},
        {arrowText, M, U::Set, {arrow}, ""},
        {"1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12",
         M,
         U::Set,
         {},
         "found 12 values; a matrix set needs 8 per entry"},
        {"{" + arrowText + ", {1, 2, 3, 4, 5, 6, 7}}",
         M,
         U::Set,
         {},
         "entry 2 has 7 values; each entry for the matrix needs 8"},
        {"{" + arrowText + ", {1, 2, 3, 4, 5, 6, 7, 300}}",
         M,
         U::Set,
         {},
         "entry 2: 0x12C (300) is out of range: the matrix takes 0 to 0xFF"},
        {"0x3F, 0x06", D1, U::Set, {{0x3F}, {0x06}}, ""},
        {"{{0x3F}, {0x06}}", D1, U::Set, {{0x3F}, {0x06}}, ""},
        {"{{0x3F, 0x06}}",
         D1,
         U::Set,
         {},
         "entry 1 has 2 values; each entry for the seven-segment digit needs 1"},
        {"{{}}",
         D2,
         U::Set,
         {},
         "entry 1 has 0 values; each entry for the fifteen-segment digit needs 1"},
        {"0x3F, 0x8000",
         D2,
         U::Set,
         {},
         "entry 2: 0x8000 (32768) is out of range: the fifteen-segment digit takes 0 to 0x7FFF"},
        {"{1,,2}", D1, U::Set, {}, "found two commas in a row"},
    };
    for (const Case& c : cases) {
        const PasteFit fit = fitPaste(readPastedCode(c.text), c.display, c.use);
        EXPECT_EQ(fit.fits(), c.error.empty()) << c.text;
        EXPECT_EQ(fit.error, c.error) << c.text;
        EXPECT_EQ(fit.patterns, c.patterns) << c.text;
    }
}

// Hostile input ends in a result or a message, quickly and without a crash.
TEST(CodePaste, HostileInput) {
    const std::string deep(1 << 20, '{');
    EXPECT_EQ(readPastedCode(deep).error, "found lists nested more than 8 deep");
    std::string many;
    for (int k = 0; k <= static_cast<int>(kMaxPastedValues); ++k) {
        many += "1,";
    }
    EXPECT_EQ(readPastedCode(many).error, "found more than 65536 values");
    EXPECT_EQ(readPastedCode(std::string(1 << 20, ',')).error,
              "found a comma before the first value");
    EXPECT_EQ(readPastedCode("{1, 2} /* " + std::string(1 << 20, '*')).code->values,
              (Values{1, 2}));
    EXPECT_EQ(readPastedCode(std::string("{1,\0 2}", 7)).error,
              std::string("found '?' where a value should be"));

    std::mt19937 rng(99);
    const std::string alphabet = "{}[](),;=0123456789xbBu_'\"\\-.#/*\n &$%:abyteh";
    for (int n = 0; n < 20000; ++n) {
        std::string text(rng() % 40, ' ');
        for (char& ch : text) {
            ch = alphabet[rng() % alphabet.size()];
        }
        const PasteResult read = readPastedCode(text);
        ASSERT_NE(read.code.has_value(), !read.error.empty()) << text;
    }
}

// Fitting to descriptions the window never had: counts and widths follow the description
// and the wiring's lines, and the messages name the display.
TEST(CodePaste, FitsAnyDescription) {
    using U = PasteUse;
    const std::string ones64 = [] {
        std::string out = "{0xFFFFFFFFFFFFFFFF";
        for (int k = 1; k < 64; ++k) {
            out += ", 0xFFFFFFFFFFFFFFFF";
        }
        return out + "}";
    }();
    const std::string sixteenOnes =
        "{{0x1FFFF, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}}";
    const Groups sixteenFit = {{0x1FFFF, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}};
    struct Case {
        std::string text;
        DisplayDescription desc;
        MatrixLines lines;
        PasteUse use;
        Groups patterns;
        std::string error;
    };
    const auto R = MatrixLines::Rows;
    const auto C = MatrixLines::Columns;
    const Case cases[] = {
        {"{0x3F, 0x06, 0x5B, 0x4F}",
         test::kFourDigitSeven,
         R,
         U::Pattern,
         {{0x3F, 0x06, 0x5B, 0x4F}},
         ""},
        {"1, 2, 3",
         test::kFourDigitSeven,
         R,
         U::Pattern,
         {},
         "found 3 values; the 4-digit seven-segment display needs 4"},
        {"1, 2, 3, 0x100",
         test::kFourDigitSeven,
         R,
         U::Pattern,
         {},
         "0x100 (256) is out of range: the 4-digit seven-segment display takes 0 to 0xFF"},
        {"1, 2, 3, 4, 5, 6, 7, 8",
         test::kFourDigitSeven,
         R,
         U::Set,
         {{1, 2, 3, 4}, {5, 6, 7, 8}},
         ""},
        {"{0xFFFFFFFF, 0, 0, 0, 0, 0, 0, 1}",
         test::kGrid32x8,
         R,
         U::Pattern,
         {{0xFFFFFFFF, 0, 0, 0, 0, 0, 0, 1}},
         ""},
        {"{0x100000000, 0, 0, 0, 0, 0, 0, 1}",
         test::kGrid32x8,
         R,
         U::Pattern,
         {},
         "0x100000000 (4294967296) is out of range: the 32 \u00D7 8 matrix takes 0 to "
         "0xFFFFFFFF"},
        // Columns of the same grid: 32 values of 8 bits.
        {"{0xFFFFFFFF, 0, 0, 0, 0, 0, 0, 1}",
         test::kGrid32x8,
         C,
         U::Pattern,
         {},
         "found 8 values; the 32 \u00D7 8 matrix needs 32"},
        {"{{1, 2}, {3}}",
         test::kGrid32x8,
         R,
         U::Pattern,
         {},
         "found 2 groups of values; the 32 \u00D7 8 matrix needs 8 values"},
        {"1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12",
         test::kGrid5x8,
         R,
         U::Set,
         {},
         "found 12 values; a 5 \u00D7 8 matrix set needs 8 per entry"},
        {"{{1, 2, 3, 4, 5, 6, 7, 0x20}}",
         test::kGrid5x8,
         R,
         U::Set,
         {},
         "entry 1: 0x20 (32) is out of range: the 5 \u00D7 8 matrix takes 0 to 0x1F"},
        {"1, 2, 3",
         *DisplayDescription::grid(8, 16),
         R,
         U::Set,
         {},
         "found 3 values; an 8 \u00D7 16 matrix set needs 16 per entry"},
        {sixteenOnes, test::kSixteenDigitSixteen, R, U::Set, sixteenFit, ""},
        {"{{1, 2, 3}}",
         test::kSixteenDigitSixteen,
         R,
         U::Set,
         {},
         "entry 1 has 3 values; each entry for the 16-digit sixteen-segment display needs 16"},
        {"0x20000",
         *DisplayDescription::segments(SegmentSet::Sixteen),
         R,
         U::Pattern,
         {},
         "0x20000 (131072) is out of range: the sixteen-segment digit takes 0 to 0x1FFFF"},
        {"0x1, 0x7FFF", test::kOneDigitFourteen, R, U::Set, {{0x1}, {0x7FFF}}, ""},
        {"0x1, 0x7FFF",
         test::kOneDigitFourteen,
         R,
         U::Pattern,
         {},
         "found 2 values; the fourteen-segment digit needs 1"},
        {ones64, test::kGrid64x64, R, U::Pattern, {Values(64, ~std::uint64_t{0})}, ""},
        {"{0x18, 0x3C}",
         *DisplayDescription::grid(1, 1),
         R,
         U::Pattern,
         {},
         "found 2 values; the 1 \u00D7 1 matrix needs 1"},
    };
    for (const Case& c : cases) {
        const PasteFit fit = fitPaste(readPastedCode(c.text), c.desc, c.use, c.lines);
        EXPECT_EQ(fit.error, c.error) << c.text;
        EXPECT_EQ(fit.patterns, c.patterns) << c.text;
    }
}

// What the code text writes for any description reads back as the same numbers.
TEST(CodePaste, ReadsBackCodeOfAnyDescription) {
    const std::vector<std::uint64_t> values = {0x80000001, 0, 1, 2, 3, 4, 5, 0xFFFFFFFF};
    const std::vector<CodeEntry> entries = {{"a", values}, {"b", Values(8, 7)}};
    for (const CodeLanguage language : kCodeLanguages) {
        for (const Notation notation : {Notation::Bin, Notation::Hex, Notation::Dec}) {
            const CodeStyle style{language, notation, false};
            const PasteFit one =
                fitPaste(readPastedCode(patternCode(style, "p", test::kGrid32x8, values)),
                         test::kGrid32x8, PasteUse::Pattern);
            EXPECT_EQ(one.patterns, Groups{values}) << languageName(language);
            const PasteFit set =
                fitPaste(readPastedCode(setCode(style, "s", test::kGrid32x8, entries)),
                         test::kGrid32x8, PasteUse::Set);
            EXPECT_EQ(set.patterns, (Groups{values, Values(8, 7)})) << languageName(language);
        }
    }
    const Values wall(64, ~std::uint64_t{0});
    for (const CodeLanguage language : kCodeLanguages) {
        const CodeStyle style{language, Notation::Dec, false};
        const PasteFit fit =
            fitPaste(readPastedCode(patternCode(style, "wall", test::kGrid64x64, wall)),
                     test::kGrid64x64, PasteUse::Pattern);
        EXPECT_EQ(fit.patterns, Groups{wall}) << languageName(language) << ": " << fit.error;
    }
}

}  // namespace
}  // namespace quorvane
