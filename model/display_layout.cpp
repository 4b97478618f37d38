#include "display_layout.h"

#include <algorithm>
#include <cmath>

namespace quorvane {

ElementGeometry layoutElement(const DisplayDescription& desc, int element,
                              const LayoutOptions& options) {
    if (element < 0 || element >= desc.elementCount()) {
        return kNoElement;
    }
    if (desc.isGrid()) {
        return gridGeometry(desc.columnOf(element), desc.rowOf(element), options.origin,
                            options.gridPitch, options.dotSize);
    }
    const LayoutPoint digit{options.origin.x + desc.digitOf(element) * options.digitPitch,
                            options.origin.y};
    return segmentGeometry(desc.segmentSet(), desc.segmentOf(element), digit);
}

std::vector<ElementGeometry> layoutElements(const DisplayDescription& desc,
                                            const LayoutOptions& options) {
    std::vector<ElementGeometry> elements;
    elements.reserve(static_cast<std::size_t>(desc.elementCount()));
    for (int element = 0; element < desc.elementCount(); ++element) {
        elements.push_back(layoutElement(desc, element, options));
    }
    return elements;
}

std::optional<ClockColon> clockColon(const DisplayDescription& desc, const LayoutOptions& options) {
    if (desc.isGrid() || desc.segmentSet() != SegmentSet::Seven || desc.digits() != kColonDigits) {
        return std::nullopt;
    }
    // Between the right bars of digit 2 and the left bars of digit 3.
    const int x = options.origin.x + (3 * options.digitPitch + kDigitWidth) / 2;
    const auto dot = [&](int y) {
        return ElementGeometry{ElementKind::Dot, x,  options.origin.y + y, kColonDotSize,
                               kColonDotSize,    0.0};
    };
    ClockColon colon;
    colon.element = desc.element(1, desc.elementsPerDigit() - 1);
    colon.dots = {dot(kDigitHeight / 3), dot(2 * kDigitHeight / 3)};
    return colon;
}

bool LayoutBounds::contains(const LayoutBounds& other) const {
    return left <= other.left && top <= other.top && right >= other.right && bottom >= other.bottom;
}

LayoutBounds elementBounds(const ElementGeometry& element) {
    // The turned rectangle's half extents along the axes.
    const double c = std::abs(std::cos(element.rotation));
    const double s = std::abs(std::sin(element.rotation));
    const double halfX = (element.width * c + element.height * s) / 2.0;
    const double halfY = (element.width * s + element.height * c) / 2.0;
    return {element.x - halfX, element.y - halfY, element.x + halfX, element.y + halfY};
}

LayoutBounds layoutBounds(std::span<const ElementGeometry> elements) {
    if (elements.empty()) {
        return {};
    }
    LayoutBounds all = elementBounds(elements.front());
    for (const ElementGeometry& element : elements.subspan(1)) {
        const LayoutBounds one = elementBounds(element);
        all.left = std::min(all.left, one.left);
        all.top = std::min(all.top, one.top);
        all.right = std::max(all.right, one.right);
        all.bottom = std::max(all.bottom, one.bottom);
    }
    return all;
}

}  // namespace quorvane
