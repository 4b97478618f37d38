#include "matrix_transforms.h"

namespace quorvane {

void shiftUp(MatrixState& mtbm) {
    for (int j = 0; j < kMatrixSize - 1; ++j) {
        for (int i = 0; i < kMatrixSize; ++i) {
            mtbm[i][j] = mtbm[i][j + 1];
        }
    }
    for (int i = 0; i < kMatrixSize; ++i) {
        mtbm[i][kMatrixSize - 1] = 0;
    }
}

void shiftDown(MatrixState& mtbm) {
    for (int j = kMatrixSize - 1; j > 0; --j) {
        for (int i = 0; i < kMatrixSize; ++i) {
            mtbm[i][j] = mtbm[i][j - 1];
        }
    }
    for (int i = 0; i < kMatrixSize; ++i) {
        mtbm[i][0] = 0;
    }
}

void shiftLeft(MatrixState& mtbm) {
    for (int i = 0; i < kMatrixSize - 1; ++i) {
        mtbm[i] = mtbm[i + 1];
    }
    mtbm[kMatrixSize - 1].fill(0);
}

void shiftRight(MatrixState& mtbm) {
    for (int i = kMatrixSize - 1; i > 0; --i) {
        mtbm[i] = mtbm[i - 1];
    }
    mtbm[0].fill(0);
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
