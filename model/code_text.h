#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "display_description.h"
#include "mask_text.h"
#include "wiring.h"

namespace quorvane {

// Source code for the numbers of a pattern or a set, ready to paste into firmware, for a display
// of any description. The numbers are the wiring's (wiring.h): one per digit, or one per grid
// row or column, each written in the smallest of 8, 16, 32 and 64 bits that holds it
// (uint8_t ... uint64_t in C, u8 ... u64 in Rust, .byte, .hword, .4byte, .quad in GNU as).
// Every text ends with a line break.
//
// A display of one value (one digit) is a scalar constant in every language; any other is an
// array of its values. Examples with the hexadecimal notation:
//   C           const uint8_t seven_segment = 0x5B;
//               const uint8_t matrix_rows[8] PROGMEM = {0x18, 0x3C, ..., 0x18};   (progmem)
//   ArduinoC    as C; the binary notation writes B01011011
//   Python      seven_segment = 0x5B               matrix_rows = [0x18, ..., 0x18]
//   MicroPython seven_segment = 0x5B               matrix_rows = bytes((0x18, ..., 0x18))
//   Rust        const SEVEN_SEGMENT: u8 = 0x5B;    const MATRIX_ROWS: [u8; 8] = [0x18, ...];
//   Assembler   seven_segment:                     (GNU as)
//                   .byte 0x5B
// MicroPython writes arrays of wider numbers as array('H', (...)) (16 bits), array('I', ...)
// (32) or array('Q', ...) (64) after "from array import array". Binary is 0b... in C, Python,
// MicroPython, Rust and GNU as. Arduino's B literals hold only 8 bits, so wider numbers in
// ArduinoC's binary notation are written in hexadecimal, with a comment line that says so. A
// decimal above INT64_MAX gets C's u suffix.
//
// A set is an array with one line per entry, each followed by its name as a comment (// in C
// and Rust, # in Python, /* */ in assembler), trailing comma included:
//   const uint8_t seven_segment_font[2] = {
//       0x3F,  // 0
//       0x06,  // 1
//   };
//   const uint8_t matrix_frames[2][8] = {
//       {0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18},  // arrow
//       ...
//   };
// Python uses a list ([...] of [...]), MicroPython bytes((...)) per digit set or matrix row
// (array('H', (...)) and the like for wider numbers) and a tuple of rows for a matrix set,
// Rust [u8; N] / [[u8; 8]; N], assembler one directive per entry. A set of a description of
// one value per pattern is written like the digit set, any other like the matrix set.
enum class CodeLanguage : std::uint8_t { C, ArduinoC, Python, MicroPython, Rust, Assembler };

inline constexpr std::array<CodeLanguage, 6> kCodeLanguages = {
    CodeLanguage::C,           CodeLanguage::ArduinoC, CodeLanguage::Python,
    CodeLanguage::MicroPython, CodeLanguage::Rust,     CodeLanguage::Assembler};

// For a language list: "C/C++", "Arduino C", "Python", "MicroPython", "Rust",
// "Assembler (GNU as)".
std::string_view languageName(CodeLanguage language);
// Stable key for the preferences file: "c", "arduino", "python", "micropython", "rust", "asm".
std::string_view languageKey(CodeLanguage language);
std::optional<CodeLanguage> languageFromKey(std::string_view key);
// PROGMEM exists in C and ArduinoC only; other languages ignore CodeStyle::progmem.
bool supportsProgmem(CodeLanguage language);

// How C writes numbers of the binary notation: 0b literals are GNU C, C23 and C++14; ISO C
// before C23 has none, so Iso writes hexadecimal with the binary digits in a comment.
enum class CDialect : std::uint8_t { Gnu, Iso };

// Stable keys for the preferences file: "gnu", "iso".
std::string_view cDialectKey(CDialect dialect);
std::optional<CDialect> cDialectFromKey(std::string_view key);

// The widest line the code panel writes an array in.
inline constexpr int kCodeLineWidth = 80;

struct CodeStyle {
    CodeLanguage language = CodeLanguage::C;
    Notation notation = Notation::Hex;
    bool progmem = false;
    // C only (Arduino C writes B literals).
    CDialect cDialect = CDialect::Gnu;
    // An array whose line would be wider than this many columns is written over several
    // lines, as many values to a line as fit; 0 keeps every array on one line.
    int lineWidth = 0;
    // The forms firmware authors write: MicroPython byte strings (b'\x18...') in the
    // hexadecimal notation and bytearray([...]) in the others instead of bytes((...)), and
    // assembler labels made global, in a read-only data section and aligned to their values,
    // so that C can link them. Off keeps the earlier texts, which other callers rely on.
    bool tidy = false;
    bool operator==(const CodeStyle&) const = default;
};

// How many numbers the wiring gives for one pattern of `desc`, and of how many bits: one per
// digit of its elements; one per grid row of `columns` bits, or with MatrixLines::Columns one
// per column of `rows` bits.
struct ValueShape {
    int count = 1;
    int bits = 8;
    int textBits() const { return textBitsFor(bits); }
    bool operator==(const ValueShape&) const = default;
};
ValueShape valueShape(const DisplayDescription& desc, MatrixLines lines = MatrixLines::Rows);

// Names that say what they hold: "seven_segment", "fifteen_segment", "matrix_rows" or
// "matrix_columns"; for sets "seven_segment_font", "fifteen_segment_font", "matrix_row_frames"
// or "matrix_column_frames". Other descriptions: "fourteen_segment", "seven_segment_4_digit"
// (sets "fourteen_segment_font", "seven_segment_4_digit_frames"), "matrix_32x8_rows" (sets
// "matrix_32x8_row_frames"). `lines` matters for grids only.
std::string defaultCodeName(const DisplayDescription& desc, MatrixLines lines = MatrixLines::Rows);
std::string defaultSetCodeName(const DisplayDescription& desc,
                               MatrixLines lines = MatrixLines::Rows);

// The longest array name, in characters: a longer one would only slow the code down.
inline constexpr std::size_t kMaxCodeNameLength = 256;

// Why `name` cannot name the array in `language`, as a sentence, or empty when it can. A name
// is an ASCII identifier of at most kMaxCodeNameLength characters (a letter or _, then letters,
// digits and _) that is not a keyword of the language; C and ArduinoC also refuse reserved names
// (__x, _X) and the words the code itself uses (uint8_t ... uint64_t, PROGMEM; Arduino's B0 ...
// B11111111), the standard type names beside it (int8_t, size_t, ...) and main; MicroPython
// refuses the built-ins its code calls (bytes, bytearray, array); assembler refuses main. Rust
// writes the name in upper case (constants are UPPER_CASE there), so no Rust keyword can clash.
std::string nameProblem(CodeLanguage language, std::string_view name);
bool isValidCodeName(CodeLanguage language, std::string_view name);
// Why names[index] cannot stand beside the other names of one text, or empty: another one is
// the same as the language writes it (Rust's upper case makes "font" and "FONT" one name).
std::string nameClash(CodeLanguage language, std::span<const std::string> names, std::size_t index);
// The name as the code writes it: upper case in Rust, as given elsewhere.
std::string codeName(CodeLanguage language, std::string_view name);

// The code of one pattern: valueShape(desc, lines).count numbers (missing ones are 0, extra
// ones left out), each cut to the shape's bits. A name that isValidCodeName refuses is
// replaced by a generic one ("seven_segment", "fifteen_segment", "matrix", "matrix_32x8"), so
// that the text is always valid code.
std::string patternCode(const CodeStyle& style, std::string_view name,
                        const DisplayDescription& desc, std::span<const std::uint64_t> numbers,
                        MatrixLines lines = MatrixLines::Rows);
// The same for the window's displays.
std::string digitCode(const CodeStyle& style, std::string_view name,
                      const DisplayDescription& digit, std::uint32_t number);
std::string matrixCode(const CodeStyle& style, std::string_view name, const MatrixNumbers& numbers);

struct CodeEntry {
    std::string name;                    // written as a comment; may be empty
    std::vector<std::uint64_t> numbers;  // as patternCode takes them
};
struct DigitCodeEntry {
    std::string name;  // written as a comment; may be empty
    std::uint32_t number = 0;
};
struct MatrixCodeEntry {
    std::string name;
    MatrixNumbers numbers{};
};

// The code of a set, one entry per line (invalid names as above, the generic ones ending in
// "_font" or "_frames"). An entry's name is made safe for the comment: invalid UTF-8 and
// characters that would end the comment, hide code or split the line (line breaks and other
// controls, "*/", a trailing backslash, bidirectional controls) are replaced or removed.
// An empty set gives an empty array where the language has one; C and ArduinoC, which have
// no empty arrays, get a comment line saying the set is empty.
std::string setCode(const CodeStyle& style, std::string_view name, const DisplayDescription& desc,
                    std::span<const CodeEntry> entries, MatrixLines lines = MatrixLines::Rows);
std::string digitSetCode(const CodeStyle& style, std::string_view name,
                         const DisplayDescription& digit, std::span<const DigitCodeEntry> entries);

// How long each frame of a set is shown, as a second array beside the set's: one number of
// milliseconds per entry, in the entries' order, written in decimal whatever the notation, as
// uint16_t (u16 in Rust, .hword in GNU as, array('H') in MicroPython), each line commented
// with the entry's name. `name` and `desc` are those given to setCode for the set, and the
// array is named after the set's array with "_delays" appended ("frames_delays",
// FRAMES_DELAYS in Rust).
struct DelayCodeEntry {
    std::string name;
    int delayMs = 0;  // cut to 0-65535
};
std::string frameDelayCode(const CodeStyle& style, std::string_view name,
                           const DisplayDescription& desc, std::span<const DelayCodeEntry> entries);
std::string matrixSetCode(const CodeStyle& style, std::string_view name,
                          std::span<const MatrixCodeEntry> entries);

// The texts of several declarations as one: the empty ones left out, a blank line between the
// others, and the imports and includes that begin any of them ("from array import array",
// "#include ...") once each at the top.
std::string joinedCode(std::span<const std::string> parts);

}  // namespace quorvane
