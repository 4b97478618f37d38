#include "element_navigation.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <span>

namespace quorvane {

namespace {

struct Centre {
    int x;  // right
    int y;  // down
};

// Centres of the drawn elements relative to the digit, indexed like the elements: the outer
// bars a to f, then the middle ones, which differ between the digits, then the point.
constexpr std::array<Centre, 6> kOuterBars = {{
    {60, 0},     // a
    {120, 60},   // b
    {120, 180},  // c
    {60, 240},   // d
    {0, 180},    // e
    {0, 60},     // f
}};
constexpr Centre kPoint{150, 240};

template <std::size_t N>
constexpr std::array<Centre, N> digitCentres(
    const std::array<Centre, N - kOuterBars.size() - 1>& middle) {
    std::array<Centre, N> all{};
    auto next = std::copy(kOuterBars.begin(), kOuterBars.end(), all.begin());
    next = std::copy(middle.begin(), middle.end(), next);
    *next = kPoint;
    return all;
}

constexpr std::array<Centre, kDigit1Elements> kDigit1Centres = digitCentres<kDigit1Elements>({{
    {60, 120},  // g
}});
constexpr std::array<Centre, kDigit2Elements> kDigit2Centres = digitCentres<kDigit2Elements>({{
    {33, 120},  // g1
    {87, 120},  // g2
    {30, 60},
    {60, 60},
    {90, 60},  // h i j
    {30, 180},
    {60, 180},
    {90, 180},  // k l m
}});

// Best element ahead whose sideways offset is at most `spread` times its forward distance;
// `from` when there is none.
int nearestAhead(std::span<const Centre> centres, int from, Direction direction, int spread) {
    const Centre here = centres[static_cast<std::size_t>(from)];
    int best = from;
    int bestCost = 0;
    for (int k = 0; k < static_cast<int>(centres.size()); ++k) {
        const int dx = centres[static_cast<std::size_t>(k)].x - here.x;
        const int dy = centres[static_cast<std::size_t>(k)].y - here.y;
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
        const Centre there = centres[static_cast<std::size_t>(k)];
        const Centre chosen = centres[static_cast<std::size_t>(best)];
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
int nextOnDigit(std::span<const Centre> centres, int from, Direction direction) {
    const int near = nearestAhead(centres, from, direction, 1);
    return near != from ? near : nearestAhead(centres, from, direction, 2);
}

int nextOnMatrix(int from, Direction direction) {
    int column = matrixColumn(from);
    int row = matrixRow(from);
    switch (direction) {
        case Direction::Up:
            row = row > 0 ? row - 1 : row;
            break;
        case Direction::Down:
            row = row < kMatrixSize - 1 ? row + 1 : row;
            break;
        case Direction::Left:
            column = column > 0 ? column - 1 : column;
            break;
        case Direction::Right:
            column = column < kMatrixSize - 1 ? column + 1 : column;
            break;
    }
    return matrixElement(column, row);
}

}  // namespace

int nextElement(DisplayKind display, int element, Direction direction) {
    if (element < 0 || element >= elementCount(display)) {
        return firstElement(display);
    }
    switch (display) {
        case DisplayKind::Digit1:
            return nextOnDigit(kDigit1Centres, element, direction);
        case DisplayKind::Digit2:
            return nextOnDigit(kDigit2Centres, element, direction);
        case DisplayKind::Matrix:
            return nextOnMatrix(element, direction);
    }
    return firstElement(display);
}

}  // namespace quorvane
