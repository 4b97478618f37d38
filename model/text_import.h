#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bit_pattern.h"
#include "display_description.h"
#include "display_state.h"

namespace quorvane {

inline constexpr std::string_view kClipboardImported =
    "Bitmask successfully imported from clipboard.";
inline constexpr std::string_view kMatrixImportError =
    "ERROR - expecting an array of 8 values (separated by commas)";

// Removes spaces, rewrites the prefixes 0x/h and 0b/b (any case) at the start and after every
// comma into the markers "&h"/"&b", and turns every line ending into CR LF.
std::string CleanInputString(std::string_view text);

// Reads one value from the start of a cleaned value text: "&h" hex digits, "&b" binary digits,
// or an optional sign, decimal digits and a fraction truncated toward zero. Stops at the first
// character that does not fit; no number reads as 0; runs too long for 64 bits saturate
// (INT64_MAX, or INT64_MIN for "-"). Leading tabs, CR, LF, VT and FF are skipped, and the raw
// prefixes that cleaning rewrites (0x, h, 0b, b, any case) are recognised like the markers.
// A ' between two digits is a digit separator: "&b0011'1100" reads 60.
std::int64_t readNumber(std::string_view valueText);

// The value that ImportD1 and ImportD2 read from a raw text: readNumber(CleanInputString(text)),
// read in place without the cleaned copy.
std::int64_t readDigitValue(std::string_view text);

// The eight row values, top first, that ImportMT reads from a raw text, or nothing when it
// rejects the text (not exactly seven commas). A '{' or '[' in front of the first value and a
// '}' or ']' after the last delimit the list, so "{0x18, ..., 0x18}" reads all eight values.
std::optional<std::array<std::int64_t, kMatrixSize>> readMatrixValues(std::string_view text);

// `value` saturated to `n` bits (n <= 64): values above 2^n - 1 light all elements, negative
// values none; bit k of the result is the element of weight 2^k.
std::uint64_t litBitsFromValue(std::int64_t value, int n);

// The number a raw text holds for a value of `bits` bits (1-64), read as readDigitValue reads
// it, then saturated: a negative number is 0, a number above 2^bits - 1 is 2^bits - 1. Unlike
// readDigitValue it reads up to 2^64 - 1, so a 64-bit value reads back whole.
std::uint64_t readValueBits(std::string_view text, int bits);

// The values a display of `count` values of `bits` bits reads from a raw text: for one value
// readValueBits of the whole text (every text is accepted); for several a list as ImportMT
// reads it (exactly count - 1 commas, counted before cleaning; a '{' or '[' in front of the
// first value and a '}' or ']' after the last delimit it), each value read by readValueBits.
// Nothing when the list is rejected or `count` is outside 1-64.
std::optional<std::vector<std::uint64_t>> readImportValues(std::string_view text, int count,
                                                           int bits);

// A value of which the reader ignored characters: it stops at the first character that does
// not fit the number and reads nothing of the rest. Blanks are never counted as ignored.
struct IgnoredCharacters {
    int value = 0;        // the value's place in the list, from 0
    std::string number;   // the number read, written as it was read: "3", "0x5", "0b10", "-4"
    std::string text;     // the value as given, blanks at its ends left out (clipped)
    std::string ignored;  // what the reader ignored, blanks at its ends left out (clipped)
    std::string reason;   // why, where the text shows it ("hexadecimal needs 0x"), else empty
};

// The values of a raw text, read as readImportValues reads it for `count` values, that had
// characters ignored; empty when every value was read whole or the list is rejected. A '}' or
// ']' that closes a list after its last value is not ignored.
std::vector<IgnoredCharacters> ignoredCharacters(std::string_view text, int count);

// The status line's sentence for them, empty when there are none. One value: `Read 3 from
// "3F"; "F" was ignored: hexadecimal needs 0x`; a list names each value ("Value 2: read ...")
// up to two of them and counts the rest.
std::string ignoredMessage(const std::vector<IgnoredCharacters>& ignored, int count);

// What a rejected list says: "ERROR - expecting an array of <count> values (separated by
// commas)", for 8 values exactly kMatrixImportError.
std::string listImportError(int count);

// The outcome of an import: accepted, or the message of a rejected text.
struct ImportResult {
    std::string error;  // empty when accepted

    bool accepted() const { return error.empty(); }
    explicit operator bool() const { return accepted(); }
};

// Sets every element of a display from a text of its values in the built-in order
// (readImportValues with valueCount() values of valueBits() bits). The pattern becomes one of
// the display's size; a rejected text leaves it untouched and says why.
ImportResult importPattern(const DisplayDescription& desc, BitPattern& pattern,
                           std::string_view text);

// Sets row `row` of the matrix from `value`, column 0 (weight 128) first; other rows stay.
void setRowFromValue(MatrixState& mtbm, int row, std::int64_t value);

// Digit imports accept every text: readDigitValue, then the elements from it (litBitsFromValue).
void ImportD1(DisplayState& state, std::string_view text);
void ImportD2(DisplayState& state, std::string_view text);
// Needs exactly eight comma-separated fields (counted before cleaning); a rejected text
// leaves `mtbm` untouched and returns false. Rows as readMatrixValues reads them.
bool ImportMT(MatrixState& mtbm, std::string_view text);

}  // namespace quorvane
