#include "pattern_edits.h"

#include <algorithm>

namespace quorvane {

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
