#include "pattern_edits.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace quorvane {

std::vector<int> changedElements(const BitPattern& a, const BitPattern& b) {
    // A word at a time: a press on a 64 x 64 grid costs its 64 words, not its 4,096 elements.
    constexpr int kChunk = 64;
    std::vector<int> changed;
    const int size = std::max(a.size(), b.size());
    for (int first = 0; first < size; first += kChunk) {
        for (std::uint64_t differ = a.bits(first, kChunk) ^ b.bits(first, kChunk); differ != 0;
             differ &= differ - 1) {
            changed.push_back(first + std::countr_zero(differ));
        }
    }
    return changed;
}

}  // namespace quorvane
