#include "pattern_edits.h"

#include <algorithm>

#include "matrix_transforms.h"

namespace quorvane {

bool runGridCommand(const DisplaySpec& spec, BitPattern& pattern, GridCommand command) {
    if (!spec.isGrid()) {
        return false;
    }
    switch (command) {
        case GridCommand::ShiftUp:
            return transformPattern(spec, pattern, GridTransform::ShiftUp);
        case GridCommand::ShiftDown:
            return transformPattern(spec, pattern, GridTransform::ShiftDown);
        case GridCommand::ShiftLeft:
            return transformPattern(spec, pattern, GridTransform::ShiftLeft);
        case GridCommand::ShiftRight:
            return transformPattern(spec, pattern, GridTransform::ShiftRight);
        case GridCommand::RotateClockwise:
            return transformPattern(spec, pattern, GridTransform::RotateClockwise);
        case GridCommand::RotateCounterClockwise:
            return transformPattern(spec, pattern, GridTransform::RotateCounterClockwise);
        case GridCommand::Invert:
            return invertPattern(spec, pattern);
    }
    return false;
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

}  // namespace quorvane
