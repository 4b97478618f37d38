#pragma once

#include "bit_pattern.h"
#include "display_kind.h"
#include "display_state.h"

namespace quorvane {

// The window's three displays as bit patterns of their descriptions (specOf), and back. Only
// elements equal to 1 count as lit; writing a pattern back sets every element of that
// display to 0 or 1 and leaves the other displays as they are.
BitPattern patternOf(const DisplayState& state, DisplayKind display);
BitPattern matrixPattern(const MatrixState& mtbm);
void applyPattern(DisplayState& state, DisplayKind display, const BitPattern& pattern);
void applyMatrixPattern(MatrixState& mtbm, const BitPattern& pattern);

}  // namespace quorvane
