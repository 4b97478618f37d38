#include "matrix_transforms.h"

#include "state_patterns.h"

namespace quorvane {

bool canTransform(const DisplaySpec& spec, GridTransform transform) {
    if (!spec.isGrid()) {
        return false;
    }
    const bool rotation = transform == GridTransform::RotateClockwise ||
                          transform == GridTransform::RotateCounterClockwise;
    return !rotation || spec.columns() == spec.rows();
}

int transformSource(const DisplaySpec& spec, GridTransform transform, int element) {
    if (!canTransform(spec, transform) || element < 0 || element >= spec.elementCount()) {
        return -1;
    }
    const int column = spec.columnOf(element);
    const int row = spec.rowOf(element);
    const int last = spec.columns() - 1;  // of a square grid, for the turns
    switch (transform) {
        case GridTransform::ShiftUp:
            return spec.element(column, row + 1);
        case GridTransform::ShiftDown:
            return spec.element(column, row - 1);
        case GridTransform::ShiftLeft:
            return spec.element(column + 1, row);
        case GridTransform::ShiftRight:
            return spec.element(column - 1, row);
        case GridTransform::RotateClockwise:
            return spec.element(row, last - column);
        case GridTransform::RotateCounterClockwise:
            return spec.element(last - row, column);
    }
    return -1;
}

bool transformPattern(const DisplaySpec& spec, BitPattern& pattern, GridTransform transform) {
    if (!canTransform(spec, transform) || pattern.size() != spec.elementCount()) {
        return false;
    }
    BitPattern moved(spec.elementCount());
    for (int e = 0; e < spec.elementCount(); ++e) {
        moved.set(e, pattern.test(transformSource(spec, transform, e)));
    }
    pattern = std::move(moved);
    return true;
}

bool invertPattern(const DisplaySpec& spec, BitPattern& pattern) {
    if (pattern.size() != spec.elementCount()) {
        return false;
    }
    for (int e = 0; e < spec.elementCount(); ++e) {
        pattern.flip(e);
    }
    return true;
}

namespace {

// mtbm[i][j], j = row: each element takes its source's value, whatever it holds.
void moveMatrix(MatrixState& mtbm, GridTransform transform) {
    const DisplaySpec& spec = DisplaySpec::matrix8x8();
    const MatrixState from = mtbm;
    for (int i = 0; i < kMatrixSize; ++i) {
        for (int j = 0; j < kMatrixSize; ++j) {
            const int source = transformSource(spec, transform, spec.element(i, j));
            mtbm[i][j] = source < 0 ? 0 : from[spec.columnOf(source)][spec.rowOf(source)];
        }
    }
}

}  // namespace

void shiftUp(MatrixState& mtbm) {
    moveMatrix(mtbm, GridTransform::ShiftUp);
}

void shiftDown(MatrixState& mtbm) {
    moveMatrix(mtbm, GridTransform::ShiftDown);
}

void shiftLeft(MatrixState& mtbm) {
    moveMatrix(mtbm, GridTransform::ShiftLeft);
}

void shiftRight(MatrixState& mtbm) {
    moveMatrix(mtbm, GridTransform::ShiftRight);
}

void rotateClockwise(MatrixState& mtbm) {
    moveMatrix(mtbm, GridTransform::RotateClockwise);
}

void rotateCounterClockwise(MatrixState& mtbm) {
    moveMatrix(mtbm, GridTransform::RotateCounterClockwise);
}

void invert(MatrixState& mtbm) {
    BitPattern pattern = matrixPattern(mtbm);
    invertPattern(DisplaySpec::matrix8x8(), pattern);
    applyMatrixPattern(mtbm, pattern);
}

}  // namespace quorvane
