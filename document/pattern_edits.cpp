#include "pattern_edits.h"

namespace quorvane {

namespace {

bool inside(const DisplaySpec& spec, int element) {
    return element >= 0 && element < spec.elementCount();
}

}  // namespace

void paintElement(const DisplaySpec& spec, BitPattern& pattern, int element, bool lit,
                  PressModifiers modifiers) {
    if (!inside(spec, element)) {
        return;
    }
    if (!spec.isGrid() || (!modifiers.shift && !modifiers.control)) {
        pattern.set(element, lit);
        return;
    }
    const int column = spec.columnOf(element);
    const int row = spec.rowOf(element);
    if (modifiers.shift) {
        for (int c = 0; c < spec.columns(); ++c) {
            pattern.set(spec.element(c, row), lit);
        }
    } else {
        for (int r = 0; r < spec.rows(); ++r) {
            pattern.set(spec.element(column, r), lit);
        }
    }
}

void pressElement(const DisplaySpec& spec, BitPattern& pattern, int element,
                  PressModifiers modifiers) {
    paintElement(spec, pattern, element, !pattern.test(element), modifiers);
}

bool transformGrid(const DisplaySpec& spec, BitPattern& pattern, GridTransform transform) {
    if (!spec.isGrid()) {
        return false;
    }
    const int columns = spec.columns();
    const int rows = spec.rows();
    const bool turn = transform == GridTransform::RotateClockwise ||
                      transform == GridTransform::RotateCounterClockwise;
    if (turn && columns != rows) {
        return false;
    }
    const BitPattern old = pattern;
    // Where each LED (c, r) takes its state from; outside the grid means dark.
    auto source = [&](int c, int r) -> std::pair<int, int> {
        switch (transform) {
            case GridTransform::ShiftUp:
                return {c, r + 1};
            case GridTransform::ShiftDown:
                return {c, r - 1};
            case GridTransform::ShiftLeft:
                return {c + 1, r};
            case GridTransform::ShiftRight:
                return {c - 1, r};
            case GridTransform::RotateClockwise:
                return {r, columns - 1 - c};
            case GridTransform::RotateCounterClockwise:
                return {rows - 1 - r, c};
            case GridTransform::Invert:
                break;
        }
        return {c, r};
    };
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const auto [fromColumn, fromRow] = source(c, r);
            const bool lit = old.test(spec.element(fromColumn, fromRow));
            pattern.set(spec.element(c, r), transform == GridTransform::Invert ? !lit : lit);
        }
    }
    return true;
}

std::vector<int> changedElements(const BitPattern& a, const BitPattern& b) {
    std::vector<int> changed;
    const int size = std::max(a.size(), b.size());
    for (int element = 0; element < size; ++element) {
        if (a.test(element) != b.test(element)) {
            changed.push_back(element);
        }
    }
    return changed;
}

bool PatternStroke::begin(const DisplaySpec& spec, int display, int element,
                          PressModifiers modifiers, BitPattern& pattern) {
    active_ = false;
    if (!inside(spec, element)) {
        return false;
    }
    spec_ = spec;
    display_ = display;
    modifiers_ = modifiers;
    before_ = pattern;
    pressElement(spec, pattern, element, modifiers);
    target_ = pattern.test(element);
    active_ = true;
    return true;
}

bool PatternStroke::enter(int element, BitPattern& pattern) const {
    if (!active_ || !inside(spec_, element)) {
        return false;
    }
    const BitPattern old = pattern;
    paintElement(spec_, pattern, element, target_, modifiers_);
    return !(old == pattern);
}

}  // namespace quorvane
