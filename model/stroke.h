#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "display_kind.h"
#include "display_state.h"

namespace quorvane {

struct PressModifiers {
    bool shift = false;    // matrix: the whole row
    bool control = false;  // matrix: the whole column (Shift wins when both are held)
};

// Drag painting. The press that starts a stroke toggles its element like a click (on the
// matrix with the Shift row rule or the Control column rule); the state that element took is
// the stroke's target. Every element entered afterwards on the same display is set to the
// target, not toggled; a row or column stroke sets the whole row or column entered.
// Element numbering as in display_kind.h.
class Stroke {
  public:
    // Starts a stroke, ending any previous one. Returns whether `state` changed; false (and no
    // stroke) for an element outside the display.
    bool begin(DisplayKind display, int element, PressModifiers modifiers, DisplayState& state);

    // The pointer entered `element` of the stroke's display. Returns whether `state` changed;
    // false when no stroke is active or the element is outside the display.
    bool enter(int element, DisplayState& state);
    // The same, ignoring elements of any display other than the one the stroke began on.
    bool enter(DisplayKind display, int element, DisplayState& state);

    void end() { active_ = false; }

    bool active() const { return active_; }
    DisplayKind display() const { return display_; }
    std::int64_t target() const { return target_; }  // 1 lit, 0 dark
    // The state just before the starting press: with the state at the end, one undo step.
    const DisplayState& stateBefore() const { return before_; }

  private:
    bool active_ = false;
    DisplayKind display_ = DisplayKind::Digit1;
    PressModifiers modifiers_;
    std::int64_t target_ = 0;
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
