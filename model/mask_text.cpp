#include "mask_text.h"

#include <algorithm>

namespace quorvane {

namespace {

template <std::size_t N>
std::uint32_t digitMask(const std::array<std::int64_t, N>& elements) {
    std::uint32_t mask = 0;
    for (std::size_t k = 0; k < N; ++k) {
        if (isLit(elements[k])) {
            mask |= std::uint32_t{1} << k;
        }
    }
    return mask;
}

// Appends `value` in base 2^shift with at least `digits` digits (more only if it does not fit).
void appendDigits(std::string& out, std::uint32_t value, int digits, int shift) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const std::uint32_t digitMaskBits = (std::uint32_t{1} << shift) - 1;
    int needed = 1;
    while (needed * shift < 32 && (value >> (needed * shift)) != 0) {
        ++needed;
    }
    for (int d = std::max(digits, needed) - 1; d >= 0; --d) {
        const int at = d * shift;
        out.push_back(at < 32 ? kDigits[(value >> at) & digitMaskBits] : '0');
    }
}

}  // namespace

std::uint8_t d1Mask(const DisplayState& state) {
    return static_cast<std::uint8_t>(digitMask(state.d1bm));
}

std::uint16_t d2Mask(const DisplayState& state) {
    return static_cast<std::uint16_t>(digitMask(state.d2bm));
}

std::uint8_t rowMask(const MatrixState& mtbm, int row) {
    if (row < 0 || row >= kMatrixSize) {
        return 0;
    }
    std::uint8_t mask = 0;
    for (int i = 0; i < kMatrixSize; ++i) {
        if (isLit(mtbm[i][row])) {
            mask = static_cast<std::uint8_t>(mask | (0x80u >> i));
        }
    }
    return mask;
}

std::array<std::uint8_t, kMatrixSize> rowMasks(const MatrixState& mtbm) {
    std::array<std::uint8_t, kMatrixSize> masks{};
    for (int j = 0; j < kMatrixSize; ++j) {
        masks[j] = rowMask(mtbm, j);
    }
    return masks;
}

std::string valueText(std::uint32_t value, int bits, Notation notation) {
    bits = std::clamp(bits, 1, 32);
    std::string out;
    switch (notation) {
        case Notation::Bin:
            out = "0b";
            appendDigits(out, value, bits, 1);
            break;
        case Notation::Hex:
            out = "0x";
            appendDigits(out, value, (bits + 3) / 4, 4);
            break;
        case Notation::Dec:
        default:
            out = std::to_string(value);
            break;
    }
    return out;
}

std::string d1Text(const DisplayState& state, Notation notation) {
    return valueText(d1Mask(state), 8, notation);
}

std::string d2Text(const DisplayState& state, Notation notation) {
    return valueText(d2Mask(state), 16, notation);
}

std::string mtText(const MatrixState& mtbm, Notation notation) {
    std::string out;
    out.reserve(kMatrixSize * 12);
    for (int j = 0; j < kMatrixSize; ++j) {
        if (j > 0) {
            out += ", ";
        }
        out += valueText(rowMask(mtbm, j), 8, notation);
    }
    return out;
}

}  // namespace quorvane
