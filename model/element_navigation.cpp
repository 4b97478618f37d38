#include "element_navigation.h"

#include <cstdlib>
#include <span>
#include <vector>

#include "display_layout.h"

namespace quorvane {

namespace {

// Best element ahead whose sideways offset is at most `spread` times its forward distance;
// `from` when there is none.
int nearestAhead(std::span<const ElementGeometry> centres, int from, Direction direction,
                 int spread) {
    const ElementGeometry& here = centres[static_cast<std::size_t>(from)];
    int best = from;
    int bestCost = 0;
    for (int k = 0; k < static_cast<int>(centres.size()); ++k) {
        const ElementGeometry& there = centres[static_cast<std::size_t>(k)];
        const int dx = there.x - here.x;
        const int dy = there.y - here.y;
        int forward = 0;
        int sideways = 0;
        switch (direction) {
            case Direction::Up:
                forward = -dy;
                sideways = std::abs(dx);
                break;
            case Direction::Down:
                forward = dy;
                sideways = std::abs(dx);
                break;
            case Direction::Left:
                forward = -dx;
                sideways = std::abs(dy);
                break;
            case Direction::Right:
                forward = dx;
                sideways = std::abs(dy);
                break;
        }
        if (forward <= 0 || sideways > spread * forward) {
            continue;
        }
        // Sideways offset weighs three times, so a move keeps to its column or row.
        const int cost = forward + 3 * sideways;
        const ElementGeometry& chosen = centres[static_cast<std::size_t>(best)];
        const bool better = best == from || cost < bestCost ||
                            (cost == bestCost &&
                             (there.y < chosen.y || (there.y == chosen.y && there.x < chosen.x)));
        if (better) {
            best = k;
            bestCost = cost;
        }
    }
    return best;
}

// Within 45 degrees first; only where that finds nothing (the half middle bars going
// outwards, the lower right bar towards the point) a wider look.
int nextOnDigits(const DisplayDescription& desc, int from, Direction direction) {
    const std::vector<ElementGeometry> layout = layoutElements(desc);
    const int near = nearestAhead(layout, from, direction, 1);
    return near != from ? near : nearestAhead(layout, from, direction, 2);
}

int nextOnGrid(const DisplayDescription& desc, int from, Direction direction) {
    int column = desc.columnOf(from);
    int row = desc.rowOf(from);
    switch (direction) {
        case Direction::Up:
            row = row > 0 ? row - 1 : row;
            break;
        case Direction::Down:
            row = row < desc.rows() - 1 ? row + 1 : row;
            break;
        case Direction::Left:
            column = column > 0 ? column - 1 : column;
            break;
        case Direction::Right:
            column = column < desc.columns() - 1 ? column + 1 : column;
            break;
    }
    return desc.element(column, row);
}

}  // namespace

int nextElement(const DisplayDescription& desc, int element, Direction direction) {
    if (element < 0 || element >= desc.elementCount()) {
        return firstElement(desc);
    }
    return desc.isGrid() ? nextOnGrid(desc, element, direction)
                         : nextOnDigits(desc, element, direction);
}

}  // namespace quorvane
