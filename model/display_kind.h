#pragma once

#include <cstdint>
#include <optional>

#include "display_state.h"

namespace quorvane {

// One of the three displays; the values are the display selectors of display_state.h.
enum class DisplayKind : std::uint8_t { Digit1 = 1, Digit2 = 2, Matrix = 3 };

constexpr std::int64_t selectorOf(DisplayKind display) {
    return static_cast<std::int64_t>(display);
}

// The display a selector names; nothing for 0 (all), the store mode or any other value.
constexpr std::optional<DisplayKind> displayKindOf(std::int64_t selector) {
    if (selector == kDigit1 || selector == kDigit2 || selector == kMatrix) {
        return static_cast<DisplayKind>(selector);
    }
    return std::nullopt;
}

// Number of elements: 8, 15 or 64; 0 for a value outside the enumeration.
constexpr int elementCount(DisplayKind display) {
    switch (display) {
        case DisplayKind::Digit1:
            return kDigit1Elements;
        case DisplayKind::Digit2:
            return kDigit2Elements;
        case DisplayKind::Matrix:
            return kMatrixSize * kMatrixSize;
    }
    return 0;
}

// Matrix elements are numbered row by row: element = row * 8 + column, so 0 is the top-left
// LED (mtbm[0][0]) and 63 the bottom-right one (mtbm[7][7]).
constexpr int matrixElement(int column, int row) {
    return row * kMatrixSize + column;
}
constexpr int matrixColumn(int element) {
    return element % kMatrixSize;
}
constexpr int matrixRow(int element) {
    return element / kMatrixSize;
}

}  // namespace quorvane
