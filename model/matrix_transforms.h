#pragma once

#include <cstdint>

#include "bit_pattern.h"
#include "display_description.h"
#include "display_state.h"

namespace quorvane {

// Shifts do not wrap: what is pushed over the edge is lost, the emptied row/column is dark.
// Quarter turns are on screen: clockwise puts the top row into the right column; only a
// square grid turns in place.
enum class GridTransform : std::uint8_t {
    ShiftUp,
    ShiftDown,
    ShiftLeft,
    ShiftRight,
    RotateClockwise,
    RotateCounterClockwise,
};

// True for a grid, and for a rotation a square one.
bool canTransform(const DisplayDescription& desc, GridTransform transform);
// The element whose state `element` takes; -1 when it becomes dark (the emptied edge), when
// it lies outside, or when the transform cannot apply (canTransform).
int transformSource(const DisplayDescription& desc, GridTransform transform, int element);
// Applies the transform; false, and nothing changed, when it cannot apply or the pattern is
// of another size.
bool transformPattern(const DisplayDescription& desc, BitPattern& pattern, GridTransform transform);
// Switches every element of any display; false for a pattern of another size.
bool invertPattern(const DisplayDescription& desc, BitPattern& pattern);

// The 8 x 8 matrix. Shifts and turns move the elements' values as they are.
void shiftUp(MatrixState& mtbm);
void shiftDown(MatrixState& mtbm);
void shiftLeft(MatrixState& mtbm);
void shiftRight(MatrixState& mtbm);
void rotateClockwise(MatrixState& mtbm);
void rotateCounterClockwise(MatrixState& mtbm);

// 1 becomes 0, any other value becomes 1.
void invert(MatrixState& mtbm);

}  // namespace quorvane
