#include "state_patterns.h"

namespace quorvane {

namespace {

template <std::size_t N>
BitPattern digitPattern(const std::array<std::int64_t, N>& elements) {
    BitPattern pattern(static_cast<int>(N));
    std::uint64_t bits = 0;
    for (std::size_t k = 0; k < N; ++k) {
        bits |= std::uint64_t{isLit(elements[k])} << k;
    }
    pattern.setBits(0, static_cast<int>(N), bits);
    return pattern;
}

template <std::size_t N>
void applyDigit(std::array<std::int64_t, N>& elements, const BitPattern& pattern) {
    const std::uint64_t bits = pattern.bits(0, static_cast<int>(N));
    for (std::size_t k = 0; k < N; ++k) {
        elements[k] = (bits >> k) & 1u;
    }
}

}  // namespace

// The 64 LEDs fit one word of element bits (element = matrixElement(column, row)).
BitPattern matrixPattern(const MatrixState& mtbm) {
    BitPattern pattern(DisplayDescription::matrix8x8().elementCount());
    std::uint64_t bits = 0;
    for (int i = 0; i < kMatrixSize; ++i) {
        for (int j = 0; j < kMatrixSize; ++j) {
            bits |= std::uint64_t{isLit(mtbm[i][j])} << matrixElement(i, j);
        }
    }
    pattern.setBits(0, kMatrixSize * kMatrixSize, bits);
    return pattern;
}

void applyMatrixPattern(MatrixState& mtbm, const BitPattern& pattern) {
    const std::uint64_t bits = pattern.bits(0, kMatrixSize * kMatrixSize);
    for (int i = 0; i < kMatrixSize; ++i) {
        for (int j = 0; j < kMatrixSize; ++j) {
            mtbm[i][j] = (bits >> matrixElement(i, j)) & 1u;
        }
    }
}

bool isStateDisplay(const DisplayDescription& desc) {
    return desc == DisplayDescription::sevenSegmentDigit() ||
           desc == DisplayDescription::fifteenElementDigit() ||
           desc == DisplayDescription::matrix8x8();
}

BitPattern patternOf(const DisplayState& state, const DisplayDescription& desc) {
    if (desc == DisplayDescription::sevenSegmentDigit()) {
        return digitPattern(state.d1bm);
    }
    if (desc == DisplayDescription::fifteenElementDigit()) {
        return digitPattern(state.d2bm);
    }
    if (desc == DisplayDescription::matrix8x8()) {
        return matrixPattern(state.mtbm);
    }
    return BitPattern(desc.elementCount());
}

void applyPattern(DisplayState& state, const DisplayDescription& desc, const BitPattern& pattern) {
    if (desc == DisplayDescription::sevenSegmentDigit()) {
        applyDigit(state.d1bm, pattern);
    } else if (desc == DisplayDescription::fifteenElementDigit()) {
        applyDigit(state.d2bm, pattern);
    } else if (desc == DisplayDescription::matrix8x8()) {
        applyMatrixPattern(state.mtbm, pattern);
    }
}

}  // namespace quorvane
