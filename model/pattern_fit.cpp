#include "pattern_fit.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace quorvane {

namespace {

// For each segment of one digit of `from`, the segment of `to` with the same name, or -1.
std::vector<int> segmentMap(SegmentSet from, SegmentSet to) {
    const auto fromNames = segmentNames(from);
    const auto toNames = segmentNames(to);
    std::vector<int> map(fromNames.size(), -1);
    for (std::size_t k = 0; k < fromNames.size(); ++k) {
        const auto found = std::find(toNames.begin(), toNames.end(), fromNames[k]);
        if (found != toNames.end()) {
            map[k] = static_cast<int>(found - toNames.begin());
        }
    }
    return map;
}

}  // namespace

BitPattern fitPattern(const DisplayDescription& from, const BitPattern& pattern,
                      const DisplayDescription& to) {
    BitPattern fitted(to.elementCount());
    if (pattern.size() != from.elementCount() || from.isGrid() != to.isGrid()) {
        return fitted;
    }
    if (from.isGrid()) {
        const int columns = std::min(from.columns(), to.columns());
        const int rows = std::min(from.rows(), to.rows());
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                fitted.set(to.element(column, row), pattern.test(from.element(column, row)));
            }
        }
        return fitted;
    }
    const std::vector<int> map = segmentMap(from.segmentSet(), to.segmentSet());
    const int digits = std::min(from.digits(), to.digits());
    for (int digit = 0; digit < digits; ++digit) {
        for (std::size_t segment = 0; segment < map.size(); ++segment) {
            if (map[segment] >= 0) {
                fitted.set(to.element(digit, map[segment]),
                           pattern.test(from.element(digit, static_cast<int>(segment))));
            }
        }
    }
    return fitted;
}

PatternSet fitSet(const PatternSet& set, const DisplayDescription& to) {
    PatternSet fitted(to);
    for (const PatternEntry& entry : set.entries()) {
        const std::optional<Pattern> pattern =
            Pattern::fromBits(to, fitPattern(set.desc(), entry.pattern.bits(), to));
        // The names were checked when the entries were made; the count is the same.
        fitted.add(*pattern, entry.name);
    }
    return fitted;
}

}  // namespace quorvane
