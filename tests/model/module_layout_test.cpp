// Module layouts: the display's layout with the gaps between character cells and the clock
// colon's dots, and the lookups by area that views hit-test and repaint with, checked against
// testing every shape.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "display_layout.h"
#include "module_description.h"
#include "module_layout.h"

namespace {

using quorvane::DisplayDescription;
using quorvane::LayoutBounds;
using quorvane::ModuleDescription;
using quorvane::ModuleLayout;
using quorvane::SegmentSet;

ModuleDescription made(const quorvane::ModuleResult& result) {
    EXPECT_TRUE(result) << result.error;
    return *result.module;
}

bool meets(const LayoutBounds& a, const LayoutBounds& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// What shapesMeeting must give, by testing every shape.
std::vector<int> everyShapeMeeting(const ModuleLayout& layout, const LayoutBounds& area,
                                   double margin) {
    const LayoutBounds reach{area.left - margin, area.top - margin, area.right + margin,
                             area.bottom + margin};
    std::vector<int> out;
    for (int k = 0; k < static_cast<int>(layout.shapes().size()); ++k) {
        if (meets(quorvane::elementBounds(layout.shapes()[static_cast<std::size_t>(k)].geometry),
                  reach)) {
            out.push_back(k);
        }
    }
    return out;
}

TEST(ModuleLayoutTest, APlainDisplayKeepsItsLayoutAndModulesAddCellGapsAndTheColon) {
    const DisplayDescription grid = *DisplayDescription::grid(32, 8);
    const ModuleLayout plain(grid);
    ASSERT_EQ(plain.shapes().size(), 256u);
    const std::vector<quorvane::ElementGeometry> expected = quorvane::layoutElements(grid);
    for (int k = 0; k < 256; ++k) {
        EXPECT_EQ(plain.shapes()[static_cast<std::size_t>(k)].element, k);
        EXPECT_EQ(plain.element(k), expected[static_cast<std::size_t>(k)]) << k;
    }
    EXPECT_FALSE(plain.colon());
    EXPECT_EQ(plain.element(256), quorvane::kNoElement);
    EXPECT_EQ(plain.element(-1), quorvane::kNoElement);

    // Character cells: the dots of a cell at the grid's pitch, the cells a gap further apart.
    const ModuleLayout cells(made(ModuleDescription::characterCells("lcd", 3)));
    const DisplayDescription& cellGrid = cells.desc();
    auto x = [&](int column) { return cells.element(cellGrid.element(column, 2)).x; };
    EXPECT_EQ(x(1) - x(0), quorvane::kGridPitch);
    EXPECT_EQ(x(4) - x(3), quorvane::kGridPitch);
    EXPECT_EQ(x(5) - x(4), quorvane::kGridPitch + quorvane::kCellGap);
    EXPECT_EQ(x(10) - x(9), quorvane::kGridPitch + quorvane::kCellGap);
    EXPECT_EQ(cells.element(cellGrid.element(7, 3)).y, cells.element(cellGrid.element(2, 3)).y);
    EXPECT_DOUBLE_EQ(cells.bounds().right, x(14) + quorvane::kDotSize / 2);

    // The clock colon: two more shapes, lit by digit 2's point, between digits 2 and 3.
    const ModuleDescription clock =
        made(ModuleDescription::segmentDigits("clock", SegmentSet::Seven, 4, true));
    const ModuleLayout withColon(clock);
    ASSERT_EQ(withColon.shapes().size(), 34u);
    ASSERT_TRUE(withColon.colon());
    for (const std::size_t k : {32u, 33u}) {
        const quorvane::PlacedShape& dot = withColon.shapes()[k];
        EXPECT_EQ(dot.element, clock.colonElement());
        EXPECT_GT(quorvane::elementBounds(dot.geometry).left,
                  quorvane::elementBounds(withColon.element(clock.display().element(1, 2))).right);
        EXPECT_LT(quorvane::elementBounds(dot.geometry).right,
                  quorvane::elementBounds(withColon.element(clock.display().element(2, 4))).left);
    }
    EXPECT_EQ(ModuleLayout(made(ModuleDescription::segmentDigits("plain", SegmentSet::Seven, 4)))
                  .shapes()
                  .size(),
              32u);
}

TEST(ModuleLayoutTest, ShapesMeetingAnAreaAreThoseEveryShapeTestFinds) {
    const std::vector<ModuleLayout> layouts = {
        ModuleLayout(*DisplayDescription::grid(8, 8)),
        ModuleLayout(*DisplayDescription::grid(64, 64)),
        ModuleLayout(*DisplayDescription::grid(1, 1)),
        ModuleLayout(made(ModuleDescription::characterCells("lcd", 8))),
        ModuleLayout(*DisplayDescription::segments(SegmentSet::Sixteen, 16)),
        ModuleLayout(*DisplayDescription::segments(SegmentSet::Fourteen, 3)),
        ModuleLayout(made(ModuleDescription::segmentDigits("clock", SegmentSet::Seven, 4, true))),
    };
    for (const ModuleLayout& layout : layouts) {
        const LayoutBounds all = layout.bounds();
        int found = 0;
        // Points and areas of several sizes across the whole module and past its edges, with
        // and without a margin.
        const double stepX = (all.width() + 60) / 41.3;
        const double stepY = (all.height() + 60) / 23.7;
        for (const double size : {0.0, 3.0, 40.0, 150.0}) {
            for (double y = all.top - 30; y <= all.bottom + 30; y += stepY) {
                for (double x = all.left - 30; x <= all.right + 30; x += stepX) {
                    for (const double margin : {0.0, 2.5}) {
                        const LayoutBounds area{x, y, x + size, y + size};
                        const std::vector<int> expected = everyShapeMeeting(layout, area, margin);
                        ASSERT_EQ(layout.shapesMeeting(area, margin), expected)
                            << layout.shapes().size() << " shapes, area at " << x << ", " << y
                            << " of size " << size << ", margin " << margin;
                        found += static_cast<int>(expected.size());
                    }
                }
            }
        }
        EXPECT_GT(found, 0);
    }
}

TEST(ModuleLayoutTest, AreasThatAreNoAreasMeetNothing) {
    const ModuleLayout layout(*DisplayDescription::grid(8, 8));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(layout.shapesMeeting({10, 10, 0, 0}).empty());
    EXPECT_TRUE(layout.shapesMeeting({nan, 0, 10, 10}).empty());
    EXPECT_TRUE(layout.shapesMeeting({0, 0, 10, 10}, -1.0).empty());
    EXPECT_TRUE(layout.shapesMeeting({0, 0, 10, 10}, nan).empty());
    // An unbounded area holds every shape.
    EXPECT_EQ(layout.shapesMeeting({-inf, -inf, inf, inf}).size(), 64u);
}

}  // namespace
