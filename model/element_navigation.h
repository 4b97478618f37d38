#pragma once

#include "display_kind.h"

namespace quorvane {

enum class Direction { Up, Down, Left, Right };

// Arrow-key order over the elements of one display (numbering as in display_kind.h).
//
// Digits: among the elements whose centre lies ahead in the arrow's direction, no further
// sideways than ahead (if there is none: no more than twice as far), the one with the least
// forward distance plus three times the sideways offset (ties: the upper, then the left one).
// Matrix: one LED in that direction. At an edge, and when nothing lies that way, the focus stays
// where it is; it never wraps. An element outside the display gives firstElement().
int nextElement(DisplayKind display, int element, Direction direction);

// Where the focus lands when a display gets it: segment a on a digit, the top-left LED on the
// matrix; both are element 0.
constexpr int firstElement(DisplayKind /*display*/) {
    return 0;
}

}  // namespace quorvane
