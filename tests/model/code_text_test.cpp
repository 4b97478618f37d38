#include "code_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvane {
namespace {

constexpr auto D1 = DisplayKind::Digit1;
constexpr auto D2 = DisplayKind::Digit2;
constexpr MatrixNumbers kArrow = {0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18};

constexpr CodeStyle style(CodeLanguage language, Notation notation, bool progmem = false) {
    return {language, notation, progmem};
}

TEST(CodeText, OnePattern) {
    using L = CodeLanguage;
    using N = Notation;
    struct Case {
        std::string code;
        std::string expected;
    };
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
    for (const Case& c : cases) {
        EXPECT_EQ(c.code, c.expected);
    }
}

TEST(CodeText, Sets) {
    using L = CodeLanguage;
    using N = Notation;
    const std::vector<DigitCodeEntry> digits = {{"0", 0x3F}, {"1", 0x06}};
    const std::vector<DigitCodeEntry> wide = {{"x", 0x2D00}};
    const std::vector<MatrixCodeEntry> frames = {{"arrow", kArrow}, {"", MatrixNumbers{}}};
    const std::string zeros = "0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00";
    const std::string arrow = "0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18";
    struct Case {
        std::string code;
        std::string expected;
    };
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
        const std::vector<DigitCodeEntry> entries = {{c.name, 1}};
        const std::string code =
            digitSetCode(style(c.language, Notation::Dec), "font", D1, entries);
        const std::string value = c.language == L::Assembler ? "    .byte 1" : "    1,";
        const std::string line = value + c.comment + "\n";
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
        EXPECT_EQ(nameProblem(c.language, c.name).empty(), c.valid);
    }
    EXPECT_EQ(nameProblem(L::C, "int"), "'int' is a keyword in C/C++.");
    EXPECT_EQ(nameProblem(L::Python, "3x"),
              "'3x' is not a name: use letters, digits and _, and begin with a letter or _.");
    EXPECT_EQ(codeName(L::Rust, "matrix_rows"), "MATRIX_ROWS");
    EXPECT_EQ(codeName(L::C, "Matrix_rows"), "Matrix_rows");
}

TEST(CodeText, DefaultNamesAndLanguages) {
    EXPECT_EQ(defaultCodeName(D1), "seven_segment");
    EXPECT_EQ(defaultCodeName(D2), "fifteen_segment");
    EXPECT_EQ(defaultCodeName(DisplayKind::Matrix), "matrix_rows");
    EXPECT_EQ(defaultCodeName(DisplayKind::Matrix, MatrixLines::Columns), "matrix_columns");
    EXPECT_EQ(defaultSetCodeName(D1), "seven_segment_font");
    EXPECT_EQ(defaultSetCodeName(DisplayKind::Matrix, MatrixLines::Columns),
              "matrix_column_frames");
    for (const CodeLanguage language : kCodeLanguages) {
        for (const DisplayKind display : {D1, D2, DisplayKind::Matrix}) {
            for (const MatrixLines lines : {MatrixLines::Rows, MatrixLines::Columns}) {
                EXPECT_TRUE(isValidCodeName(language, defaultCodeName(display, lines)));
                EXPECT_TRUE(isValidCodeName(language, defaultSetCodeName(display, lines)));
            }
        }
        EXPECT_EQ(languageFromKey(languageKey(language)), language);
        EXPECT_FALSE(languageName(language).empty());
    }
    EXPECT_FALSE(languageFromKey("C"));
    EXPECT_FALSE(languageFromKey(""));
    EXPECT_TRUE(supportsProgmem(CodeLanguage::ArduinoC));
    EXPECT_FALSE(supportsProgmem(CodeLanguage::Rust));
}

}  // namespace
}  // namespace quorvane
