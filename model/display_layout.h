#pragma once

// Where the elements of a display sit and what shape they have, generated from its
// description: segment digits from one drawing per segment set, placed side by side at a digit
// pitch; grids as columns x rows of dots at a pitch. Plain data, so that the board, the
// navigation and the tests all read the same numbers.
//
// The segment drawing is a digit 120 wide and 240 high between the centre lines of its outer
// bars, with the origin at the centre of the upper left bar's top end: bars 100 long and 14
// thick, half bars 46 long with a gap of 8, inner bars and diagonals 12 thick, the point 30
// right of the lower right corner.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "display_description.h"

namespace quorvane {

enum class ElementKind : std::uint8_t { Bar, Dot };

// The bars' turn: a hair short of pi/2 and pi/10, which gives the bars their exact pixels.
inline constexpr double kBarRotation = 1.570763;
inline constexpr double kDiagonalRotation = 0.3141526;

struct ElementGeometry {
    ElementKind kind;
    int x;  // drawing position: the centre of the element's rectangle
    int y;
    double width;
    double height;
    double rotation;  // radians, clockwise on screen
    constexpr bool operator==(const ElementGeometry&) const = default;
};

struct LayoutPoint {
    int x = 0;
    int y = 0;
    constexpr bool operator==(const LayoutPoint&) const = default;
};

// The segment drawing's measures and the grid's, as the window draws them.
inline constexpr int kDigitWidth = 120;
inline constexpr int kDigitHeight = 240;
inline constexpr double kBarLength = 100.0;
inline constexpr double kBarThickness = 14.0;
inline constexpr double kInnerThickness = 12.0;
inline constexpr int kHalfBarGap = 8;
inline constexpr double kHalfBarLength = (kBarLength - kHalfBarGap) / 2.0;
inline constexpr int kPointOffset = 30;
inline constexpr double kPointLength = 16.0;
// Digits of a module stand this far apart: each digit's point keeps clear of the next digit.
inline constexpr int kDigitPitch = 190;
inline constexpr int kGridPitch = 34;
inline constexpr double kDotSize = 20.0;

struct LayoutOptions {
    LayoutPoint origin;  // segments: the first digit's origin; grids: the top-left dot's centre
    int digitPitch = kDigitPitch;
    int gridPitch = kGridPitch;
    double dotSize = kDotSize;
};

namespace layout_detail {

// The places a segment can take in the drawing.
enum class Part : std::uint8_t {
    Top,
    UpperRight,
    LowerRight,
    Bottom,
    LowerLeft,
    UpperLeft,
    Middle,
    MiddleLeft,
    MiddleRight,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
    UpperLeftDiagonal,
    UpperCentre,
    UpperRightDiagonal,
    LowerLeftDiagonal,
    LowerCentre,
    LowerRightDiagonal,
    Point,
};

// Each set's parts in element order (the order of segmentNames()). The fourteen-segment set
// takes the fifteen-element drawing, its letters h j k the upper diagonals and centre bar and
// l m n the lower ones, left to right; the sixteen-segment set splits the top and bottom bars,
// a1 a2 b c d1 d2 e f going round clockwise from the top left as a to f do.
inline constexpr std::array<Part, 8> kSevenParts = {
    // a b c d e f
    Part::Top, Part::UpperRight, Part::LowerRight, Part::Bottom, Part::LowerLeft, Part::UpperLeft,
    // g dp
    Part::Middle, Part::Point};
inline constexpr std::array<Part, 15> kFifteenParts = {
    // a b c d e f
    Part::Top, Part::UpperRight, Part::LowerRight, Part::Bottom, Part::LowerLeft, Part::UpperLeft,
    // g1 g2
    Part::MiddleLeft, Part::MiddleRight,
    // h i j, k l m
    Part::UpperLeftDiagonal, Part::UpperCentre, Part::UpperRightDiagonal, Part::LowerLeftDiagonal,
    Part::LowerCentre, Part::LowerRightDiagonal,
    // dp
    Part::Point};
inline constexpr std::array<Part, 17> kSixteenParts = {
    // a1 a2 b c d1 d2 e f
    Part::TopLeft, Part::TopRight, Part::UpperRight, Part::LowerRight, Part::BottomRight,
    Part::BottomLeft, Part::LowerLeft, Part::UpperLeft,
    // g1 g2
    Part::MiddleLeft, Part::MiddleRight,
    // h i j, k l m
    Part::UpperLeftDiagonal, Part::UpperCentre, Part::UpperRightDiagonal, Part::LowerLeftDiagonal,
    Part::LowerCentre, Part::LowerRightDiagonal,
    // dp
    Part::Point};

constexpr std::span<const Part> partsOf(SegmentSet set) {
    switch (set) {
        case SegmentSet::Seven:
            return kSevenParts;
        case SegmentSet::Fourteen:
        case SegmentSet::Fifteen:
            return kFifteenParts;
        case SegmentSet::Sixteen:
            return kSixteenParts;
    }
    return {};
}

constexpr ElementGeometry partGeometry(Part part, LayoutPoint at) {
    constexpr int kMidX = kDigitWidth / 2;
    constexpr int kMidY = kDigitHeight / 2;
    constexpr int kUpperY = kDigitHeight / 4;
    constexpr int kLowerY = 3 * kDigitHeight / 4;
    constexpr int kLeftX = kDigitWidth / 4;
    constexpr int kRightX = 3 * kDigitWidth / 4;
    // Half bars sit either side of the middle with the gap between them.
    constexpr int kHalf = static_cast<int>(kHalfBarLength + kHalfBarGap) / 2;
    auto across = [at](int dx, int dy, double length) {
        return ElementGeometry{ElementKind::Bar, at.x + dx, at.y + dy,
                               kBarThickness,    length,    kBarRotation};
    };
    auto upright = [at](int dx, int dy, double thickness, double rotation) {
        return ElementGeometry{ElementKind::Bar, at.x + dx,  at.y + dy,
                               thickness,        kBarLength, rotation};
    };
    switch (part) {
        case Part::Top:
            return across(kMidX, 0, kBarLength);
        case Part::UpperRight:
            return upright(kDigitWidth, kUpperY, kBarThickness, 0.0);
        case Part::LowerRight:
            return upright(kDigitWidth, kLowerY, kBarThickness, 0.0);
        case Part::Bottom:
            return across(kMidX, kDigitHeight, kBarLength);
        case Part::LowerLeft:
            return upright(0, kLowerY, kBarThickness, 0.0);
        case Part::UpperLeft:
            return upright(0, kUpperY, kBarThickness, 0.0);
        case Part::Middle:
            return across(kMidX, kMidY, kBarLength);
        case Part::MiddleLeft:
            return across(kMidX - kHalf, kMidY, kHalfBarLength);
        case Part::MiddleRight:
            return across(kMidX + kHalf, kMidY, kHalfBarLength);
        case Part::TopLeft:
            return across(kMidX - kHalf, 0, kHalfBarLength);
        case Part::TopRight:
            return across(kMidX + kHalf, 0, kHalfBarLength);
        case Part::BottomLeft:
            return across(kMidX - kHalf, kDigitHeight, kHalfBarLength);
        case Part::BottomRight:
            return across(kMidX + kHalf, kDigitHeight, kHalfBarLength);
        case Part::UpperLeftDiagonal:
            return upright(kLeftX, kUpperY, kInnerThickness, -kDiagonalRotation);
        case Part::UpperCentre:
            return upright(kMidX, kUpperY, kInnerThickness, 0.0);
        case Part::UpperRightDiagonal:
            return upright(kRightX, kUpperY, kInnerThickness, kDiagonalRotation);
        case Part::LowerLeftDiagonal:
            return upright(kLeftX, kLowerY, kInnerThickness, kDiagonalRotation);
        case Part::LowerCentre:
            return upright(kMidX, kLowerY, kInnerThickness, 0.0);
        case Part::LowerRightDiagonal:
            return upright(kRightX, kLowerY, kInnerThickness, -kDiagonalRotation);
        case Part::Point:
            return across(kDigitWidth + kPointOffset, kDigitHeight, kPointLength);
    }
    return {ElementKind::Dot, 0, 0, 0.0, 0.0, 0.0};
}

}  // namespace layout_detail

// Where nothing is: what every out-of-range request gives.
inline constexpr ElementGeometry kNoElement{ElementKind::Dot, 0, 0, 0.0, 0.0, 0.0};

// Segment `segment` (element order of segmentNames(set)) of a digit whose origin is `digit`;
// kNoElement outside the set.
constexpr ElementGeometry segmentGeometry(SegmentSet set, int segment, LayoutPoint digit) {
    const std::span<const layout_detail::Part> parts = layout_detail::partsOf(set);
    if (segment < 0 || static_cast<std::size_t>(segment) >= parts.size()) {
        return kNoElement;
    }
    return layout_detail::partGeometry(parts[static_cast<std::size_t>(segment)], digit);
}

// The first N segments of one digit of `set` at `digit` (N its element count), for tables
// that must be constant expressions.
template <std::size_t N>
constexpr std::array<ElementGeometry, N> digitGeometry(SegmentSet set, LayoutPoint digit) {
    std::array<ElementGeometry, N> all{};
    for (std::size_t k = 0; k < N; ++k) {
        all[k] = segmentGeometry(set, static_cast<int>(k), digit);
    }
    return all;
}

// The dot in `column`, `row` of a grid whose top-left dot's centre is `origin`.
constexpr ElementGeometry gridGeometry(int column, int row, LayoutPoint origin,
                                       int pitch = kGridPitch, double dotSize = kDotSize) {
    return {
        ElementKind::Dot, origin.x + column * pitch, origin.y + row * pitch, dotSize, dotSize, 0.0};
}

// Every element of a display, in the description's element order (digit by digit, or the
// grid row by row).
std::vector<ElementGeometry> layoutElements(const DisplayDescription& desc,
                                            const LayoutOptions& options = {});

// Element `element` of the display; kNoElement outside it.
ElementGeometry layoutElement(const DisplayDescription& desc, int element,
                              const LayoutOptions& options = {});

// The colon of a clock module of four seven-segment digits: two dots halfway between digits 2
// and 3, which light with digit 2's point bit (`element`).
struct ClockColon {
    int element = -1;
    std::array<ElementGeometry, 2> dots{};  // upper dot first
    bool operator==(const ClockColon&) const = default;
};
inline constexpr int kColonDigits = 4;
inline constexpr double kColonDotSize = kBarThickness;

// The colon of `desc` laid out with `options`; nothing unless it is four seven-segment
// digits.
std::optional<ClockColon> clockColon(const DisplayDescription& desc,
                                     const LayoutOptions& options = {});

// An axis-aligned area in layout coordinates.
struct LayoutBounds {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    double width() const { return right - left; }
    double height() const { return bottom - top; }
    bool contains(const LayoutBounds& other) const;
    bool operator==(const LayoutBounds&) const = default;
};

// The area an element's turned rectangle covers (its outline and antialiasing not included).
LayoutBounds elementBounds(const ElementGeometry& element);
// The least area holding every element; all zero for none.
LayoutBounds layoutBounds(std::span<const ElementGeometry> elements);

}  // namespace quorvane
