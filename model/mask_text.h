#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "bit_pattern.h"
#include "display_description.h"
#include "display_state.h"

namespace quorvane {

// Index of the selected button of the notation group.
enum class Notation : int { Bin = 0, Hex = 1, Dec = 2 };

// A display's values in the built-in order (display_description.h): one per digit, bit k = segment
// k; or one per grid row, column 0 the most significant of its `columns` bits.

// The element that bit `bit` (0 = least significant) of value `value` stands for; -1 outside.
int valueElement(const DisplayDescription& desc, int value, int bit);
// Value `value` of `pattern`; 0 for a value outside the display.
std::uint64_t patternValue(const DisplayDescription& desc, const BitPattern& pattern, int value);
// Sets the elements of value `value` from `bits`; bits at or above valueBits() are ignored,
// other values stay, and a value outside the display changes nothing.
void setPatternValue(const DisplayDescription& desc, BitPattern& pattern, int value,
                     std::uint64_t bits);
// The lowest `n` bits (0-64) of `value` in the opposite order; the bits above them are 0.
std::uint64_t reversedBits(std::uint64_t value, int n);
// All valueCount() values, top row or left digit first.
std::vector<std::uint64_t> patternValues(const DisplayDescription& desc, const BitPattern& pattern);
// The pattern of exactly valueCount() values (bits above valueBits() ignored); nothing for
// any other number of values.
std::optional<BitPattern> patternFromValues(const DisplayDescription& desc,
                                            std::span<const std::uint64_t> values);

// "0b" + `bits` binary digits, "0x" + bits/4 upper-case hex digits (rounded up), or plain
// decimal; `bits` is taken in 1-64 (a display's valueTextBits()). A value wider than its field
// keeps all its digits.
std::string valueText(std::uint64_t value, int bits, Notation notation);
// The values in that form joined by ", ".
std::string valuesText(std::span<const std::uint64_t> values, int bits, Notation notation);
// A display's field text: its values, each with valueTextBits() digits, joined by ", ".
std::string patternText(const DisplayDescription& desc, const BitPattern& pattern,
                        Notation notation);

// The window's three displays (only elements equal to 1 count), as the functions above see
// them through descriptionOf().
std::uint8_t d1Mask(const DisplayState& state);
std::uint16_t d2Mask(const DisplayState& state);  // bit 15 is never set
// Row j of the matrix: column 0 has the weight 128, column 7 the weight 1; 0 outside.
std::uint8_t rowMask(const MatrixState& mtbm, int row);
std::array<std::uint8_t, kMatrixSize> rowMasks(const MatrixState& mtbm);

// The texts of the three mask fields; the matrix rows top first, joined by ", ".
std::string d1Text(const DisplayState& state, Notation notation);
std::string d2Text(const DisplayState& state, Notation notation);
std::string mtText(const MatrixState& mtbm, Notation notation);

}  // namespace quorvane
