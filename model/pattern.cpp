#include "pattern.h"

#include <bit>

#include "mask_text.h"

namespace quorvane {

namespace {

// Bits a packed value of each display may use.
constexpr std::uint64_t validBits(DisplayKind display) {
    switch (display) {
        case DisplayKind::Digit1:
            return 0xFFu;
        case DisplayKind::Digit2:
            return 0x7FFFu;
        case DisplayKind::Matrix:
            return ~std::uint64_t{0};
    }
    return 0;
}

// Bit of matrix LED (column, row) in the packed value: the top row is the high byte and
// column 0 the high bit of its byte.
constexpr int matrixBit(int column, int row) {
    return (kMatrixSize - 1 - row) * 8 + (kMatrixSize - 1 - column);
}

}  // namespace

Pattern Pattern::digit1(std::uint8_t mask) {
    Pattern p(DisplayKind::Digit1);
    p.bits_ = mask;
    return p;
}

Pattern Pattern::digit2(std::uint16_t mask) {
    Pattern p(DisplayKind::Digit2);
    p.bits_ = mask & validBits(DisplayKind::Digit2);
    return p;
}

Pattern Pattern::matrix(const std::array<std::uint8_t, kMatrixSize>& rows) {
    Pattern p(DisplayKind::Matrix);
    for (const std::uint8_t row : rows) {
        p.bits_ = (p.bits_ << 8) | row;
    }
    return p;
}

Pattern Pattern::fromState(const DisplayState& state, DisplayKind display) {
    switch (display) {
        case DisplayKind::Digit1:
            return digit1(d1Mask(state));
        case DisplayKind::Digit2:
            return digit2(d2Mask(state));
        case DisplayKind::Matrix:
            return matrix(rowMasks(state.mtbm));
    }
    return Pattern(display);
}

std::optional<Pattern> Pattern::fromPacked(DisplayKind display, std::uint64_t packed) {
    const std::uint64_t valid = validBits(display);
    if (valid == 0 || (packed & ~valid) != 0) {
        return std::nullopt;
    }
    Pattern p(display);
    p.bits_ = packed;
    return p;
}

void Pattern::applyTo(DisplayState& state) const {
    switch (display_) {
        case DisplayKind::Digit1:
            for (int k = 0; k < kDigit1Elements; ++k) {
                state.d1bm[k] = lit(k) ? 1 : 0;
            }
            break;
        case DisplayKind::Digit2:
            for (int k = 0; k < kDigit2Elements; ++k) {
                state.d2bm[k] = lit(k) ? 1 : 0;
            }
            break;
        case DisplayKind::Matrix:
            for (int i = 0; i < kMatrixSize; ++i) {
                for (int j = 0; j < kMatrixSize; ++j) {
                    state.mtbm[i][j] = lit(matrixElement(i, j)) ? 1 : 0;
                }
            }
            break;
    }
}

std::uint8_t Pattern::digit1Mask() const {
    return display_ == DisplayKind::Digit1 ? static_cast<std::uint8_t>(bits_) : 0;
}

std::uint16_t Pattern::digit2Mask() const {
    return display_ == DisplayKind::Digit2 ? static_cast<std::uint16_t>(bits_) : 0;
}

std::array<std::uint8_t, kMatrixSize> Pattern::matrixRows() const {
    std::array<std::uint8_t, kMatrixSize> rows{};
    if (display_ == DisplayKind::Matrix) {
        for (int j = 0; j < kMatrixSize; ++j) {
            rows[j] = static_cast<std::uint8_t>(bits_ >> ((kMatrixSize - 1 - j) * 8));
        }
    }
    return rows;
}

bool Pattern::lit(int element) const {
    if (element < 0 || element >= elementCount(display_)) {
        return false;
    }
    const int bit = display_ == DisplayKind::Matrix
                        ? matrixBit(matrixColumn(element), matrixRow(element))
                        : element;
    return ((bits_ >> bit) & 1u) != 0;
}

int Pattern::litCount() const {
    return std::popcount(bits_);
}

}  // namespace quorvane
