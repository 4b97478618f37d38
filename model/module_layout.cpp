#include "module_layout.h"

#include <algorithm>

namespace quorvane {

namespace {

LayoutBounds grown(const LayoutBounds& bounds, double margin) {
    return {bounds.left - margin, bounds.top - margin, bounds.right + margin,
            bounds.bottom + margin};
}

bool meets(const LayoutBounds& a, const LayoutBounds& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// The indices of the ascending `centres` whose span of `half` either side meets [low, high].
std::pair<std::size_t, std::size_t> spanMeeting(const std::vector<int>& centres, double half,
                                                double low, double high) {
    const auto first = std::lower_bound(centres.begin(), centres.end(), low - half,
                                        [](int centre, double value) { return centre < value; });
    const auto last = std::upper_bound(first, centres.end(), high + half,
                                       [](double value, int centre) { return value < centre; });
    return {static_cast<std::size_t>(first - centres.begin()),
            static_cast<std::size_t>(last - centres.begin())};
}

}  // namespace

ModuleLayout::ModuleLayout(const DisplayDescription& desc) : ModuleLayout(desc, false, 0) {}

ModuleLayout::ModuleLayout(const ModuleDescription& module)
    : ModuleLayout(module.display(), module.hasColon(),
                   module.kind() == ModuleKind::CharacterCells ? kCellColumns : 0) {}

ModuleLayout::ModuleLayout(const DisplayDescription& desc, bool colon, int cellColumns)
    : desc_(desc) {
    const std::vector<ElementGeometry> elements = layoutElements(desc_);
    shapes_.reserve(elements.size() + 2);
    for (int k = 0; k < static_cast<int>(elements.size()); ++k) {
        ElementGeometry geometry = elements[static_cast<std::size_t>(k)];
        if (desc_.isGrid() && cellColumns > 0) {
            geometry.x += desc_.columnOf(k) / cellColumns * kCellGap;
        }
        shapes_.push_back({k, geometry});
    }
    if (colon) {
        colon_ = clockColon(desc_);
        if (colon_) {
            for (const ElementGeometry& dot : colon_->dots) {
                shapes_.push_back({colon_->element, dot});
            }
        }
    }
    std::vector<ElementGeometry> geometries;
    geometries.reserve(shapes_.size());
    for (const PlacedShape& shape : shapes_) {
        geometries.push_back(shape.geometry);
    }
    bounds_ = layoutBounds(geometries);
    shapeBounds_.reserve(shapes_.size());
    for (const ElementGeometry& geometry : geometries) {
        shapeBounds_.push_back(elementBounds(geometry));
    }
    if (desc_.isGrid()) {
        for (int column = 0; column < desc_.columns(); ++column) {
            columnCentres_.push_back(element(desc_.element(column, 0)).x);
        }
        for (int row = 0; row < desc_.rows(); ++row) {
            rowCentres_.push_back(element(desc_.element(0, row)).y);
        }
    } else {
        const auto perDigit = static_cast<std::size_t>(desc_.elementsPerDigit());
        for (int digit = 0; digit < desc_.digits(); ++digit) {
            digitBounds_.push_back(
                layoutBounds(std::span(geometries)
                                 .subspan(static_cast<std::size_t>(digit) * perDigit, perDigit)));
        }
    }
}

ElementGeometry ModuleLayout::element(int element) const {
    if (element < 0 || element >= elementCount()) {
        return kNoElement;
    }
    return shapes_[static_cast<std::size_t>(element)].geometry;
}

std::vector<int> ModuleLayout::shapesMeeting(const LayoutBounds& area, double margin) const {
    std::vector<int> out;
    if (!(margin >= 0.0) || !(area.left <= area.right) || !(area.top <= area.bottom)) {
        return out;
    }
    const LayoutBounds reach = grown(area, margin);
    if (!meets(reach, bounds_)) {
        return out;
    }
    if (desc_.isGrid()) {
        meetingGrid(reach, out);
    } else {
        meetingDigits(reach, out);
    }
    for (std::size_t k = static_cast<std::size_t>(elementCount()); k < shapes_.size(); ++k) {
        if (meets(shapeBounds_[k], reach)) {
            out.push_back(static_cast<int>(k));
        }
    }
    return out;
}

void ModuleLayout::meetingGrid(const LayoutBounds& area, std::vector<int>& out) const {
    // Every dot of a grid has the same size.
    const ElementGeometry first = element(0);
    const double half = std::max(first.width, first.height) / 2.0;
    const auto [firstColumn, endColumn] = spanMeeting(columnCentres_, half, area.left, area.right);
    const auto [firstRow, endRow] = spanMeeting(rowCentres_, half, area.top, area.bottom);
    if (firstColumn >= endColumn) {
        return;
    }
    out.reserve((endRow - firstRow) * (endColumn - firstColumn));
    for (std::size_t row = firstRow; row < endRow; ++row) {
        for (std::size_t column = firstColumn; column < endColumn; ++column) {
            out.push_back(desc_.element(static_cast<int>(column), static_cast<int>(row)));
        }
    }
}

void ModuleLayout::meetingDigits(const LayoutBounds& area, std::vector<int>& out) const {
    // Digits stand left to right without overlapping: the first that reaches the area's left
    // edge is found by bisection, and the walk ends at the first past its right edge.
    const int perDigit = desc_.elementsPerDigit();
    const auto first =
        std::lower_bound(digitBounds_.begin(), digitBounds_.end(), area.left,
                         [](const LayoutBounds& digit, double left) { return digit.right < left; });
    for (auto digit = first; digit != digitBounds_.end() && digit->left <= area.right; ++digit) {
        if (!meets(*digit, area)) {
            continue;
        }
        const int d = static_cast<int>(digit - digitBounds_.begin());
        for (int k = d * perDigit; k < (d + 1) * perDigit; ++k) {
            if (meets(shapeBounds_[static_cast<std::size_t>(k)], area)) {
                out.push_back(k);
            }
        }
    }
}

}  // namespace quorvane
