#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bit_pattern.h"
#include "display_spec.h"

namespace quorvane::test {

// Descriptions of sizes the window never had, and its own three.
inline std::vector<DisplaySpec> unusualSpecs() {
    return {*DisplaySpec::segments(SegmentSet::Seven, 4),
            *DisplaySpec::segments(SegmentSet::Sixteen, 16),
            *DisplaySpec::segments(SegmentSet::Fourteen, 3),
            *DisplaySpec::grid(32, 8),
            *DisplaySpec::grid(1, 1),
            *DisplaySpec::grid(64, 64),
            *DisplaySpec::grid(5, 8),
            DisplaySpec::sevenSegmentDigit(),
            DisplaySpec::fifteenElementDigit(),
            DisplaySpec::matrix8x8()};
}

inline std::string specName(const DisplaySpec& spec) {
    if (spec.isGrid()) {
        return std::to_string(spec.columns()) + "x" + std::to_string(spec.rows()) + " grid";
    }
    return std::to_string(spec.digits()) + " digits of " +
           std::to_string(spec.elementsPerDigit()) + " segments";
}

// A pattern from explicit elements, so that fixtures do not depend on the code under test.
inline BitPattern patternWith(const DisplaySpec& spec, const std::vector<int>& lit) {
    BitPattern pattern(spec.elementCount());
    for (const int e : lit) {
        pattern.set(e);
    }
    return pattern;
}

// Random patterns, and the two extremes.
inline std::vector<BitPattern> samplePatterns(const DisplaySpec& spec, int count,
                                              std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<BitPattern> patterns;
    BitPattern dark(spec.elementCount());
    patterns.push_back(dark);
    dark.fill(true);
    patterns.push_back(dark);
    for (int n = 0; n < count; ++n) {
        BitPattern p(spec.elementCount());
        for (int e = 0; e < spec.elementCount(); ++e) {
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
