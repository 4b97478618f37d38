#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "display_state.h"

namespace quorvane {

// Index of the selected button of the notation group.
enum class Notation : int { Bin = 0, Hex = 1, Dec = 2 };

// Element k of a digit is bit k; only elements equal to 1 count.
std::uint8_t d1Mask(const DisplayState& state);
std::uint16_t d2Mask(const DisplayState& state);  // bit 15 is never set
// Row j of the matrix: column 0 has the weight 128, column 7 the weight 1.
std::uint8_t rowMask(const MatrixState& mtbm, int row);
std::array<std::uint8_t, kMatrixSize> rowMasks(const MatrixState& mtbm);

// "0b" + `bits` binary digits, "0x" + bits/4 upper-case hex digits, or plain decimal.
// `bits` is 8 (digit 1, matrix rows) or 16 (digit 2).
std::string valueText(std::uint32_t value, int bits, Notation notation);

// The texts of the three mask fields; the matrix rows top first, joined by ", ".
std::string d1Text(const DisplayState& state, Notation notation);
std::string d2Text(const DisplayState& state, Notation notation);
std::string mtText(const MatrixState& mtbm, Notation notation);

}  // namespace quorvane
