#pragma once

#include <string>
#include <vector>

#include "pattern_set.h"

namespace quorvane::test {

// The names of the set's entries, in order.
inline std::vector<std::string> namesOf(const PatternSet& set) {
    std::vector<std::string> names;
    for (const PatternEntry& e : set.entries()) {
        names.push_back(e.name);
    }
    return names;
}

}  // namespace quorvane::test
