#pragma once

#include "bit_pattern.h"
#include "display_description.h"
#include "display_state.h"

namespace quorvane {

// The three displays of a DisplayState (seven-segment digit, fifteen-element digit, 8 x 8
// matrix) as bit patterns of their descriptions, and back. Only elements equal to 1 count as
// lit; writing a pattern back sets every element of that display to 0 or 1 and leaves the
// other displays as they are. Another description reads as all dark and writes nothing.
bool isStateDisplay(const DisplayDescription& desc);
BitPattern patternOf(const DisplayState& state, const DisplayDescription& desc);
BitPattern matrixPattern(const MatrixState& mtbm);
void applyPattern(DisplayState& state, const DisplayDescription& desc, const BitPattern& pattern);
void applyMatrixPattern(MatrixState& mtbm, const BitPattern& pattern);

}  // namespace quorvane
