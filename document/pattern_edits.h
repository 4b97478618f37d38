#pragma once

#include <vector>

#include "bit_pattern.h"
#include "display_spec.h"

namespace quorvane {

// The window's matrix commands on a grid of any size: the model's transforms and the
// inversion, as one command list.
enum class GridCommand {
    ShiftUp,
    ShiftDown,
    ShiftLeft,
    ShiftRight,
    RotateClockwise,
    RotateCounterClockwise,
    Invert
};
// False, and no change, on a segment display or for a quarter turn of a grid that is not
// square.
bool runGridCommand(const DisplaySpec& spec, BitPattern& pattern, GridCommand command);

// The elements lit in one pattern and dark in the other, in ascending order.
std::vector<int> changedElements(const BitPattern& a, const BitPattern& b);

}  // namespace quorvane
