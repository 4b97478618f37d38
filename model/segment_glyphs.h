#pragma once

#include "display_description.h"
#include "pattern_set.h"

namespace quorvane {

// The character sets for text on segment modules: one-digit patterns of the set, each named by
// its character ("blank" for the space, so a typed space finds it).
//
// Seven segments: the built-in set of the seven-segment digit (builtinDigit1Set) in its order,
// then the letters and signs that read well on seven segments: c G h I J n o q r S t u y _ = ?.
// S is drawn as 5 is: on seven segments they are one shape. The point is never lit.
//
// Fourteen, fifteen and sixteen segments: printable ASCII from the space to the tilde, in
// character order; digits and capitals as in builtinSet, lower case and signs drawn in the
// same style. The point stands for '.' and in '!'; a few signs share a shape with another
// character, as they do on such displays: ( and <, ) and >, [ and C, x and X.
PatternSet segmentCharacterSet(SegmentSet set);

}  // namespace quorvane
