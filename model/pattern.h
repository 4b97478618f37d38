#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "bit_pattern.h"
#include "display_description.h"
#include "display_state.h"

namespace quorvane {

// The on/off picture of one display of any description: one bit per element, numbered as the
// description numbers them. Its values (one per digit or grid row) are those of the built-in
// wiring: a digit's element k is bit k; a grid row has column 0 in its most significant bit
// (bit columns - 1).
class Pattern {
  public:
    // All elements dark.
    explicit Pattern(const DisplayDescription& desc);

    // Nothing unless there are exactly desc.valueCount() values of at most
    // desc.valueBits() bits each.
    static std::optional<Pattern> fromValues(const DisplayDescription& desc,
                                             std::span<const std::uint64_t> values);
    // Nothing unless `bits` has exactly desc.elementCount() elements.
    static std::optional<Pattern> fromBits(const DisplayDescription& desc, const BitPattern& bits);

    const DisplayDescription& desc() const { return desc_; }
    const BitPattern& bits() const { return bits_; }
    std::vector<std::uint64_t> values() const;
    // 0 for an index outside 0 .. valueCount() - 1.
    std::uint64_t value(int index) const;

    // Element numbering as the description's; outside the display lit() is false and set()
    // changes nothing.
    bool lit(int element) const { return bits_.test(element); }
    void set(int element, bool lit = true) { bits_.set(element, lit); }
    int litCount() const { return bits_.count(); }
    bool isBlank() const { return bits_.none(); }

    // The window's three displays.
    static Pattern digit1(std::uint8_t mask);
    static Pattern digit2(std::uint16_t mask);                                 // bit 15 is dropped
    static Pattern matrix(const std::array<std::uint8_t, kMatrixSize>& rows);  // top row first

    // The picture of the display of `desc` in `state` (state_patterns.h); only elements
    // equal to 1 count as lit.
    static Pattern fromState(const DisplayState& state, const DisplayDescription& desc);
    // Writes this picture (0 or 1 per element) into its own display; the others keep theirs.
    // A pattern of a description the window does not show changes nothing.
    void applyTo(DisplayState& state) const;

    // The window displays' values in one number, the first value in the most significant
    // place: the digit mask, or the eight row masks with the top row in the high byte. 0 for
    // a description the window does not show. Nothing when `packed` has bits the display
    // lacks.
    static std::optional<Pattern> fromPacked(const DisplayDescription& desc, std::uint64_t packed);
    std::uint64_t packed() const;

    std::uint8_t digit1Mask() const;                           // 0 unless a digit-1 pattern
    std::uint16_t digit2Mask() const;                          // 0 unless a digit-2 pattern
    std::array<std::uint8_t, kMatrixSize> matrixRows() const;  // all 0 unless a matrix pattern

    bool operator==(const Pattern&) const = default;

  private:
    DisplayDescription desc_;
    BitPattern bits_;
};

}  // namespace quorvane
