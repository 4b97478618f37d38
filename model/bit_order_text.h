#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "segment_wiring.h"

namespace quorvane {

// Which end of a digit's number a typed bit order starts at. The stored order always runs from
// bit 0 upward (SegmentWiring::custom); people often write it from the highest bit down, as
// they write the number ("dp g f e d c b a").
enum class WrittenFrom : std::uint8_t { LowestBit, HighestBit };

// The element names of the wiring's bits in that order, lower case, separated by spaces.
std::string orderTextFrom(const SegmentWiring& wiring, WrittenFrom from);

// A custom order typed in that order: the names as SegmentWiring::custom takes them, read from
// the end given.
SegmentWiringResult customOrderFrom(SegmentSet set, std::string_view names, WrittenFrom from,
                                    bool activeLow = false);

// The bit positions as shown left to right, each with the element it drives.
struct BitCell {
    int bit = 0;
    std::string element;
    bool operator==(const BitCell&) const = default;
};
std::vector<BitCell> bitCells(const SegmentWiring& wiring, WrittenFrom from);

// What a screen reader says for them: "bit 7 dp, bit 6 g, ..., bit 0 a".
std::string spokenBitCells(const std::vector<BitCell>& cells);

}  // namespace quorvane
