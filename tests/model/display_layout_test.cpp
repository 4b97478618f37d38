// Layouts generated from descriptions: the window's three displays exactly as they have always
// been drawn, and displays of other sizes whose elements keep apart and inside their bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>
#include <vector>

#include "display_description.h"
#include "display_layout.h"

namespace {

using quorvane::DisplayDescription;
using quorvane::ElementGeometry;
using quorvane::ElementKind;
using quorvane::LayoutBounds;
using quorvane::LayoutPoint;
using quorvane::SegmentSet;

constexpr double kBar = 1.570763;
constexpr double kDiagonal = 0.3141526;

ElementGeometry bar(LayoutPoint origin, int dx, int dy, double w, double h, double r) {
    return {ElementKind::Bar, origin.x + dx, origin.y + dy, w, h, r};
}

// The geometry the window has always drawn (offsets from each digit's origin), the reference
// the generated layouts must reproduce.
std::vector<ElementGeometry> windowDigit1() {
    const LayoutPoint o{50, 50};
    return {bar(o, 60, 0, 14, 100, kBar),   bar(o, 120, 60, 14, 100, 0.0),
            bar(o, 120, 180, 14, 100, 0.0), bar(o, 60, 240, 14, 100, kBar),
            bar(o, 0, 180, 14, 100, 0.0),   bar(o, 0, 60, 14, 100, 0.0),
            bar(o, 60, 120, 14, 100, kBar), bar(o, 150, 240, 14, 16, kBar)};
}

std::vector<ElementGeometry> windowDigit2() {
    const LayoutPoint o{300, 50};
    return {bar(o, 60, 0, 14, 100, kBar),        bar(o, 120, 60, 14, 100, 0.0),
            bar(o, 120, 180, 14, 100, 0.0),      bar(o, 60, 240, 14, 100, kBar),
            bar(o, 0, 180, 14, 100, 0.0),        bar(o, 0, 60, 14, 100, 0.0),
            bar(o, 33, 120, 14, 46, kBar),       bar(o, 87, 120, 14, 46, kBar),
            bar(o, 30, 60, 12, 100, -kDiagonal), bar(o, 60, 60, 12, 100, 0.0),
            bar(o, 90, 60, 12, 100, kDiagonal),  bar(o, 30, 180, 12, 100, kDiagonal),
            bar(o, 60, 180, 12, 100, 0.0),       bar(o, 90, 180, 12, 100, -kDiagonal),
            bar(o, 150, 240, 14, 16, kBar)};
}

// Row by row: LED (i, j) at 550 + 34 i, 50 + 34 j, 20 across.
std::vector<ElementGeometry> windowMatrix() {
    std::vector<ElementGeometry> all;
    for (int j = 0; j < 8; ++j) {
        for (int i = 0; i < 8; ++i) {
            all.push_back({ElementKind::Dot, 550 + 34 * i, 50 + 34 * j, 20.0, 20.0, 0.0});
        }
    }
    return all;
}

struct Corner {
    double x, y;
};
using Polygon = std::vector<Corner>;

// The element's turned rectangle, corner by corner.
Polygon cornersOf(const ElementGeometry& e) {
    const double c = std::cos(e.rotation);
    const double s = std::sin(e.rotation);
    Polygon corners;
    for (const auto& [u, v] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
        const double lx = u * e.width / 2.0;
        const double ly = v * e.height / 2.0;
        corners.push_back({e.x + lx * c - ly * s, e.y + lx * s + ly * c});
    }
    return corners;
}

double area(const Polygon& p) {
    double twice = 0.0;
    for (std::size_t k = 0; k < p.size(); ++k) {
        const Corner& a = p[k];
        const Corner& b = p[(k + 1) % p.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::abs(twice) / 2.0;
}

// The area two turned rectangles share: one clipped by each edge of the other.
double overlap(const ElementGeometry& first, const ElementGeometry& second) {
    Polygon clipped = cornersOf(first);
    const Polygon window = cornersOf(second);
    for (std::size_t k = 0; k < window.size() && !clipped.empty(); ++k) {
        const Corner a = window[k];
        const Corner b = window[(k + 1) % window.size()];
        auto side = [&](Corner p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); };
        Polygon kept;
        for (std::size_t n = 0; n < clipped.size(); ++n) {
            const Corner p = clipped[n];
            const Corner q = clipped[(n + 1) % clipped.size()];
            const double sp = side(p);
            const double sq = side(q);
            if (sp >= 0) {
                kept.push_back(p);
            }
            if ((sp >= 0) != (sq >= 0)) {
                const double t = sp / (sp - sq);
                kept.push_back({p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)});
            }
        }
        clipped = kept;
    }
    return clipped.size() < 3 ? 0.0 : area(clipped);
}

TEST(DisplayLayout, TheWindowsDisplaysComeOutAsTheyHaveAlwaysBeenDrawn) {
    EXPECT_EQ(
        quorvane::layoutElements(DisplayDescription::sevenSegmentDigit(), {.origin = {50, 50}}),
        windowDigit1());
    EXPECT_EQ(
        quorvane::layoutElements(DisplayDescription::fifteenElementDigit(), {.origin = {300, 50}}),
        windowDigit2());
    EXPECT_EQ(quorvane::layoutElements(DisplayDescription::matrix8x8(), {.origin = {550, 50}}),
              windowMatrix());
    // The constant tables are the same layouts.
    constexpr auto digit1 = quorvane::digitGeometry<8>(SegmentSet::Seven, {50, 50});
    constexpr auto digit2 = quorvane::digitGeometry<15>(SegmentSet::Fifteen, {300, 50});
    EXPECT_EQ(std::vector<ElementGeometry>(digit1.begin(), digit1.end()), windowDigit1());
    EXPECT_EQ(std::vector<ElementGeometry>(digit2.begin(), digit2.end()), windowDigit2());
}

TEST(DisplayLayout, BoundsAreTheTurnedRectanglesEdges) {
    struct Case {
        const DisplayDescription& desc;
        LayoutPoint origin;
        LayoutBounds expected;
    };
    const Case cases[] = {
        // From the upper left bar's left edge and the top bar's upper edge to the point's
        // right end and the bottom bar's lower edge.
        {DisplayDescription::sevenSegmentDigit(), {50, 50}, {43, 43, 208, 297}},
        {DisplayDescription::fifteenElementDigit(), {300, 50}, {293, 43, 458, 297}},
        {DisplayDescription::matrix8x8(), {550, 50}, {540, 40, 798, 298}},
    };
    for (const Case& c : cases) {
        const LayoutBounds got =
            quorvane::layoutBounds(quorvane::layoutElements(c.desc, {.origin = c.origin}));
        // The bars' turn a hair short of pi/2 widens them by a few thousandths.
        EXPECT_NEAR(got.left, c.expected.left, 0.01);
        EXPECT_NEAR(got.top, c.expected.top, 0.01);
        EXPECT_NEAR(got.right, c.expected.right, 0.01);
        EXPECT_NEAR(got.bottom, c.expected.bottom, 0.01);
    }
    EXPECT_EQ(quorvane::layoutBounds({}), LayoutBounds{});
}

TEST(DisplayLayout, OtherSizesKeepTheirElementsApartAndInsideTheirBounds) {
    struct Case {
        std::optional<DisplayDescription> desc;
        int elements;
    };
    const Case cases[] = {
        {DisplayDescription::segments(SegmentSet::Seven, 4), 32},
        {DisplayDescription::segments(SegmentSet::Fourteen, 2), 30},
        {DisplayDescription::segments(SegmentSet::Fifteen, 3), 45},
        {DisplayDescription::segments(SegmentSet::Sixteen, 16), 272},
        {DisplayDescription::grid(32, 8), 256},
        {DisplayDescription::grid(64, 64), 4096},
        {DisplayDescription::grid(1, 1), 1},
    };
    // The measure sees overlap: a bar shares half its area with itself moved half its length.
    const ElementGeometry probe{ElementKind::Bar, 0, 0, 14, 100, 0.0};
    ASSERT_NEAR(overlap(probe, {ElementKind::Bar, 0, 50, 14, 100, 0.0}), 700.0, 1e-6);

    const LayoutPoint origin{50, 50};
    for (const Case& c : cases) {
        ASSERT_TRUE(c.desc.has_value());
        const DisplayDescription& desc = *c.desc;
        SCOPED_TRACE(testing::Message()
                     << desc.digits() << " digits, " << desc.columns() << " x " << desc.rows());
        const std::vector<ElementGeometry> all = quorvane::layoutElements(desc, {.origin = origin});
        ASSERT_EQ(static_cast<int>(all.size()), c.elements);
        const LayoutBounds bounds = quorvane::layoutBounds(all);
        for (const ElementGeometry& e : all) {
            EXPECT_GT(e.width, 0.0);
            EXPECT_GT(e.height, 0.0);
            for (const Corner& corner : cornersOf(e)) {
                EXPECT_TRUE(corner.x >= bounds.left - 1e-9 && corner.x <= bounds.right + 1e-9 &&
                            corner.y >= bounds.top - 1e-9 && corner.y <= bounds.bottom + 1e-9);
            }
        }
        if (desc.isGrid()) {
            // Neighbours stand a pitch apart, so no two dots touch.
            EXPECT_NEAR(bounds.width(), 34.0 * (desc.columns() - 1) + 20.0, 1e-9);
            EXPECT_NEAR(bounds.height(), 34.0 * (desc.rows() - 1) + 20.0, 1e-9);
            continue;
        }
        const int perDigit = desc.elementsPerDigit();
        const std::span<const ElementGeometry> elements(all);
        const std::span<const ElementGeometry> first =
            elements.first(static_cast<std::size_t>(perDigit));
        for (std::size_t a = 0; a < first.size(); ++a) {
            for (std::size_t b = a + 1; b < first.size(); ++b) {
                EXPECT_LT(overlap(first[a], first[b]), 1.0) << "elements " << a << " and " << b;
            }
        }
        for (int digit = 0; digit < desc.digits(); ++digit) {
            const auto one = elements.subspan(static_cast<std::size_t>(digit * perDigit),
                                              static_cast<std::size_t>(perDigit));
            // Each digit is the first one moved along by the digit pitch.
            for (int k = 0; k < perDigit; ++k) {
                ElementGeometry moved = first[static_cast<std::size_t>(k)];
                moved.x += digit * quorvane::kDigitPitch;
                EXPECT_EQ(one[static_cast<std::size_t>(k)], moved);
            }
            if (digit > 0) {
                const auto before =
                    elements.subspan(static_cast<std::size_t>((digit - 1) * perDigit),
                                     static_cast<std::size_t>(perDigit));
                EXPECT_LT(quorvane::layoutBounds(before).right, quorvane::layoutBounds(one).left);
            }
        }
    }
}

TEST(DisplayLayout, OutsideTheDisplayThereIsNoElement) {
    const auto module = DisplayDescription::segments(SegmentSet::Sixteen, 2);
    ASSERT_TRUE(module);
    for (const int bad : {-1, 34, 1000}) {
        EXPECT_EQ(quorvane::layoutElement(*module, bad), quorvane::kNoElement) << bad;
        EXPECT_EQ(quorvane::layoutElement(DisplayDescription::matrix8x8(), bad * 2),
                  quorvane::kNoElement);
    }
    EXPECT_EQ(quorvane::segmentGeometry(SegmentSet::Seven, 8, {}), quorvane::kNoElement);
    EXPECT_EQ(quorvane::segmentGeometry(static_cast<SegmentSet>(9), 0, {}), quorvane::kNoElement);
}

}  // namespace
