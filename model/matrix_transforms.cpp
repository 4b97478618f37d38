#include "matrix_transforms.h"

#include <algorithm>

namespace quorvane {

// Rows run along the inner arrays (mtbm[i][j], j = row), columns are the outer ones.
void shiftUp(MatrixState& mtbm) {
    for (auto& column : mtbm) {
        std::shift_left(column.begin(), column.end(), 1);
        column.back() = 0;
    }
}

void shiftDown(MatrixState& mtbm) {
    for (auto& column : mtbm) {
        std::shift_right(column.begin(), column.end(), 1);
        column.front() = 0;
    }
}

void shiftLeft(MatrixState& mtbm) {
    std::shift_left(mtbm.begin(), mtbm.end(), 1);
    mtbm.back().fill(0);
}

void shiftRight(MatrixState& mtbm) {
    std::shift_right(mtbm.begin(), mtbm.end(), 1);
    mtbm.front().fill(0);
}

void rotateClockwise(MatrixState& mtbm) {
    const MatrixState t = mtbm;
    for (int i = 0; i < kMatrixSize; ++i) {
        for (int j = 0; j < kMatrixSize; ++j) {
            mtbm[i][j] = t[j][kMatrixSize - 1 - i];
        }
    }
}

void rotateCounterClockwise(MatrixState& mtbm) {
    const MatrixState t = mtbm;
    for (int i = 0; i < kMatrixSize; ++i) {
        for (int j = 0; j < kMatrixSize; ++j) {
            mtbm[i][j] = t[kMatrixSize - 1 - j][i];
        }
    }
}

void invert(MatrixState& mtbm) {
    for (auto& column : mtbm) {
        for (auto& led : column) {
            led = isLit(led) ? 0 : 1;
        }
    }
}

}  // namespace quorvane
