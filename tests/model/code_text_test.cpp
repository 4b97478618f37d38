/*
 * Checks the source text generated for display patterns, sets of patterns and frame delays in C,
 * Arduino C, Python, MicroPython, Rust and assembler. Most tests build a table whose entries call
 * a generator and hold the exact text it must return, then a loop compares the two, so spaces,
 * padding and line ends count as much as the values. The first group uses two single-digit
 * displays and an 8x8 matrix; the second feeds the general functions grids, multi-digit displays
 * and values up to 64 bits wide. Name rules are tested on their own and again through the
 * generators, which replace a refused name instead of failing. The tests share constants only, so
 * they can run in any order.
 */
#include "code_text.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "description_fixtures.h"

namespace quorvane {
namespace {

// Values for this digit are written in an 8-bit type, so 0x15B loses its ninth bit and comes out
// as 0x5B.
const DisplayDescription& D1 = DisplayDescription::sevenSegmentDigit();
// This digit has 15 value bits in a 16-bit type. The cut follows the 15 bits and the padding
// follows the type: 0xFFFF becomes 0x7FFF, printed as 32767, while 0x2D00 in binary still fills 16
// places.
const DisplayDescription& D2 = DisplayDescription::fifteenElementDigit();
// The eight values mix 0x18, which needs leading zeros in binary (00011000) but none in decimal
// (24), with 0xFF, which fills the byte.
constexpr MatrixNumbers kArrow = {0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18};

// The braces fill the style by position, so the order language, notation, progmem has to match the
// fields of CodeStyle. Leaving progmem off means no PROGMEM in the output; setting it for Python
// changes nothing in the expected text.
constexpr CodeStyle style(CodeLanguage language, Notation notation, bool progmem = false) {
    return {language, notation, progmem};
}

TEST(CodeText, OnePattern) {
    using L = CodeLanguage;
    using N = Notation;
    // The code field is filled by calling the generator inside the initialiser, so the whole table
    // is generated before the first comparison is made.
    struct Case {
        std::string code;
        std::string expected;
    };
    // Hexadecimal and binary are padded to the type's width, decimal is not: 0x2D00 gives
    // 0b0010110100000000 but plain 11520. Arduino's B literals stop at 8 bits, so a 16-bit binary
    // request switches to hexadecimal and says so in a comment line; asking for hexadecimal
    // directly gives no such line. Rust constants are put in upper case. The replacement for a
    // refused matrix name is "matrix", not the "matrix_rows" that defaultCodeName returns.
    const Case cases[] = {
        {digitCode(style(L::C, N::Hex), "seven_segment", D1, 0x5B),
         "const uint8_t seven_segment = 0x5B;\n"},
        {digitCode(style(L::C, N::Hex, true), "seg", D1, 0x5B),
         "const uint8_t seg PROGMEM = 0x5B;\n"},
        {digitCode(style(L::C, N::Bin), "fifteen_segment", D2, 0x2D00),
         "const uint16_t fifteen_segment = 0b0010110100000000;\n"},
        {digitCode(style(L::C, N::Dec), "s", D2, 0xFFFF), "const uint16_t s = 32767;\n"},
        {digitCode(style(L::ArduinoC, N::Bin), "seven_segment", D1, 0x5B),
         "const uint8_t seven_segment = B01011011;\n"},
        {digitCode(style(L::ArduinoC, N::Bin), "fifteen_segment", D2, 0x2D00),
         "// Hexadecimal: Arduino B literals hold only 8 bits.\n"
         "const uint16_t fifteen_segment = 0x2D00;\n"},
        {digitCode(style(L::ArduinoC, N::Hex), "fifteen_segment", D2, 0x2D00),
         "const uint16_t fifteen_segment = 0x2D00;\n"},
        {digitCode(style(L::Python, N::Bin, true), "seven_segment", D1, 0x5B),
         "seven_segment = 0b01011011\n"},
        {digitCode(style(L::MicroPython, N::Hex), "fifteen_segment", D2, 0x2D00),
         "fifteen_segment = 0x2D00\n"},
        {digitCode(style(L::Rust, N::Hex), "seven_segment", D1, 0x5B),
         "const SEVEN_SEGMENT: u8 = 0x5B;\n"},
        {digitCode(style(L::Rust, N::Bin), "Fifteen_Segment", D2, 0x2D00),
         "const FIFTEEN_SEGMENT: u16 = 0b0010110100000000;\n"},
        {digitCode(style(L::Assembler, N::Hex), "seven_segment", D1, 0x5B),
         "seven_segment:\n    .byte 0x5B\n"},
        {digitCode(style(L::Assembler, N::Dec), "fifteen_segment", D2, 0x2D00),
         "fifteen_segment:\n    .hword 11520\n"},

        {matrixCode(style(L::C, N::Hex, true), "arrow", kArrow),
         "const uint8_t arrow[8] PROGMEM = {0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18};\n"},
        {matrixCode(style(L::ArduinoC, N::Bin), "arrow", kArrow),
         "const uint8_t arrow[8] = {B00011000, B00111100, B01111110, B11111111, B00011000, "
         "B00011000, B00011000, B00011000};\n"},
        {matrixCode(style(L::Python, N::Dec), "matrix_rows", kArrow),
         "matrix_rows = [24, 60, 126, 255, 24, 24, 24, 24]\n"},
        {matrixCode(style(L::MicroPython, N::Hex), "matrix_rows", kArrow),
         "matrix_rows = bytes((0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18))\n"},
        {matrixCode(style(L::Rust, N::Hex), "matrix_rows", kArrow),
         "const MATRIX_ROWS: [u8; 8] = [0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18];\n"},
        {matrixCode(style(L::Assembler, N::Bin), "arrow", kArrow),
         "arrow:\n    .byte 0b00011000, 0b00111100, 0b01111110, 0b11111111, 0b00011000, "
         "0b00011000, 0b00011000, 0b00011000\n"},

        // A name the language refuses falls back to a generic one; numbers are cut to the
        // digit's width.
        {digitCode(style(L::C, N::Hex), "int", D1, 0x15B), "const uint8_t seven_segment = 0x5B;\n"},
        {digitCode(style(L::Python, N::Hex), "", D2, 1), "fifteen_segment = 0x0001\n"},
        {matrixCode(style(L::Python, N::Hex), "for", MatrixNumbers{}),
         "matrix = [0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00]\n"},
    };
    // EXPECT_EQ does not stop the test, so one run reports each entry that differs, and the
    // printed text shows which one it was.
    for (const Case& c : cases) {
        EXPECT_EQ(c.code, c.expected);
    }
}

TEST(CodeText, Sets) {
    using L = CodeLanguage;
    using N = Notation;
    // The two values differ in decimal length, 63 and 6, which shows that decimal columns are not
    // aligned in the output.
    const std::vector<DigitCodeEntry> digits = {{"0", 0x3F}, {"1", 0x06}};
    const std::vector<DigitCodeEntry> wide = {{"x", 0x2D00}};
    // The second frame has an empty name, so its line must end right after the comma, with no
    // comment marker left behind.
    const std::vector<MatrixCodeEntry> frames = {{"arrow", kArrow}, {"", MatrixNumbers{}}};
    const std::string zeros = "0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00";
    const std::string arrow = "0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18";
    struct Case {
        std::string code;
        std::string expected;
    };
    // Each entry goes on its own line, with its name as a comment in the language's own syntax.
    // MicroPython uses bytes while values fit in 8 bits; wider ones need array with type code 'H',
    // and the import line comes along even when the set is empty. C cannot declare an empty array,
    // so it gets a comment instead of a declaration, while Rust writes a length of 0. The name
    // "3d" begins with a digit and gives way to the generic font name, which Rust then puts in
    // upper case.
    const Case cases[] = {
        {digitSetCode(style(L::C, N::Hex), "font", D1, digits),
         "const uint8_t font[2] = {\n    0x3F,  // 0\n    0x06,  // 1\n};\n"},
        {digitSetCode(style(L::ArduinoC, N::Bin, true), "font", D1, digits),
         "const uint8_t font[2] PROGMEM = {\n    B00111111,  // 0\n    B00000110,  // 1\n};\n"},
        {digitSetCode(style(L::ArduinoC, N::Bin), "font", D2, wide),
         "// Hexadecimal: Arduino B literals hold only 8 bits.\n"
         "const uint16_t font[1] = {\n    0x2D00,  // x\n};\n"},
        {digitSetCode(style(L::Python, N::Dec), "font", D1, digits),
         "font = [\n    63,  # 0\n    6,  # 1\n]\n"},
        {digitSetCode(style(L::MicroPython, N::Hex), "font", D1, digits),
         "font = bytes((\n    0x3F,  # 0\n    0x06,  # 1\n))\n"},
        {digitSetCode(style(L::MicroPython, N::Hex), "font", D2, wide),
         "from array import array\nfont = array('H', (\n    0x2D00,  # x\n))\n"},
        {digitSetCode(style(L::Rust, N::Hex), "font", D2, wide),
         "const FONT: [u16; 1] = [\n    0x2D00,  // x\n];\n"},
        {digitSetCode(style(L::Assembler, N::Hex), "font", D1, digits),
         "font:\n    .byte 0x3F  /* 0 */\n    .byte 0x06  /* 1 */\n"},
        {digitSetCode(style(L::Assembler, N::Hex), "font", D2, wide),
         "font:\n    .hword 0x2D00  /* x */\n"},

        {matrixSetCode(style(L::C, N::Hex), "frames", frames),
         "const uint8_t frames[2][8] = {\n    {" + arrow + "},  // arrow\n    {" + zeros +
             "},\n};\n"},
        {matrixSetCode(style(L::Python, N::Hex), "frames", frames),
         "frames = [\n    [" + arrow + "],  # arrow\n    [" + zeros + "],\n]\n"},
        {matrixSetCode(style(L::MicroPython, N::Hex), "frames", frames),
         "frames = (\n    bytes((" + arrow + ")),  # arrow\n    bytes((" + zeros + ")),\n)\n"},
        {matrixSetCode(style(L::Rust, N::Hex), "frames", frames),
         "const FRAMES: [[u8; 8]; 2] = [\n    [" + arrow + "],  // arrow\n    [" + zeros +
             "],\n];\n"},
        {matrixSetCode(style(L::Assembler, N::Hex), "frames", frames),
         "frames:\n    .byte " + arrow + "  /* arrow */\n    .byte " + zeros + "\n"},

        // Empty sets.
        {digitSetCode(style(L::C, N::Hex), "font", D1, {}),
         "// font: the set is empty, and C has no empty arrays.\n"},
        {digitSetCode(style(L::Python, N::Hex), "font", D1, {}), "font = []\n"},
        {digitSetCode(style(L::MicroPython, N::Hex), "font", D1, {}), "font = bytes(())\n"},
        {digitSetCode(style(L::MicroPython, N::Hex), "font", D2, {}),
         "from array import array\nfont = array('H', ())\n"},
        {digitSetCode(style(L::Rust, N::Hex), "font", D1, {}), "const FONT: [u8; 0] = [];\n"},
        {digitSetCode(style(L::Assembler, N::Hex), "font", D1, {}), "font:\n"},
        {matrixSetCode(style(L::MicroPython, N::Hex), "frames", {}), "frames = ()\n"},
        {matrixSetCode(style(L::Rust, N::Hex), "frames", {}), "const FRAMES: [[u8; 8]; 0] = [];\n"},

        {digitSetCode(style(L::Rust, N::Hex), "3d", D1, {}),
         "const SEVEN_SEGMENT_FONT: [u8; 0] = [];\n"},
        {matrixSetCode(style(L::Python, N::Hex), "", {}), "matrix_frames = []\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.code, c.expected);
    }
}

// An entry's name cannot end its comment, start a line of code or hide text.
TEST(CodeText, EntryNamesAreSafeInComments) {
    using L = CodeLanguage;
    struct Case {
        CodeLanguage language;
        std::string name;
        std::string comment;  // what follows the value and its comma on the entry's line
    };
    const Case cases[] = {
        {L::Assembler, "a*/b", "  /* a* /b */"},
        {L::Assembler, "*/*/", "  /* * /* / */"},
        {L::C, "evil\nint x;", "  // evil int x;"},
        {L::C, "evil\r\n#define X", "  // evil  #define X"},
        {L::C, "tail\\", "  // tail"},
        {L::C, "tail\\ \\ ", "  // tail"},
        {L::C, "q?\?/", "  // q??"},
        {L::Rust, "tail\\", "  // tail\\"},
        {L::Python, "a\rb", "  # a b"},
        {L::Python, "\xff\xfe", "  # ??"},
        {L::Rust,
         "ab\xe2\x80\xae"
         "cd",
         "  // ab?cd"},  // U+202E
        {L::Python,
         "line\xe2\x80\xa8"
         "sep",
         "  # line sep"},  // U+2028
        {L::Python, "\xc3\xa9t\xc3\xa9", "  # \xc3\xa9t\xc3\xa9"},
        {L::C, "\xed\xa0\x80", "  // ???"},  // a UTF-16 surrogate is not UTF-8
        {L::C, "   ", ""},
        {L::C, "", ""},
    };
    for (const Case& c : cases) {
        // A single entry with value 1 keeps the expected line short, so what varies between cases
        // is the comment and the language's syntax.
        const std::vector<DigitCodeEntry> entries = {{c.name, 1}};
        const std::string code =
            digitSetCode(style(c.language, Notation::Dec), "font", D1, entries);
        // Assembler puts a directive before each value and no comma after it; the other languages
        // tested here write the value followed by a comma.
        const std::string value = c.language == L::Assembler ? "    .byte 1" : "    1,";
        // The closing newline matters: it proves that nothing follows the comment, and for an
        // empty comment that the line ends straight after the value.
        const std::string line = value + c.comment + "\n";
        // Searching for the line, instead of comparing the whole text, leaves out the declaration
        // around it, which differs by language. On failure the full generated text is printed.
        EXPECT_NE(code.find(line), std::string::npos) << code;
    }
}

TEST(CodeText, NameChecks) {
    using L = CodeLanguage;
    struct Case {
        CodeLanguage language;
        std::string name;
        bool valid;
    };
    // C refuses C++ keywords as well, so "class" and "xor_eq" fail, as do names C reserves, such
    // as "__x" and "_X". The Arduino core defines B constants of up to eight binary digits, so
    // "B101" is taken there but free in plain C, and the nine digits of "B111111110" are free in
    // both. Rust accepts "fn" because the name is written as FN, which is no keyword. Python
    // keywords are case-sensitive: "None" is refused and "none" is not. Only ASCII letters count,
    // so an accented letter is refused.
    const Case cases[] = {
        {L::C, "seven_segment", true},
        {L::C, "_x", true},
        {L::C, "B101", true},
        {L::C, "int", false},
        {L::C, "class", false},
        {L::C, "xor_eq", false},
        {L::C, "__x", false},
        {L::C, "_X", false},
        {L::C, "uint8_t", false},
        {L::ArduinoC, "PROGMEM", false},
        {L::ArduinoC, "B101", false},
        {L::ArduinoC, "B11111111", false},
        {L::ArduinoC, "B111111110", true},
        {L::C, "3x", false},
        {L::C, "a-b", false},
        {L::C, "a b", false},
        {L::C, "", false},
        {L::C, "\xc3\xa9", false},
        {L::Python, "None", false},
        {L::Python, "class", false},
        {L::Python, "int", true},
        {L::Python, "none", true},
        {L::MicroPython, "lambda", false},
        {L::Rust, "fn", true},
        {L::Rust, "_", false},
        {L::Rust, "_a", true},
        {L::Assembler, "int", true},
        {L::Assembler, "a.b", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isValidCodeName(c.language, c.name), c.valid)
            << languageName(c.language) << " " << c.name << ": " << nameProblem(c.language, c.name);
        // The two functions must agree: the problem text is empty exactly when the name is valid,
        // so a caller may use either one as the test.
        EXPECT_EQ(nameProblem(c.language, c.name).empty(), c.valid);
    }
    // The wording is compared in full here, once for a keyword and once for a malformed name, so
    // changing either message means changing these lines too.
    EXPECT_EQ(nameProblem(L::C, "int"), "'int' is a keyword in C/C++.");
    EXPECT_EQ(nameProblem(L::Python, "3x"),
              "'3x' is not a name: use letters, digits and _, and begin with a letter or _.");
    // Rust changes the case of the name; C keeps it exactly as given, including the capital M.
    EXPECT_EQ(codeName(L::Rust, "matrix_rows"), "MATRIX_ROWS");
    EXPECT_EQ(codeName(L::C, "Matrix_rows"), "Matrix_rows");
}

TEST(CodeText, DefaultNamesAndLanguages) {
    EXPECT_EQ(defaultCodeName(D1), "seven_segment");
    EXPECT_EQ(defaultCodeName(D2), "fifteen_segment");
    // The 8x8 matrix has names without a size, unlike other grids, whose names carry it, as in
    // matrix_32x8_rows.
    EXPECT_EQ(defaultCodeName(DisplayDescription::matrix8x8()), "matrix_rows");
    EXPECT_EQ(defaultCodeName(DisplayDescription::matrix8x8(), MatrixLines::Columns),
              "matrix_columns");
    EXPECT_EQ(defaultSetCodeName(D1), "seven_segment_font");
    EXPECT_EQ(defaultSetCodeName(DisplayDescription::matrix8x8(), MatrixLines::Columns),
              "matrix_column_frames");
    // A default name has to be usable whatever language is chosen, so each one is checked against
    // the whole list of languages, for rows and columns alike.
    for (const CodeLanguage language : kCodeLanguages) {
        for (const DisplayDescription& display : {D1, D2, DisplayDescription::matrix8x8()}) {
            for (const MatrixLines lines : {MatrixLines::Rows, MatrixLines::Columns}) {
                EXPECT_TRUE(isValidCodeName(language, defaultCodeName(display, lines)));
                EXPECT_TRUE(isValidCodeName(language, defaultSetCodeName(display, lines)));
            }
        }
        // The key must lead back to the same language. A new language added to the list is covered
        // by this loop without further changes here.
        EXPECT_EQ(languageFromKey(languageKey(language)), language);
        EXPECT_FALSE(languageName(language).empty());
    }
    // An unknown or empty key gives an empty result, not a default language. Upper-case "C" is not
    // a key.
    EXPECT_FALSE(languageFromKey("C"));
    EXPECT_FALSE(languageFromKey(""));
    EXPECT_TRUE(supportsProgmem(CodeLanguage::ArduinoC));
    EXPECT_FALSE(supportsProgmem(CodeLanguage::Rust));
}

}  // namespace
}  // namespace quorvane

namespace quorvane {
namespace {

using test::kFourDigitSeven;
using test::kGrid32x8;
using test::kGrid5x8;
using test::kGrid64x64;
using test::kOneDigitFourteen;
using test::kSixteenDigitSixteen;

// A generated text and the text it must be.
struct CodeCase {
    std::string code;
    std::string expected;
};

// Taking a span lets tables of different lengths share one loop. A failure is reported at the
// comparison below, not in the calling test, so the printed texts are what identify the entry.
void expectCodes(std::span<const CodeCase> cases) {
    for (const CodeCase& c : cases) {
        EXPECT_EQ(c.code, c.expected);
    }
}

// Patterns of descriptions the window never had: the type follows the widest value, the
// array the number of values the wiring gives, and every value is cut to its width.
TEST(CodeText, PatternsOfAnyDescription) {
    using L = CodeLanguage;
    using N = Notation;
    const std::vector<std::uint64_t> clock = {0x3F, 0x06, 0x5B, 0x4F};
    // The last value has 33 bits, one more than a row of the 32-wide grid holds, so it must come
    // out as 0xFFFFFFFF.
    const std::vector<std::uint64_t> banner = {0x80000001, 0, 0, 0, 0, 0, 0, 0x1FFFFFFFF};
    // Rows here are 5 bits wide inside an 8-bit type. 0x3F has six bits set and is cut to 0x1F, so
    // the cut goes by the grid's width and not by the type.
    const std::vector<std::uint64_t> narrow = {0x3F, 0x11, 0, 0, 0, 0, 0, 0x1F};
    // Seventeen set bits fill the sixteen-segment digit exactly, giving 131071 in decimal. The 1 x
    // 1 grid below takes the same input and keeps a single bit, so it prints 1.
    const std::vector<std::uint64_t> word = {0x1FFFF};
    const std::vector<std::uint64_t> columns(32, 0x81);
    const std::string bannerHex =
        "0x80000001, 0x00000000, 0x00000000, 0x00000000, 0x00000000, "
        "0x00000000, 0x00000000, 0xFFFFFFFF";
    // The first value stands alone and the loop adds the other 31 with their separators, which
    // gives 32 values and no trailing comma.
    const std::string columnsHex = [] {
        std::string out = "0x81";
        for (int k = 1; k < 32; ++k) {
            out += ", 0x81";
        }
        return out;
    }();
    // The same values go through several languages to show the type each picks: 32-bit rows become
    // uint32_t, u32, type code 'I' or .4byte. An empty input is not an error; the missing values
    // are written as zeros, one for a single digit and eight for the 5x8 grid. The generic name
    // for a refused grid name is matrix_5x8, without the direction that defaultCodeName adds.
    const CodeCase cases[] = {
        {patternCode(style(L::C, N::Hex, true), "clock", kFourDigitSeven, clock),
         "const uint8_t clock[4] PROGMEM = {0x3F, 0x06, 0x5B, 0x4F};\n"},
        {patternCode(style(L::ArduinoC, N::Bin), "clock", kFourDigitSeven, clock),
         "const uint8_t clock[4] = {B00111111, B00000110, B01011011, B01001111};\n"},
        {patternCode(style(L::MicroPython, N::Hex), "clock", kFourDigitSeven, clock),
         "clock = bytes((0x3F, 0x06, 0x5B, 0x4F))\n"},
        {patternCode(style(L::Assembler, N::Dec), "clock", kFourDigitSeven, clock),
         "clock:\n    .byte 63, 6, 91, 79\n"},

        {patternCode(style(L::C, N::Hex), "banner", kGrid32x8, banner),
         "const uint32_t banner[8] = {" + bannerHex + "};\n"},
        {patternCode(style(L::ArduinoC, N::Bin), "banner", kGrid32x8, banner),
         "// Hexadecimal: Arduino B literals hold only 8 bits.\n"
         "const uint32_t banner[8] = {" +
             bannerHex + "};\n"},
        {patternCode(style(L::Rust, N::Hex), "banner", kGrid32x8, banner),
         "const BANNER: [u32; 8] = [" + bannerHex + "];\n"},
        {patternCode(style(L::MicroPython, N::Hex), "banner", kGrid32x8, banner),
         "from array import array\nbanner = array('I', (" + bannerHex + "))\n"},
        {patternCode(style(L::Python, N::Hex), "banner", kGrid32x8, banner),
         "banner = [" + bannerHex + "]\n"},
        {patternCode(style(L::Assembler, N::Hex), "banner", kGrid32x8, banner),
         "banner:\n    .4byte " + bannerHex + "\n"},
        // Column values of the same grid: 32 numbers of 8 bits.
        {patternCode(style(L::C, N::Hex), "banner", kGrid32x8, columns, MatrixLines::Columns),
         "const uint8_t banner[32] = {" + columnsHex + "};\n"},

        {patternCode(style(L::C, N::Bin), "narrow", kGrid5x8, narrow),
         "const uint8_t narrow[8] = {0b00011111, 0b00010001, 0b00000000, 0b00000000, "
         "0b00000000, 0b00000000, 0b00000000, 0b00011111};\n"},

        // One value: a scalar, 17 bits in a 32-bit type.
        {patternCode(style(L::C, N::Hex), "letter",
                     *DisplayDescription::segments(SegmentSet::Sixteen), word),
         "const uint32_t letter = 0x0001FFFF;\n"},
        {patternCode(style(L::Rust, N::Dec), "letter",
                     *DisplayDescription::segments(SegmentSet::Sixteen), word),
         "const LETTER: u32 = 131071;\n"},
        {patternCode(style(L::Assembler, N::Hex), "letter",
                     *DisplayDescription::segments(SegmentSet::Sixteen), word),
         "letter:\n    .4byte 0x0001FFFF\n"},
        {patternCode(style(L::MicroPython, N::Hex), "letter", kOneDigitFourteen, {}),
         "letter = 0x0000\n"},
        // A 1 x 1 grid has one value too.
        {patternCode(style(L::Python, N::Bin), "dot", *DisplayDescription::grid(1, 1), word),
         "dot = 0b00000001\n"},
        // Refused names fall back to the description's generic name.
        {patternCode(style(L::Python, N::Hex), "for", kGrid5x8, {}),
         "matrix_5x8 = [0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00]\n"},
        {patternCode(style(L::C, N::Hex), "int", kFourDigitSeven, clock),
         "const uint8_t seven_segment_4_digit[4] = {0x3F, 0x06, 0x5B, 0x4F};\n"},
    };
    expectCodes(cases);

    // 64-bit values: C needs the u suffix on a decimal above INT64_MAX; Python does not.
    const std::vector<std::uint64_t> lit(64, ~std::uint64_t{0});
    // The list of 64 numbers is too long to spell out, so the start and the end are checked. Both
    // carry the suffix, which shows it is not given to the first value alone.
    const std::string c = patternCode(style(L::C, N::Dec), "wall", kGrid64x64, lit);
    EXPECT_TRUE(c.starts_with("const uint64_t wall[64] = {18446744073709551615u, ")) << c;
    EXPECT_TRUE(c.ends_with(", 18446744073709551615u};\n")) << c;
    const std::string python = patternCode(style(L::Python, N::Dec), "wall", kGrid64x64, lit);
    // Searching for a bare 'u' works because neither the name "wall" nor the rest of the Python
    // text contains that letter.
    EXPECT_EQ(python.find('u'), std::string::npos);
    // Small values in the same 64-bit type stay without a suffix, so it depends on the value and
    // not on the type.
    EXPECT_TRUE(patternCode(style(L::C, N::Dec), "w", kGrid64x64, std::vector<std::uint64_t>(64, 1))
                    .find("{1, 1, ") != std::string::npos);
    EXPECT_TRUE(patternCode(style(L::Rust, N::Hex), "wall", kGrid64x64, lit)
                    .starts_with("const WALL: [u64; 64] = [0xFFFFFFFFFFFFFFFF, "));
    EXPECT_TRUE(patternCode(style(L::Assembler, N::Hex), "wall", kGrid64x64, lit)
                    .starts_with("wall:\n    .quad 0xFFFFFFFFFFFFFFFF, "));
    EXPECT_TRUE(
        patternCode(style(L::MicroPython, N::Hex), "wall", kGrid64x64, lit)
            .starts_with("from array import array\nwall = array('Q', (0xFFFFFFFFFFFFFFFF, "));
}

TEST(CodeText, SetsOfAnyDescription) {
    using L = CodeLanguage;
    using N = Notation;
    // The second entry has neither a name nor values. It must still take a full row of four zeros,
    // because the declared size counts it.
    const std::vector<CodeEntry> words = {{"1234", {0x06, 0x5B, 0x4F, 0x66}}, {"", {}}};
    const std::vector<CodeEntry> frames = {{"edge", {0x80000001, 0, 0, 0, 0, 0, 0, 0}}};
    const std::string edge =
        "0x80000001, 0x00000000, 0x00000000, 0x00000000, 0x00000000, "
        "0x00000000, 0x00000000, 0x00000000";
    const std::vector<CodeEntry> letters = {{"x", {0x2D00}}};
    // With several values per entry the output is nested, and sizes are written as entries first,
    // then values: words[2][4]. MicroPython wraps the rows in a tuple and needs the import only
    // when they are wider than 8 bits. With one value per entry the nesting disappears, and
    // padding still follows the type: 0x2D00 is written as 0x00002D00 for the sixteen-segment
    // digit. An empty name falls back to the generic one even in the comment that C gets for an
    // empty set.
    const CodeCase cases[] = {
        {setCode(style(L::C, N::Hex), "words", kFourDigitSeven, words),
         "const uint8_t words[2][4] = {\n    {0x06, 0x5B, 0x4F, 0x66},  // 1234\n"
         "    {0x00, 0x00, 0x00, 0x00},\n};\n"},
        {setCode(style(L::Rust, N::Hex), "words", kFourDigitSeven, words),
         "const WORDS: [[u8; 4]; 2] = [\n    [0x06, 0x5B, 0x4F, 0x66],  // 1234\n"
         "    [0x00, 0x00, 0x00, 0x00],\n];\n"},
        {setCode(style(L::MicroPython, N::Hex), "words", kFourDigitSeven, words),
         "words = (\n    bytes((0x06, 0x5B, 0x4F, 0x66)),  # 1234\n"
         "    bytes((0x00, 0x00, 0x00, 0x00)),\n)\n"},
        {setCode(style(L::MicroPython, N::Hex), "frames", kGrid32x8, frames),
         "from array import array\nframes = (\n    array('I', (" + edge + ")),  # edge\n)\n"},
        {setCode(style(L::C, N::Hex, true), "frames", kGrid32x8, frames),
         "const uint32_t frames[1][8] PROGMEM = {\n    {" + edge + "},  // edge\n};\n"},
        {setCode(style(L::Assembler, N::Hex), "frames", kGrid32x8, frames),
         "frames:\n    .4byte " + edge + "  /* edge */\n"},
        {setCode(style(L::Python, N::Hex), "frames", kGrid32x8, frames),
         "frames = [\n    [" + edge + "],  # edge\n]\n"},
        // One value per entry: written like a digit set.
        {setCode(style(L::Rust, N::Hex), "font", kOneDigitFourteen, letters),
         "const FONT: [u16; 1] = [\n    0x2D00,  // x\n];\n"},
        {setCode(style(L::MicroPython, N::Hex), "font",
                 *DisplayDescription::segments(SegmentSet::Sixteen), letters),
         "from array import array\nfont = array('I', (\n    0x00002D00,  # x\n))\n"},
        // Empty sets.
        {setCode(style(L::C, N::Hex), "", kSixteenDigitSixteen, {}),
         "// sixteen_segment_16_digit_frames: the set is empty, and C has no empty arrays.\n"},
        {setCode(style(L::Rust, N::Hex), "frames", kGrid64x64, {}),
         "const FRAMES: [[u64; 64]; 0] = [];\n"},
        {setCode(style(L::MicroPython, N::Hex), "frames", kGrid32x8, {}), "frames = ()\n"},
        {setCode(style(L::MicroPython, N::Hex), "font",
                 *DisplayDescription::segments(SegmentSet::Sixteen), {}),
         "from array import array\nfont = array('I', ())\n"},
    };
    expectCodes(cases);
}

TEST(CodeText, FrameDelaysBesideTheirSet) {
    using L = CodeLanguage;
    using N = Notation;
    // 65535 is the largest delay that fits in the 16-bit type, so it must pass through unchanged.
    const std::vector<DelayCodeEntry> delays = {{"one", 120}, {"two", 65535}};
    // A delay too large for 16 bits is held at the maximum and not cut like a pattern value: 70000
    // becomes 65535, where dropping the high bits would give 4464. The fallback name is chosen
    // before "_delays" is added, so "class" leads to matrix_32x8_frames_delays, and Rust puts the
    // whole result in upper case.
    const CodeCase cases[] = {
        // Decimal whatever the notation, 16 bits, named after the set's array.
        {frameDelayCode(style(L::C, N::Bin, true), "frames", kGrid32x8, delays),
         "const uint16_t frames_delays[2] PROGMEM = {\n    120,  // one\n    65535,  // two\n};\n"},
        {frameDelayCode(style(L::ArduinoC, N::Bin), "frames", kGrid32x8, delays),
         "const uint16_t frames_delays[2] = {\n    120,  // one\n    65535,  // two\n};\n"},
        {frameDelayCode(style(L::Rust, N::Hex), "frames", kGrid32x8, delays),
         "const FRAMES_DELAYS: [u16; 2] = [\n    120,  // one\n    65535,  // two\n];\n"},
        {frameDelayCode(style(L::Python, N::Hex), "frames", kGrid32x8, delays),
         "frames_delays = [\n    120,  # one\n    65535,  # two\n]\n"},
        {frameDelayCode(style(L::MicroPython, N::Hex), "frames", kGrid32x8, delays),
         "from array import array\nframes_delays = array('H', (\n    120,  # one\n"
         "    65535,  # two\n))\n"},
        {frameDelayCode(style(L::Assembler, N::Hex), "frames", kGrid32x8, delays),
         "frames_delays:\n    .hword 120  /* one */\n    .hword 65535  /* two */\n"},
        // A name the language refuses gives way to the set's generic name, as setCode does.
        {frameDelayCode(style(L::Python, N::Dec), "class", kGrid32x8, {}),
         "matrix_32x8_frames_delays = []\n"},
        {frameDelayCode(style(L::C, N::Dec), "f", kGrid32x8,
                        std::vector<DelayCodeEntry>{{"", 70000}}),
         "const uint16_t f_delays[1] = {\n    65535,\n};\n"},
    };
    expectCodes(cases);
}

TEST(CodeText, DefaultNamesOfAnyDescription) {
    struct Case {
        DisplayDescription desc;
        MatrixLines lines;
        std::string pattern;
        std::string set;
    };
    // A set is called a font when the display is a single digit, and frames when it is a grid or
    // has several digits. The direction appears in grid names only: the sixteen-digit display is
    // asked for columns and its name does not change.
    const Case cases[] = {
        {kFourDigitSeven, MatrixLines::Rows, "seven_segment_4_digit",
         "seven_segment_4_digit_frames"},
        {kSixteenDigitSixteen, MatrixLines::Columns, "sixteen_segment_16_digit",
         "sixteen_segment_16_digit_frames"},
        {kOneDigitFourteen, MatrixLines::Rows, "fourteen_segment", "fourteen_segment_font"},
        {kGrid32x8, MatrixLines::Rows, "matrix_32x8_rows", "matrix_32x8_row_frames"},
        {kGrid32x8, MatrixLines::Columns, "matrix_32x8_columns", "matrix_32x8_column_frames"},
        {kGrid64x64, MatrixLines::Rows, "matrix_64x64_rows", "matrix_64x64_row_frames"},
        {DisplayDescription::matrix8x8(), MatrixLines::Columns, "matrix_columns",
         "matrix_column_frames"},
        {DisplayDescription::fifteenElementDigit(), MatrixLines::Rows, "fifteen_segment",
         "fifteen_segment_font"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(defaultCodeName(c.desc, c.lines), c.pattern);
        EXPECT_EQ(defaultSetCodeName(c.desc, c.lines), c.set);
        // The expected strings are checked here, not fresh results, which is enough because the
        // comparisons above require the two to be equal.
        for (const CodeLanguage language : kCodeLanguages) {
            EXPECT_TRUE(isValidCodeName(language, c.pattern));
            EXPECT_TRUE(isValidCodeName(language, c.set));
        }
    }
    // The names of the wider integer types are refused too, since the generated declarations may
    // use them as types.
    EXPECT_FALSE(isValidCodeName(CodeLanguage::C, "uint32_t"));
    EXPECT_FALSE(isValidCodeName(CodeLanguage::ArduinoC, "uint64_t"));
    // The shape is the number of values, then the bits in each. A grid 32 wide and 8 high gives 8
    // rows of 32 bits, and reading it by columns swaps the two numbers.
    EXPECT_EQ(valueShape(kGrid32x8), (ValueShape{8, 32}));
    EXPECT_EQ(valueShape(kGrid32x8, MatrixLines::Columns), (ValueShape{32, 8}));
    // Digits have no rows or columns to choose between, so asking for columns still gives four
    // values of 8 bits.
    EXPECT_EQ(valueShape(kFourDigitSeven, MatrixLines::Columns), (ValueShape{4, 8}));
}

}  // namespace
}  // namespace quorvane
