#pragma once

#include <array>
#include <cstdint>

namespace quorvane {

inline constexpr int kDigit1Elements = 8;
inline constexpr int kDigit2Elements = 15;
inline constexpr int kMatrixSize = 8;

// mtbm[i][j]: i is the column from the left, j the row from the top.
using MatrixState = std::array<std::array<std::int64_t, kMatrixSize>, kMatrixSize>;

// On/off state of every element. Exactly 1 is lit; any other value is dark.
struct DisplayState {
    std::array<std::int64_t, kDigit1Elements> d1bm{};
    std::array<std::int64_t, kDigit2Elements> d2bm{};
    MatrixState mtbm{};
};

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

constexpr bool isLit(std::int64_t element) {
    return element == 1;
}

}  // namespace quorvane
