#pragma once

#include <optional>
#include <span>
#include <vector>

#include "display_description.h"
#include "display_layout.h"
#include "module_description.h"

namespace quorvane {

// Character cells stand this much further apart than the dots inside a cell, so that the
// 5 x 8 cells read as separate characters.
inline constexpr int kCellGap = kGridPitch;

// One shape a module draws: an element's own, or one of the colon's dots, which light with
// the element that drives the colon.
struct PlacedShape {
    int element = -1;
    ElementGeometry geometry = kNoElement;
    bool operator==(const PlacedShape&) const = default;
};

// Where a module's elements sit, generated from its description: the display's layout
// (display_layout.h) with the module's additions, the gaps between character cells and the
// clock colon. The shapes are element 0 ... n - 1 in element order, then the colon's two dots.
//
// The lookups by area cost what the area holds, not what the module holds: a grid finds its
// columns and rows by bisection, segment digits test only the digits the area reaches. So a
// view of a 64 x 64 grid hit-tests a click or repaints one LED as quickly as an 8 x 8 one.
class ModuleLayout {
  public:
    // A plain display: its layout as it is.
    explicit ModuleLayout(const DisplayDescription& desc);
    explicit ModuleLayout(const ModuleDescription& module);

    const DisplayDescription& desc() const { return desc_; }
    int elementCount() const { return desc_.elementCount(); }
    std::span<const PlacedShape> shapes() const { return shapes_; }
    // The geometry of `element`'s own shape; kNoElement outside.
    ElementGeometry element(int element) const;
    const std::optional<ClockColon>& colon() const { return colon_; }

    // The area every shape covers (elementBounds of each).
    const LayoutBounds& bounds() const { return bounds_; }
    // The indices into shapes() of every shape whose bounds, grown by `margin` on each side,
    // meet `area` (edges included), ascending. A point is an area of no size.
    std::vector<int> shapesMeeting(const LayoutBounds& area, double margin = 0.0) const;

  private:
    ModuleLayout(const DisplayDescription& desc, bool colon, int cellColumns);
    void meetingGrid(const LayoutBounds& area, std::vector<int>& out) const;
    void meetingDigits(const LayoutBounds& area, std::vector<int>& out) const;

    DisplayDescription desc_;
    std::vector<PlacedShape> shapes_;
    // elementBounds of each shape, kept: a lookup then tests no turned rectangle again.
    std::vector<LayoutBounds> shapeBounds_;
    std::optional<ClockColon> colon_;
    LayoutBounds bounds_;
    // Grid: the centre of each column and row, ascending.
    std::vector<int> columnCentres_;
    std::vector<int> rowCentres_;
    // Segments: the bounds of each digit's elements, left to right.
    std::vector<LayoutBounds> digitBounds_;
};

}  // namespace quorvane
