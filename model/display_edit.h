#pragma once

#include <cstdint>

#include "bit_pattern.h"
#include "display_description.h"
#include "display_state.h"

namespace quorvane {

struct PressModifiers {
    bool shift = false;    // grid: the whole row
    bool control = false;  // grid: the whole column (Shift wins when both are held)
};

// Every function below refuses (returns false, changes nothing) an element outside the display
// or a pattern of another size.

// Makes `pattern` the display's size with every element lit or dark.
void fillPattern(const DisplayDescription& desc, BitPattern& pattern, bool lit);

// Sets every element that a press on `element` reaches to `lit`: on a grid with Shift the
// whole row, else with Control the whole column; otherwise (and on segment digits always) the
// element alone. True when an element changed.
bool setPressed(const DisplayDescription& desc, BitPattern& pattern, int element,
                PressModifiers modifiers, bool lit);

// A press: what the press reaches takes the opposite of the pressed element's state. True
// when it applied.
bool pressElement(const DisplayDescription& desc, BitPattern& pattern, int element,
                  PressModifiers modifiers = {});

// The three displays of a DisplayState (state_patterns.h).

// Writes `value` into every element of the display of `desc` (1 lights, anything else is
// dark, written as 0); a description DisplayState does not hold changes nothing.
void fillDisplay(DisplayState& state, const DisplayDescription& desc, std::int64_t value);

// A pressed digit element: 1 becomes 0, anything else 1.
void toggleElement(std::int64_t& element);

// A pressed matrix LED (i = column, j = row): v is the opposite of its state; with `shift`
// the whole row j takes v, else with `control` the whole column i, else the LED alone.
void pressMatrixLed(MatrixState& mtbm, int i, int j, bool shift, bool control);

}  // namespace quorvane
