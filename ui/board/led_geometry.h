#pragma once

// Where every LED element of the window's three displays sits and what shape it has, in window
// coordinates: the model's layouts of the three descriptions at the displays' origins. Plain
// data without Qt, so that tests and the end-to-end suite read the same numbers the window
// draws from.
#include <array>
#include <cstdint>
#include <optional>

#include "display_description.h"
#include "display_layout.h"
#include "display_state.h"
#include "window_displays.h"

namespace quorvane::board {

using quorvane::ElementGeometry;
using quorvane::ElementKind;
using quorvane::kBarRotation;
using quorvane::kDiagonalRotation;
using quorvane::kDotSize;

inline constexpr double kBorderWidth = 2.5;
inline constexpr double kBarCorner = 15.0;

// Where the displays' layouts start: each digit's origin, the matrix's top-left LED.
inline constexpr LayoutPoint kDigit1Origin{50, 50};
inline constexpr LayoutPoint kDigit2Origin{300, 50};
inline constexpr LayoutPoint kMatrixOrigin{550, 50};
inline constexpr int kMatrixPitch = quorvane::kGridPitch;

// One of the window's displays: its selector, its description and where its layout starts.
struct BoardDisplay {
    std::int64_t selector;
    const DisplayDescription& desc;
    LayoutPoint origin;
};

// Digit 1, digit 2 and the matrix, in the board's order.
inline std::array<BoardDisplay, 3> boardDisplays() {
    return {{
        {kDigit1, DisplayDescription::sevenSegmentDigit(), kDigit1Origin},
        {kDigit2, DisplayDescription::fifteenElementDigit(), kDigit2Origin},
        {kMatrix, DisplayDescription::matrix8x8(), kMatrixOrigin},
    }};
}

// The same layouts as constant tables, for code that needs the positions at compile time.
// Digit 1, elements a-g and the point (see element_names.h for the letters).
inline constexpr std::array<ElementGeometry, kDigit1Elements> kDigit1Geometry =
    digitGeometry<kDigit1Elements>(SegmentSet::Seven, kDigit1Origin);
// Digit 2: the outer bars as on digit 1, the half middle bars, the upper and lower diagonals
// and centre bars, and the point.
inline constexpr std::array<ElementGeometry, kDigit2Elements> kDigit2Geometry =
    digitGeometry<kDigit2Elements>(SegmentSet::Fifteen, kDigit2Origin);

// LED (i, j) of the matrix: column i from the left, row j from the top.
constexpr ElementGeometry matrixGeometry(int i, int j) {
    return gridGeometry(i, j, kMatrixOrigin);
}

// Number of elements of display 1, 2 or 3; 0 for any other selector.
constexpr int elementCount(std::int64_t display) {
    const std::optional<DisplayKind> kind = displayKindOf(display);
    return kind ? quorvane::elementCount(*kind) : 0;
}

// Element `index` of display 1, 2 or 3, from its description's layout; the matrix counts row
// by row, index = j * 8 + i, so 0 is the top-left LED and 63 the bottom-right one.
// Out-of-range requests give a zero-sized dot.
inline ElementGeometry elementGeometry(std::int64_t display, int index) {
    for (const BoardDisplay& shown : boardDisplays()) {
        if (shown.selector == display) {
            return layoutElement(shown.desc, index, {.origin = shown.origin});
        }
    }
    return kNoElement;
}

}  // namespace quorvane::board
