#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "display_kind.h"
#include "display_state.h"

namespace quorvane {

// The on/off picture of one display in compact form. Digit elements are bits of the built-in
// mask (element k = bit k); matrix rows are the built-in row masks (column 0 = 128).
class Pattern {
  public:
    // All elements dark.
    explicit Pattern(DisplayKind display) : display_(display) {}

    static Pattern digit1(std::uint8_t mask);
    static Pattern digit2(std::uint16_t mask);                                 // bit 15 is dropped
    static Pattern matrix(const std::array<std::uint8_t, kMatrixSize>& rows);  // top row first

    // The picture of `display` in `state`; only elements equal to 1 count as lit.
    static Pattern fromState(const DisplayState& state, DisplayKind display);

    // The packed value: the digit mask, or for the matrix the eight row masks with the top
    // row in the most significant byte. Nothing when `packed` has bits the display lacks.
    static std::optional<Pattern> fromPacked(DisplayKind display, std::uint64_t packed);
    std::uint64_t packed() const { return bits_; }

    // Writes this picture (0 or 1 per element) into its own display; the others keep theirs.
    void applyTo(DisplayState& state) const;

    DisplayKind display() const { return display_; }
    std::uint8_t digit1Mask() const;                           // 0 unless a digit-1 pattern
    std::uint16_t digit2Mask() const;                          // 0 unless a digit-2 pattern
    std::array<std::uint8_t, kMatrixSize> matrixRows() const;  // all 0 unless a matrix pattern

    // Element numbering as in display_kind.h; false for an index outside the display.
    bool lit(int element) const;
    int litCount() const;
    bool isBlank() const { return bits_ == 0; }

    bool operator==(const Pattern&) const = default;

  private:
    DisplayKind display_;
    std::uint64_t bits_ = 0;
};

}  // namespace quorvane
