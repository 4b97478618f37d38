#include "stroke.h"

#include <algorithm>
#include <cmath>

#include "display_edit.h"

namespace quorvane {

namespace {

// Sets one element to `value`; true when it held something else.
bool setElement(std::int64_t& element, std::int64_t value) {
    if (element == value) {
        return false;
    }
    element = value;
    return true;
}

bool finite(Point p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

}  // namespace

bool Stroke::begin(DisplayKind display, int element, PressModifiers modifiers,
                   DisplayState& state) {
    active_ = false;
    if (element < 0 || element >= elementCount(display)) {
        return false;
    }
    before_ = state;
    display_ = display;
    modifiers_ = modifiers;
    switch (display) {
        case DisplayKind::Digit1:
            toggleElement(state.d1bm[element]);
            target_ = state.d1bm[element];
            break;
        case DisplayKind::Digit2:
            toggleElement(state.d2bm[element]);
            target_ = state.d2bm[element];
            break;
        case DisplayKind::Matrix: {
            const int i = matrixColumn(element);
            const int j = matrixRow(element);
            pressMatrixLed(state.mtbm, i, j, modifiers.shift, modifiers.control);
            target_ = state.mtbm[i][j];
            break;
        }
    }
    active_ = true;
    return true;
}

bool Stroke::enter(int element, DisplayState& state) {
    if (!active_ || element < 0 || element >= elementCount(display_)) {
        return false;
    }
    switch (display_) {
        case DisplayKind::Digit1:
            return setElement(state.d1bm[element], target_);
        case DisplayKind::Digit2:
            return setElement(state.d2bm[element], target_);
        case DisplayKind::Matrix: {
            const int i = matrixColumn(element);
            const int j = matrixRow(element);
            bool changed = false;
            if (modifiers_.shift) {
                for (int c = 0; c < kMatrixSize; ++c) {
                    changed |= setElement(state.mtbm[c][j], target_);
                }
            } else if (modifiers_.control) {
                for (int r = 0; r < kMatrixSize; ++r) {
                    changed |= setElement(state.mtbm[i][r], target_);
                }
            } else {
                changed = setElement(state.mtbm[i][j], target_);
            }
            return changed;
        }
    }
    return false;
}

bool Stroke::enter(DisplayKind display, int element, DisplayState& state) {
    return active_ && display == display_ && enter(element, state);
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
