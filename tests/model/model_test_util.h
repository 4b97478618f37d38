#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

#include "display_state.h"

namespace quorvane::test {

// Fixtures are built from explicit element lists so that they do not depend on the code under test.
template <std::size_t N>
std::array<std::int64_t, N> litElements(std::initializer_list<int> lit) {
    std::array<std::int64_t, N> elements{};
    for (const int k : lit) {
        elements.at(static_cast<std::size_t>(k)) = 1;
    }
    return elements;
}

// Row j takes rows[j]: column 0 is the bit of weight 128.
inline MatrixState matrixFromRows(const std::array<unsigned, kMatrixSize>& rows) {
    MatrixState m{};
    for (int j = 0; j < kMatrixSize; ++j) {
        for (int i = 0; i < kMatrixSize; ++i) {
            m[i][j] = (rows[j] >> (7 - i)) & 1u;
        }
    }
    return m;
}

inline std::array<unsigned, kMatrixSize> rowsOf(const MatrixState& m) {
    std::array<unsigned, kMatrixSize> rows{};
    for (int j = 0; j < kMatrixSize; ++j) {
        for (int i = 0; i < kMatrixSize; ++i) {
            if (m[i][j] == 1) {
                rows[j] |= 0x80u >> i;
            }
        }
    }
    return rows;
}

inline constexpr std::array<unsigned, kMatrixSize> kArrow = {0x18, 0x3C, 0x7E, 0xFF,
                                                             0x18, 0x18, 0x18, 0x18};

}  // namespace quorvane::test
