#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "pattern_set.h"

namespace quorvane {

// The program's own 5 x 8 font for grids and character cells: printable ASCII (32-126).
// Capitals, digits and most signs stand in rows 1-7 with their foot on row 7; the eighth row
// holds only the descenders of g j p q y and the underscore.
inline constexpr int kFontColumns = 5;
inline constexpr int kFontRows = 8;
inline constexpr char32_t kFontFirst = U' ';
inline constexpr char32_t kFontLast = U'~';

// A glyph's rows, top first, each in the 5 low bits with the leftmost column in bit 4 (as a
// character LCD's custom characters are written).
using FontGlyph = std::array<std::uint8_t, kFontRows>;

// The glyph of `character`; nothing outside ASCII 32-126.
std::optional<FontGlyph> font5x8Glyph(char32_t character);

// The font as a set of 5 x 8 patterns in character order, each named by its character and
// the space "blank" (a typed space finds it).
PatternSet font5x8Set();

}  // namespace quorvane
