#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "bit_pattern.h"
#include "display_description.h"
#include "display_edit.h"
#include "display_state.h"

namespace quorvane {

// Drag painting over any display. The press that starts a stroke acts like a click (on a grid
// with the Shift row rule or the Control column rule, display_edit.h); the state the pressed
// element took is the stroke's target. Every element entered afterwards is set to the target,
// not toggled; a row or column stroke sets the whole row or column entered.
class PatternStroke {
  public:
    // Starts a stroke, ending any previous one. Returns whether `pattern` changed; false (and
    // no stroke) for an element outside the display or a pattern of another size.
    bool begin(const DisplayDescription& desc, int element, PressModifiers modifiers,
               BitPattern& pattern);
    // The pointer entered `element`. Returns whether `pattern` changed; false when no stroke
    // is active or the element is outside the display.
    bool enter(int element, BitPattern& pattern);

    void end() { active_ = false; }

    bool active() const { return active_; }
    const DisplayDescription& desc() const { return desc_; }
    bool target() const { return target_; }
    // The pattern just before the starting press: with the pattern at the end, one undo step.
    const BitPattern& patternBefore() const { return before_; }

  private:
    bool active_ = false;
    DisplayDescription desc_ = DisplayDescription::sevenSegmentDigit();
    PressModifiers modifiers_;
    bool target_ = false;
    BitPattern before_;
};

// A stroke on one of the three displays of a DisplayState (state_patterns.h), as PatternStroke
// paints it. Element numbering as in display_state.h.
class Stroke {
  public:
    // Starts a stroke, ending any previous one. Returns whether `state` changed; false (and no
    // stroke) for an element outside the display or a description DisplayState does not hold.
    bool begin(const DisplayDescription& display, int element, PressModifiers modifiers,
               DisplayState& state);

    // The pointer entered `element` of the stroke's display. Returns whether `state` changed;
    // false when no stroke is active or the element is outside the display.
    bool enter(int element, DisplayState& state);
    // The same, ignoring elements of any display other than the one the stroke began on.
    bool enter(const DisplayDescription& display, int element, DisplayState& state);

    void end() { stroke_.end(); }

    bool active() const { return stroke_.active(); }
    const DisplayDescription& desc() const { return stroke_.desc(); }
    std::int64_t target() const { return stroke_.target() ? 1 : 0; }  // 1 lit, 0 dark
    // The state just before the starting press: with the state at the end, one undo step.
    const DisplayState& stateBefore() const { return before_; }

  private:
    PatternStroke stroke_;
    DisplayState before_{};
};

struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

inline constexpr std::size_t kMaxWalkPoints = 4096;

// Points from `from` to `to`, both included (one point when they coincide), evenly spaced at
// most `step` apart, so that a fast pointer move can be hit-tested without skipping elements.
// A step that is not a positive finite number is taken as 1. At most kMaxWalkPoints points: a
// longer segment is walked with a larger step (the window's diagonal is far shorter than
// 4096 px, so this only bounds absurd input). When an endpoint is not finite, or the two are
// too far apart to subtract, only the finite endpoints are returned.
std::vector<Point> segmentWalk(Point from, Point to, double step = 1.0);

}  // namespace quorvane
