#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "bit_pattern.h"
#include "display_description.h"

namespace quorvane::test {

// The elements of a one-digit display of `set` named in `letters` ("a b g1").
inline BitPattern litByName(SegmentSet set, const std::string& letters) {
    const auto names = segmentNames(set);
    BitPattern bits(static_cast<int>(names.size()));
    std::istringstream in(letters);
    for (std::string w; in >> w;) {
        const auto at = std::find(names.begin(), names.end(), w);
        EXPECT_NE(at, names.end()) << "no segment " << w;
        bits.set(static_cast<int>(at - names.begin()));
    }
    return bits;
}

}  // namespace quorvane::test
