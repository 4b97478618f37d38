#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bit_pattern.h"
#include "display_description.h"

namespace quorvane::test {

// Descriptions of sizes the window never had, and its own three.
inline std::vector<DisplayDescription> unusualDescriptions() {
    return {*DisplayDescription::segments(SegmentSet::Seven, 4),
            *DisplayDescription::segments(SegmentSet::Sixteen, 16),
            *DisplayDescription::segments(SegmentSet::Fourteen, 3),
            *DisplayDescription::grid(32, 8),
            *DisplayDescription::grid(1, 1),
            *DisplayDescription::grid(64, 64),
            *DisplayDescription::grid(5, 8),
            DisplayDescription::sevenSegmentDigit(),
            DisplayDescription::fifteenElementDigit(),
            DisplayDescription::matrix8x8()};
}

inline std::string descriptionName(const DisplayDescription& desc) {
    if (desc.isGrid()) {
        return std::to_string(desc.columns()) + "x" + std::to_string(desc.rows()) + " grid";
    }
    return std::to_string(desc.digits()) + " digits of " + std::to_string(desc.elementsPerDigit()) +
           " segments";
}

// A pattern from explicit elements, so that fixtures do not depend on the code under test.
inline BitPattern patternWith(const DisplayDescription& desc, const std::vector<int>& lit) {
    BitPattern pattern(desc.elementCount());
    for (const int e : lit) {
        pattern.set(e);
    }
    return pattern;
}

// Random patterns, and the two extremes.
inline std::vector<BitPattern> samplePatterns(const DisplayDescription& desc, int count,
                                              std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<BitPattern> patterns;
    BitPattern dark(desc.elementCount());
    patterns.push_back(dark);
    dark.fill(true);
    patterns.push_back(dark);
    for (int n = 0; n < count; ++n) {
        BitPattern p(desc.elementCount());
        for (int e = 0; e < desc.elementCount(); ++e) {
            p.set(e, (rng() & 1u) != 0);
        }
        patterns.push_back(p);
    }
    return patterns;
}

// "0x00, 0x00, ..." : `count` copies of `text` joined by ", ".
inline std::string repeated(const std::string& text, int count) {
    std::string out;
    for (int n = 0; n < count; ++n) {
        out += (n > 0 ? ", " : "") + text;
    }
    return out;
}

}  // namespace quorvane::test
