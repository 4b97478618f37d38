#include "matrix_transforms.h"

#include "state_patterns.h"

namespace quorvane {

bool canTransform(const DisplayDescription& desc, GridTransform transform) {
    if (!desc.isGrid()) {
        return false;
    }
    const bool rotation = transform == GridTransform::RotateClockwise ||
                          transform == GridTransform::RotateCounterClockwise;
    return !rotation || desc.columns() == desc.rows();
}

int transformSource(const DisplayDescription& desc, GridTransform transform, int element) {
    if (!canTransform(desc, transform) || element < 0 || element >= desc.elementCount()) {
        return -1;
    }
    const int column = desc.columnOf(element);
    const int row = desc.rowOf(element);
    const int last = desc.columns() - 1;  // of a square grid, for the turns
    switch (transform) {
        case GridTransform::ShiftUp:
            return desc.element(column, row + 1);
        case GridTransform::ShiftDown:
            return desc.element(column, row - 1);
        case GridTransform::ShiftLeft:
            return desc.element(column + 1, row);
        case GridTransform::ShiftRight:
            return desc.element(column - 1, row);
        case GridTransform::RotateClockwise:
            return desc.element(row, last - column);
        case GridTransform::RotateCounterClockwise:
            return desc.element(last - row, column);
    }
    return -1;
}

bool transformPattern(const DisplayDescription& desc, BitPattern& pattern,
                      GridTransform transform) {
    if (!canTransform(desc, transform) || pattern.size() != desc.elementCount()) {
        return false;
    }
    BitPattern moved(desc.elementCount());
    for (int e = 0; e < desc.elementCount(); ++e) {
        moved.set(e, pattern.test(transformSource(desc, transform, e)));
    }
    pattern = std::move(moved);
    return true;
}

bool invertPattern(const DisplayDescription& desc, BitPattern& pattern) {
    if (pattern.size() != desc.elementCount()) {
        return false;
    }
    for (int e = 0; e < desc.elementCount(); ++e) {
        pattern.flip(e);
    }
    return true;
}

namespace {

// mtbm[i][j], j = row: each element takes its source's value, whatever it holds.
void moveMatrix(MatrixState& mtbm, GridTransform transform) {
    const DisplayDescription& desc = DisplayDescription::matrix8x8();
    const MatrixState from = mtbm;
    for (int i = 0; i < kMatrixSize; ++i) {
        for (int j = 0; j < kMatrixSize; ++j) {
            const int source = transformSource(desc, transform, desc.element(i, j));
            mtbm[i][j] = source < 0 ? 0 : from[desc.columnOf(source)][desc.rowOf(source)];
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
    invertPattern(DisplayDescription::matrix8x8(), pattern);
    applyMatrixPattern(mtbm, pattern);
}

}  // namespace quorvane
