#include "stroke.h"

#include <algorithm>
#include <cmath>

#include "display_edit.h"
#include "state_patterns.h"

namespace quorvane {

namespace {

bool finite(Point p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

}  // namespace

bool PatternStroke::begin(const DisplayDescription& desc, int element, PressModifiers modifiers,
                          BitPattern& pattern) {
    active_ = false;
    BitPattern before = pattern;
    if (!pressElement(desc, pattern, element, modifiers)) {
        return false;
    }
    before_ = std::move(before);
    desc_ = desc;
    modifiers_ = modifiers;
    target_ = pattern.test(element);
    active_ = true;
    return true;
}

bool PatternStroke::enter(int element, BitPattern& pattern) {
    return active_ && setPressed(desc_, pattern, element, modifiers_, target_);
}

bool Stroke::begin(const DisplayDescription& display, int element, PressModifiers modifiers,
                   DisplayState& state) {
    stroke_.end();
    if (!isStateDisplay(display)) {
        return false;
    }
    BitPattern pattern = patternOf(state, display);
    const DisplayState before = state;
    if (!stroke_.begin(display, element, modifiers, pattern)) {
        return false;
    }
    before_ = before;
    applyPattern(state, display, pattern);
    return true;
}

bool Stroke::enter(int element, DisplayState& state) {
    if (!stroke_.active()) {
        return false;
    }
    BitPattern pattern = patternOf(state, stroke_.desc());
    if (!stroke_.enter(element, pattern)) {
        return false;
    }
    applyPattern(state, stroke_.desc(), pattern);
    return true;
}

bool Stroke::enter(const DisplayDescription& display, int element, DisplayState& state) {
    return stroke_.active() && display == stroke_.desc() && enter(element, state);
}

std::vector<Point> segmentWalk(Point from, Point to, double step) {
    std::vector<Point> points;
    if (!finite(from) || !finite(to)) {
        for (const Point p : {from, to}) {
            if (finite(p)) {
                points.push_back(p);
            }
        }
        return points;
    }
    if (!(step > 0) || !std::isfinite(step)) {
        step = 1.0;
    }
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    if (!std::isfinite(dx) || !std::isfinite(dy)) {
        // Beyond the range of double: no meaningful path between the two.
        return {from, to};
    }
    // Clamped while still a double, so that the conversion below is defined.
    const double wanted = std::ceil(std::hypot(dx, dy) / step);
    const double capped = std::clamp(std::isfinite(wanted) ? wanted : double(kMaxWalkPoints), 0.0,
                                     double(kMaxWalkPoints - 1));
    const auto segments = static_cast<std::size_t>(capped);
    if (segments == 0) {
        return {to};
    }
    points.reserve(segments + 1);
    for (std::size_t n = 0; n < segments; ++n) {
        const double t = static_cast<double>(n) / static_cast<double>(segments);
        points.push_back({from.x + dx * t, from.y + dy * t});
    }
    points.push_back(to);
    return points;
}

}  // namespace quorvane
