#include "display_edit.h"

#include "state_patterns.h"

namespace quorvane {

namespace {

bool fits(const DisplayDescription& desc, const BitPattern& pattern, int element) {
    return pattern.size() == desc.elementCount() && element >= 0 && element < desc.elementCount();
}

bool setElement(BitPattern& pattern, int element, bool lit) {
    if (pattern.test(element) == lit) {
        return false;
    }
    pattern.set(element, lit);
    return true;
}

}  // namespace

void fillPattern(const DisplayDescription& desc, BitPattern& pattern, bool lit) {
    pattern = BitPattern(desc.elementCount());
    pattern.fill(lit);
}

bool setPressed(const DisplayDescription& desc, BitPattern& pattern, int element,
                PressModifiers modifiers, bool lit) {
    if (!fits(desc, pattern, element)) {
        return false;
    }
    if (!desc.isGrid() || (!modifiers.shift && !modifiers.control)) {
        return setElement(pattern, element, lit);
    }
    bool changed = false;
    if (modifiers.shift) {
        const int row = desc.rowOf(element);
        for (int c = 0; c < desc.columns(); ++c) {
            changed |= setElement(pattern, desc.element(c, row), lit);
        }
    } else {
        const int column = desc.columnOf(element);
        for (int r = 0; r < desc.rows(); ++r) {
            changed |= setElement(pattern, desc.element(column, r), lit);
        }
    }
    return changed;
}

bool pressElement(const DisplayDescription& desc, BitPattern& pattern, int element,
                  PressModifiers modifiers) {
    if (!fits(desc, pattern, element)) {
        return false;
    }
    setPressed(desc, pattern, element, modifiers, !pattern.test(element));
    return true;
}

void fillDisplay(DisplayState& state, const DisplayDescription& desc, std::int64_t value) {
    BitPattern pattern;
    fillPattern(desc, pattern, isLit(value));
    applyPattern(state, desc, pattern);
}

void toggleElement(std::int64_t& element) {
    element = isLit(element) ? 0 : 1;
}

void pressMatrixLed(MatrixState& mtbm, int i, int j, bool shift, bool control) {
    const DisplayDescription& desc = DisplayDescription::matrix8x8();
    BitPattern pattern = matrixPattern(mtbm);
    if (pressElement(desc, pattern, desc.element(i, j), {shift, control})) {
        applyMatrixPattern(mtbm, pattern);
    }
}

}  // namespace quorvane
