#include "pattern_edits.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace quorvane {

std::vector<int> changedElements(const BitPattern& a, const BitPattern& b) {
    std::vector<int> changed;
    const int size = std::max(a.size(), b.size());
    // A word of 64 elements at a time, so that a large pattern costs what changed in it.
    constexpr int kWord = 64;
    for (int first = 0; first < size; first += kWord) {
        std::uint64_t differ = a.bits(first, kWord) ^ b.bits(first, kWord);
        while (differ != 0) {
            changed.push_back(first + std::countr_zero(differ));
            differ &= differ - 1;
        }
    }
    return changed;
}

}  // namespace quorvane
