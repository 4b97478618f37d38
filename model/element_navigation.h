#pragma once

#include "display_description.h"

namespace quorvane {

enum class Direction { Up, Down, Left, Right };

// Arrow-key order over the elements of a display (numbering as in display_description.h).
//
// Segment digits: among the elements whose centre (in the display's layout, display_layout.h)
// lies ahead in the arrow's direction, no further sideways than ahead (if there is none: no
// more than twice as far), the one with the least forward distance plus three times the
// sideways offset (ties: the upper, then the left one). The digits of a module form one
// plane, so a move goes on into the next digit. Grid: one LED in that direction. At an edge,
// and when nothing lies that way, the focus stays where it is; it never wraps. An element
// outside the display gives firstElement().
int nextElement(const DisplayDescription& desc, int element, Direction direction);

// Where the focus lands when a display gets it: the first digit's segment a (a1), or the
// top-left LED; both are element 0.
constexpr int firstElement(const DisplayDescription& /*desc*/) {
    return 0;
}

}  // namespace quorvane
