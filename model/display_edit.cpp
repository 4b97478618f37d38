#include "display_edit.h"

#include "state_patterns.h"

namespace quorvane {

namespace {

bool fits(const DisplaySpec& spec, const BitPattern& pattern, int element) {
    return pattern.size() == spec.elementCount() && element >= 0 && element < spec.elementCount();
}

bool setElement(BitPattern& pattern, int element, bool lit) {
    if (pattern.test(element) == lit) {
        return false;
    }
    pattern.set(element, lit);
    return true;
}

}  // namespace

void fillPattern(const DisplaySpec& spec, BitPattern& pattern, bool lit) {
    pattern = BitPattern(spec.elementCount());
    pattern.fill(lit);
}

bool setPressed(const DisplaySpec& spec, BitPattern& pattern, int element, PressModifiers modifiers,
                bool lit) {
    if (!fits(spec, pattern, element)) {
        return false;
    }
    if (!spec.isGrid() || (!modifiers.shift && !modifiers.control)) {
        return setElement(pattern, element, lit);
    }
    bool changed = false;
    if (modifiers.shift) {
        const int row = spec.rowOf(element);
        for (int c = 0; c < spec.columns(); ++c) {
            changed |= setElement(pattern, spec.element(c, row), lit);
        }
    } else {
        const int column = spec.columnOf(element);
        for (int r = 0; r < spec.rows(); ++r) {
            changed |= setElement(pattern, spec.element(column, r), lit);
        }
    }
    return changed;
}

bool pressElement(const DisplaySpec& spec, BitPattern& pattern, int element,
                  PressModifiers modifiers) {
    if (!fits(spec, pattern, element)) {
        return false;
    }
    setPressed(spec, pattern, element, modifiers, !pattern.test(element));
    return true;
}

void fillDisplay(DisplayState& state, const DisplaySpec& spec, std::int64_t value) {
    BitPattern pattern;
    fillPattern(spec, pattern, isLit(value));
    applyPattern(state, spec, pattern);
}

void toggleElement(std::int64_t& element) {
    element = isLit(element) ? 0 : 1;
}

void pressMatrixLed(MatrixState& mtbm, int i, int j, bool shift, bool control) {
    const DisplaySpec& spec = DisplaySpec::matrix8x8();
    BitPattern pattern = matrixPattern(mtbm);
    if (pressElement(spec, pattern, spec.element(i, j), {shift, control})) {
        applyMatrixPattern(mtbm, pattern);
    }
}

}  // namespace quorvane
