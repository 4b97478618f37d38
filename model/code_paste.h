#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "display_description.h"
#include "wiring.h"

namespace quorvane {

// Reads the numbers out of what a firmware author copies from source code: a whole
// declaration or just its values, in C/C++, Arduino C, Python, MicroPython, Rust or assembler.
//
// - Everything up to the first '=' outside brackets is the declaration and is skipped
//   ("const uint8_t arrow[8] PROGMEM =", "const ARROW: [u8; 8] =", "arrow ="); without '=', a
//   text that begins with a word other than a directive or label is skipped up to its first
//   '{' (C++ "uint8_t arrow[8]{...}"). Two '=' are refused (two declarations).
// - Values: 0x hexadecimal, 0b binary, 0o octal, decimal, Arduino B00111100, assembler $18,
//   %00011000, 18h, 00011000b; separators ' (C++14) and _ (Rust, Python); suffixes u, l, ul,
//   ull (C) and u8 ... i64, usize, isize (Rust). A decimal with a leading 0 is refused when C
//   would read it as a different (octal) number. Negative and fractional values are refused.
// - Lists: {...}, [...], (...) or none, separated by commas and/or blanks, trailing comma
//   allowed; Python bytes((...)), bytearray(...), array('B', ...), tuple(...), list(...),
//   MicroPython const(...); Python/Rust byte strings b'\x18<' (adjacent ones join); Rust &[...].
// - Comments: //, /* */, # and @ to the end of the line, and ; outside brackets to the end of
//   the line (an assembler comment, or the end of a C statement).
// - Assembler: labels ("arrow:") and directives (.byte, .hword, db, ...) separate values.
//
// Every input gives a result or a message in linear time; at most kMaxPastedValues values.
inline constexpr std::size_t kMaxPastedValues = 65536;

// Where a piece of the pasted text lies: byte offsets [begin, end) and the lines it spans.
struct PasteSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t line = 1;
    std::size_t endLine = 1;
};

// A comment between the values (paste_names.h reads entry names from them).
struct PasteComment {
    std::string text;  // without the comment's markers
    PasteSpan span;
    bool block = false;  // /* ... */
};

struct PastedCode {
    // True when the values were nested one level ({{...}, {...}}): one group per entry.
    bool grouped = false;
    std::vector<std::uint64_t> values;               // when !grouped
    std::vector<std::vector<std::uint64_t>> groups;  // when grouped
    // Where each value (or group) stands, and the brackets around them all, if any.
    std::vector<PasteSpan> spans;
    std::optional<PasteSpan> list;
    // The comments after the declaration, in the order of the text.
    std::vector<PasteComment> comments;
};

struct PasteResult {
    std::optional<PastedCode> code;
    // When nothing could be read: what was found, as a sentence fragment for the status line,
    // with the line number for a text of several lines ("line 3: found 'foo' where a value
    // should be").
    std::string error;
};

PasteResult readPastedCode(std::string_view text);

// What the pasted values are for: one pattern of the display, or the entries of its set.
enum class PasteUse : std::uint8_t { Pattern, Set };

struct PasteFit {
    // The numbers of each pattern, in the display's wiring (1 per digit pattern, 8 per matrix
    // pattern; valueShape(desc, lines).count for any description); exactly one pattern for
    // PasteUse::Pattern. Empty when it does not fit.
    std::vector<std::vector<std::uint64_t>> patterns;
    // Why it does not fit, or empty: "found 7 values; the matrix needs 8", "0x1FF (511) is out
    // of range: the seven-segment digit takes 0 to 0xFF", "entry 2 has 3 values; ...".
    std::string error;
    bool fits() const { return error.empty(); }
};

// Pattern: a display takes the values its wiring gives (valueShape in code_text.h: one per
// digit, or one per grid row or, with MatrixLines::Columns, column), flat or as one group; a
// digit takes one value, the matrix eight. Set: one value per entry (a flat list, or groups of
// one) for a display of one value; else one group per entry, or a flat list of a multiple of
// the values per pattern. Values must fit the wiring's value width (8 bits for the
// seven-segment digit and the matrix, 15 for the fifteen-segment digit, 32 for a 32 x 8
// grid's rows); nothing is cut. Messages name the display: "found 7 values; the matrix needs
// 8", "found 3 values; the 4-digit seven-segment display needs 4".
PasteFit fitPaste(const PasteResult& read, const DisplayDescription& desc, PasteUse use,
                  MatrixLines lines = MatrixLines::Rows);

}  // namespace quorvane
