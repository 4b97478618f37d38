#pragma once

// Where every LED element of the three displays sits and what shape it has, in window
// coordinates. Plain data without Qt, so that tests and the end-to-end suite read the same
// table the window draws from.
#include <array>
#include <cstdint>
#include <optional>

#include "display_kind.h"
#include "display_state.h"

namespace quorvane::board {

enum class ElementKind : std::uint8_t { Bar, Dot };

// The bars' turn: a hair short of pi/2 and pi/10, which gives the bars their exact pixels.
inline constexpr double kBarRotation = 1.570763;
inline constexpr double kDiagonalRotation = 0.3141526;

inline constexpr double kBorderWidth = 2.5;
inline constexpr double kBarCorner = 15.0;

struct ElementGeometry {
    ElementKind kind;
    int x;  // drawing position: the centre of the element's rectangle
    int y;
    double width;
    double height;
    double rotation;  // radians, clockwise on screen
};

inline constexpr int kDigit1OriginX = 50;
inline constexpr int kDigit1OriginY = 50;
inline constexpr int kDigit2OriginX = 300;
inline constexpr int kDigit2OriginY = 50;
inline constexpr int kMatrixOriginX = 550;
inline constexpr int kMatrixOriginY = 50;
inline constexpr int kMatrixPitch = 34;
inline constexpr double kDotSize = 20.0;

namespace detail {
constexpr ElementGeometry bar(int ox, int oy, int dx, int dy, double w, double h, double r) {
    return {ElementKind::Bar, ox + dx, oy + dy, w, h, r};
}
constexpr ElementGeometry d1(int dx, int dy, double w, double h, double r) {
    return bar(kDigit1OriginX, kDigit1OriginY, dx, dy, w, h, r);
}
constexpr ElementGeometry d2(int dx, int dy, double w, double h, double r) {
    return bar(kDigit2OriginX, kDigit2OriginY, dx, dy, w, h, r);
}
}  // namespace detail

// Digit 1, elements a-g and the point (see element_names.h for the letters).
inline constexpr std::array<ElementGeometry, kDigit1Elements> kDigit1Geometry = {
    detail::d1(60, 0, 14, 100, kBarRotation),   detail::d1(120, 60, 14, 100, 0.0),
    detail::d1(120, 180, 14, 100, 0.0),         detail::d1(60, 240, 14, 100, kBarRotation),
    detail::d1(0, 180, 14, 100, 0.0),           detail::d1(0, 60, 14, 100, 0.0),
    detail::d1(60, 120, 14, 100, kBarRotation), detail::d1(150, 240, 14, 16, kBarRotation),
};

// Digit 2: the outer bars as on digit 1, the half middle bars, the upper and lower diagonals
// and centre bars, and the point.
inline constexpr std::array<ElementGeometry, kDigit2Elements> kDigit2Geometry = {
    detail::d2(60, 0, 14, 100, kBarRotation),
    detail::d2(120, 60, 14, 100, 0.0),
    detail::d2(120, 180, 14, 100, 0.0),
    detail::d2(60, 240, 14, 100, kBarRotation),
    detail::d2(0, 180, 14, 100, 0.0),
    detail::d2(0, 60, 14, 100, 0.0),
    detail::d2(33, 120, 14, 46, kBarRotation),
    detail::d2(87, 120, 14, 46, kBarRotation),
    detail::d2(30, 60, 12, 100, -kDiagonalRotation),
    detail::d2(60, 60, 12, 100, 0.0),
    detail::d2(90, 60, 12, 100, kDiagonalRotation),
    detail::d2(30, 180, 12, 100, kDiagonalRotation),
    detail::d2(60, 180, 12, 100, 0.0),
    detail::d2(90, 180, 12, 100, -kDiagonalRotation),
    detail::d2(150, 240, 14, 16, kBarRotation),
};

// LED (i, j) of the matrix: column i from the left, row j from the top.
constexpr ElementGeometry matrixGeometry(int i, int j) {
    return {ElementKind::Dot,
            kMatrixOriginX + i * kMatrixPitch,
            kMatrixOriginY + j * kMatrixPitch,
            kDotSize,
            kDotSize,
            0.0};
}

// Number of elements of display 1, 2 or 3; 0 for any other selector.
constexpr int elementCount(std::int64_t display) {
    const std::optional<DisplayKind> kind = displayKindOf(display);
    return kind ? quorvane::elementCount(*kind) : 0;
}

// Element `index` of display 1, 2 or 3; the matrix counts row by row, index = j * 8 + i, so 0 is
// the top-left LED and 63 the bottom-right one. Out-of-range requests give a zero-sized dot.
constexpr ElementGeometry elementGeometry(std::int64_t display, int index) {
    if (index < 0 || index >= elementCount(display)) {
        return {ElementKind::Dot, 0, 0, 0.0, 0.0, 0.0};
    }
    if (display == kDigit1) {
        return kDigit1Geometry[static_cast<std::size_t>(index)];
    }
    if (display == kDigit2) {
        return kDigit2Geometry[static_cast<std::size_t>(index)];
    }
    return matrixGeometry(index % kMatrixSize, index / kMatrixSize);
}

}  // namespace quorvane::board
