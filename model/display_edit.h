#pragma once

#include <cstdint>

#include "display_state.h"

namespace quorvane {

// Writes `value` into every element of display 1, 2 or 3; other selectors change nothing.
void fillDisplay(DisplayState& state, std::int64_t display, std::int64_t value);

// A pressed digit element: 1 becomes 0, anything else 1.
void toggleElement(std::int64_t& element);

// A pressed matrix LED (i = column, j = row): v is the opposite of its state; with `shift`
// the whole row j takes v, else with `control` the whole column i, else the LED alone.
void pressMatrixLed(MatrixState& mtbm, int i, int j, bool shift, bool control);

}  // namespace quorvane
