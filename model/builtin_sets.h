#pragma once

#include <cstdint>
#include <optional>

#include "display_description.h"
#include "pattern_set.h"

namespace quorvane {

// The character sets that come with the program. Each entry is named by its character, except
// the blank, which is named "blank" (a typed space finds it, see PatternSet::findCharacter).
//
// Each set starts with "blank". Digit 1 (seven segments): then 0-9, A b C d E F, "-", H L P U
// and "°" (UTF-8). The point is never lit.
PatternSet builtinDigit1Set();
// Digit 2 (fifteen elements): then 0-9 and A-Z; 0 has a slash to tell it from O.
PatternSet builtinDigit2Set();
// Matrix: then 0-9, each in a 6 x 7 box with the bottom row left free.
PatternSet builtinMatrixSet();

// The built-in set of any description: the window's three as above; a one-digit display of
// the seven- or fifteen-element set the glyphs above; a one-digit fourteen- or
// sixteen-segment display blank, 0-9 and A-Z; a grid of at least 6 x 7 LEDs blank and the
// matrix digits, their 6 x 7 box centred (on 8 x 8 exactly the matrix set); any other
// description (a display of several digits, a smaller grid) an empty set.
PatternSet builtinSet(const DisplayDescription& desc);

// A one-digit glyph of `set` drawn with the fifteen-element digit's elements (bit k of `mask`
// is element k of segmentNames(SegmentSet::Fifteen), bit 14 the point), as the glyphs above
// are: the fourteen-segment digit lights its inner bars in the same places, the sixteen-segment
// digit both halves of the top and bottom bars. Nothing for the seven-segment set.
std::optional<Pattern> glyphFromFifteen(SegmentSet set, std::uint16_t mask);

}  // namespace quorvane
