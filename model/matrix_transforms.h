#pragma once

#include "display_state.h"

namespace quorvane {

// Shifts do not wrap: what is pushed over the edge is lost, the emptied row/column is dark.
void shiftUp(MatrixState& mtbm);
void shiftDown(MatrixState& mtbm);
void shiftLeft(MatrixState& mtbm);
void shiftRight(MatrixState& mtbm);

// Quarter turns on screen: clockwise puts the top row into the right column.
void rotateClockwise(MatrixState& mtbm);
void rotateCounterClockwise(MatrixState& mtbm);

// 1 becomes 0, any other value becomes 1.
void invert(MatrixState& mtbm);

}  // namespace quorvane
