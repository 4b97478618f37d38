#pragma once

#include <vector>

#include "bit_pattern.h"
#include "display_spec.h"
#include "stroke.h"

namespace quorvane {

// Edits of a display's pattern that follow from its description alone. Element numbering is
// the description's; an element outside the display changes nothing.

// A press: a segment toggles; a grid LED takes the opposite of its state, and with Shift its
// whole row takes it, else with Control its whole column (the row wins when both are held).
void pressElement(const DisplaySpec& spec, BitPattern& pattern, int element,
                  PressModifiers modifiers);
// Sets `element` to `lit`, on a grid with the same row and column rules as pressElement.
void paintElement(const DisplaySpec& spec, BitPattern& pattern, int element, bool lit,
                  PressModifiers modifiers);

// The matrix commands on a grid of any size. Shifts do not wrap: what leaves the edge is lost,
// the emptied row or column is dark. Quarter turns (clockwise puts the top row into the right
// column) need a square grid.
enum class GridTransform {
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
bool transformGrid(const DisplaySpec& spec, BitPattern& pattern, GridTransform transform);

// The elements lit in one pattern and dark in the other, in ascending order.
std::vector<int> changedElements(const BitPattern& a, const BitPattern& b);

// Drag painting over a description: the press that starts it toggles its element as
// pressElement does, and the state that element took is the target every element entered
// afterwards is set to (with the press's row or column rule).
class PatternStroke {
  public:
    // Starts a stroke, ending any earlier one; false (and no stroke) outside the display.
    bool begin(const DisplaySpec& spec, int display, int element, PressModifiers modifiers,
               BitPattern& pattern);
    // Sets what entering `element` sets; false when no stroke is active or it is outside.
    bool enter(int element, BitPattern& pattern) const;
    void end() { active_ = false; }

    bool active() const { return active_; }
    int display() const { return display_; }
    // The pattern just before the starting press: with the one at the end, one undo step.
    const BitPattern& before() const { return before_; }

  private:
    bool active_ = false;
    int display_ = -1;
    DisplaySpec spec_ = DisplaySpec::sevenSegmentDigit();
    PressModifiers modifiers_;
    bool target_ = false;
    BitPattern before_;
};

}  // namespace quorvane
