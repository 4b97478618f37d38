#include "stroke.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "description_test_util.h"
#include "mask_text.h"
#include "model_test_util.h"

namespace quorvane {
namespace {

using test::matrixFromRows;
using test::rowsOf;

DisplayState withMatrix(const std::array<unsigned, kMatrixSize>& rows) {
    DisplayState s;
    s.d1bm = test::litElements<8>({0, 3});
    s.d2bm = test::litElements<15>({5, 9});
    s.mtbm = matrixFromRows(rows);
    return s;
}

void expectOtherDisplaysUntouched(const DisplayState& s, const DisplayState& before,
                                  const DisplayDescription& painted) {
    if (painted != DisplayDescription::sevenSegmentDigit()) {
        EXPECT_EQ(s.d1bm, before.d1bm);
    }
    if (painted != DisplayDescription::fifteenElementDigit()) {
        EXPECT_EQ(s.d2bm, before.d2bm);
    }
    if (painted != DisplayDescription::matrix8x8()) {
        EXPECT_EQ(s.mtbm, before.mtbm);
    }
}

TEST(Stroke, DigitStrokesPaintTheFirstElementsNewState) {
    struct Case {
        DisplayDescription display;
        int start;
        std::vector<int> entered;
        std::uint16_t expectedMask;
    };
    // Digit 1 starts with a and d lit; digit 2 with f and i.
    const Case cases[] = {
        // Starting on a dark element lights; lit elements entered stay lit.
        {DisplayDescription::sevenSegmentDigit(), 1, {2, 3, 6}, 0b01001111},
        // Starting on a lit element darkens; dark ones entered stay dark.
        {DisplayDescription::sevenSegmentDigit(), 0, {1, 3, 0}, 0},
        {DisplayDescription::fifteenElementDigit(), 0, {8, 9, 10, 14}, 0b100011100100001},
        {DisplayDescription::fifteenElementDigit(), 9, {5, 6, 9}, 0},
    };
    for (const Case& c : cases) {
        const DisplayState before = withMatrix(test::kArrow);
        DisplayState s = before;
        Stroke stroke;
        EXPECT_TRUE(stroke.begin(c.display, c.start, {}, s));
        EXPECT_TRUE(stroke.active());
        EXPECT_EQ(stroke.desc(), c.display);
        for (const int e : c.entered) {
            stroke.enter(e, s);
        }
        EXPECT_EQ(c.display == DisplayDescription::sevenSegmentDigit() ? d1Mask(s) : d2Mask(s),
                  c.expectedMask);
        expectOtherDisplaysUntouched(s, before, c.display);
        EXPECT_EQ(stroke.stateBefore().d1bm, before.d1bm);
        EXPECT_EQ(stroke.stateBefore().d2bm, before.d2bm);
    }
}

TEST(Stroke, EnterReportsChangesAndStaysOnItsDisplay) {
    DisplayState s = withMatrix(test::kArrow);
    Stroke stroke;
    EXPECT_FALSE(stroke.enter(2, s));                                              // no stroke yet
    ASSERT_TRUE(stroke.begin(DisplayDescription::sevenSegmentDigit(), 1, {}, s));  // b lights
    EXPECT_EQ(stroke.target(), 1);
    EXPECT_TRUE(stroke.enter(2, s));   // c was dark
    EXPECT_FALSE(stroke.enter(2, s));  // entering again changes nothing
    EXPECT_FALSE(stroke.enter(0, s));  // a already lit: set, not toggled
    EXPECT_FALSE(stroke.enter(8, s));
    EXPECT_FALSE(stroke.enter(-1, s));
    const DisplayState painted = s;
    EXPECT_FALSE(stroke.enter(DisplayDescription::fifteenElementDigit(), 0, s));
    EXPECT_FALSE(stroke.enter(DisplayDescription::matrix8x8(), 0, s));
    EXPECT_EQ(s.d2bm, painted.d2bm);
    EXPECT_EQ(s.mtbm, painted.mtbm);
    EXPECT_TRUE(stroke.enter(DisplayDescription::sevenSegmentDigit(), 4, s));
    EXPECT_EQ(d1Mask(s), 0b00011111);
    stroke.end();
    EXPECT_FALSE(stroke.enter(5, s));
    EXPECT_FALSE(stroke.begin(DisplayDescription::matrix8x8(), 64, {}, s));
    EXPECT_FALSE(stroke.active());
}

TEST(Stroke, MatrixLedRowAndColumnStrokes) {
    struct Case {
        const char* what;
        PressModifiers modifiers;
        int startI, startJ;
        std::vector<std::pair<int, int>> entered;  // (column, row)
        std::array<unsigned, kMatrixSize> expected;
    };
    const std::array<unsigned, kMatrixSize> arrow = test::kArrow;  // 18 3C 7E FF 18 18 18 18
    const Case cases[] = {
        {"single LEDs light",
         {},
         0,
         0,
         {{1, 0}, {2, 1}, {3, 0}},
         {0xD8, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18}},
        {"single LEDs darken",
         {},
         3,
         3,
         {{4, 3}, {5, 3}, {0, 0}, {3, 4}},
         {0x18, 0x3C, 0x7E, 0xE3, 0x08, 0x18, 0x18, 0x18}},
        // The press on the lit LED (4, 2) darkens row 2; rows entered go dark too.
        {"rows darken",
         {true, false},
         4,
         2,
         {{0, 3}, {7, 5}, {2, 5}},
         {0x18, 0x3C, 0x00, 0x00, 0x18, 0x00, 0x18, 0x18}},
        {"rows light",
         {true, true},
         0,
         0,
         {{5, 7}},
         {0xFF, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0xFF}},
        // Control on the dark LED (0, 0) lights column 0; entering column 7 lights it too.
        {"columns light",
         {false, true},
         0,
         0,
         {{7, 4}, {7, 6}},
         {0x99, 0xBD, 0xFF, 0xFF, 0x99, 0x99, 0x99, 0x99}},
        {"columns darken", {false, true}, 3, 0, {{4, 7}}, {0, 0x24, 0x66, 0xE7, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DisplayState before = withMatrix(arrow);
        DisplayState s = before;
        Stroke stroke;
        ASSERT_TRUE(stroke.begin(DisplayDescription::matrix8x8(), matrixElement(c.startI, c.startJ),
                                 c.modifiers, s));
        for (const auto& [i, j] : c.entered) {
            stroke.enter(DisplayDescription::matrix8x8(), matrixElement(i, j), s);
        }
        EXPECT_EQ(rowsOf(s.mtbm), c.expected);
        expectOtherDisplaysUntouched(s, before, DisplayDescription::matrix8x8());
    }
}

TEST(SegmentWalk, CoversTheSegmentWithinTheStep) {
    struct Case {
        Point from, to;
        double step;
    };
    const Case cases[] = {
        {{10, 10}, {130, 10}, 1.0}, {{0, 0}, {300, 400}, 1.0}, {{5.5, 2.25}, {5.5, -40}, 0.5},
        {{0, 0}, {0.3, 0.4}, 1.0},  {{0, 0}, {7, 0}, 2.0},
    };
    for (const Case& c : cases) {
        const std::vector<Point> points = segmentWalk(c.from, c.to, c.step);
        ASSERT_GE(points.size(), 2u);
        EXPECT_EQ(points.front(), c.from);
        EXPECT_EQ(points.back(), c.to);
        const double length = std::hypot(c.to.x - c.from.x, c.to.y - c.from.y);
        EXPECT_LE(points.size(), static_cast<std::size_t>(std::ceil(length / c.step)) + 1);
        for (std::size_t n = 1; n < points.size(); ++n) {
            const double gap =
                std::hypot(points[n].x - points[n - 1].x, points[n].y - points[n - 1].y);
            EXPECT_LE(gap, c.step + 1e-9);
            // On the segment: no sideways drift.
            const double cross = (points[n].x - c.from.x) * (c.to.y - c.from.y) -
                                 (points[n].y - c.from.y) * (c.to.x - c.from.x);
            EXPECT_NEAR(cross / length, 0.0, 1e-9);
        }
    }
}

TEST(SegmentWalk, BoundedOnAbsurdInput) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(segmentWalk({3, 4}, {3, 4}), (std::vector<Point>{{3, 4}}));
    const std::vector<Point> huge = segmentWalk({0, 0}, {1e12, -1e12});
    EXPECT_EQ(huge.size(), kMaxWalkPoints);
    EXPECT_EQ(huge.back(), (Point{1e12, -1e12}));
    EXPECT_EQ(segmentWalk({0, 0}, {1e-3, 0}, 1e-300).size(), kMaxWalkPoints);
    EXPECT_EQ(segmentWalk({-1.7e308, 0}, {1.7e308, 0}).size(), 2u);  // too far to subtract
    EXPECT_EQ(segmentWalk({0, 0}, {1.7e308, 1.7e308}).size(), kMaxWalkPoints);
    for (const double badStep : {0.0, -2.0, kNaN, kInf}) {
        EXPECT_EQ(segmentWalk({0, 0}, {10, 0}, badStep).size(), 11u);
    }
    const Point nan{kNaN, 0};
    EXPECT_EQ(segmentWalk(nan, {1, 2}), (std::vector<Point>{{1, 2}}));
    EXPECT_EQ(segmentWalk({1, 2}, {kInf, 0}), (std::vector<Point>{{1, 2}}));
    EXPECT_TRUE(segmentWalk(nan, nan).empty());
}

// A fast drag across the top row of a 20 px grid, reported as only two pointer positions,
// still paints every LED in between once the walk is hit-tested.
TEST(SegmentWalk, FastDragPaintsEveryLedInBetween) {
    auto hit = [](Point p) -> int {
        const int i = static_cast<int>(std::floor(p.x / 20.0));
        const int j = static_cast<int>(std::floor(p.y / 20.0));
        return (i >= 0 && i < 8 && j >= 0 && j < 8) ? matrixElement(i, j) : -1;
    };
    DisplayState s;
    Stroke stroke;
    const Point press{5, 5};
    ASSERT_TRUE(stroke.begin(DisplayDescription::matrix8x8(), hit(press), {}, s));
    for (const Point p : segmentWalk(press, {155, 95})) {
        if (hit(p) >= 0) {
            stroke.enter(hit(p), s);
        }
    }
    // From (0,0) to (7,4): a connected staircase from the first LED to the last.
    EXPECT_EQ(s.mtbm[0][0], 1);
    EXPECT_EQ(s.mtbm[7][4], 1);
    int lit = 0;
    for (int i = 0; i < 8; ++i) {
        int inColumn = 0;
        for (int j = 0; j < 8; ++j) {
            inColumn += s.mtbm[i][j] == 1 ? 1 : 0;
        }
        EXPECT_GE(inColumn, 1) << "column " << i << " skipped";
        lit += inColumn;
    }
    EXPECT_EQ(lit, 12);  // 1 + 7 column crossings + 4 row crossings
    EXPECT_EQ(s.d1bm, DisplayState{}.d1bm);
}

}  // namespace
}  // namespace quorvane

namespace quorvane {
namespace {

using test::patternWith;

TEST(PatternStroke, RowStrokeOnAWideGrid) {
    const DisplayDescription strip = *DisplayDescription::grid(32, 8);
    std::vector<int> rows25;
    for (int c = 0; c < 32; ++c) {
        rows25.push_back(strip.element(c, 2));
        rows25.push_back(strip.element(c, 5));
    }
    BitPattern p = patternWith(strip, {strip.element(9, 5)});
    const BitPattern before = p;
    PatternStroke stroke;
    ASSERT_TRUE(stroke.begin(strip, strip.element(3, 2), {true, false}, p));
    EXPECT_TRUE(stroke.target());
    EXPECT_EQ(stroke.desc(), strip);
    EXPECT_TRUE(stroke.enter(strip.element(30, 5), p));
    EXPECT_FALSE(stroke.enter(strip.element(0, 5), p));  // that row is lit already
    EXPECT_FALSE(stroke.enter(strip.elementCount(), p));
    EXPECT_EQ(p, patternWith(strip, rows25));
    EXPECT_EQ(stroke.patternBefore(), before);
    stroke.end();
    EXPECT_FALSE(stroke.enter(strip.element(0, 0), p));
}

TEST(PatternStroke, DarkeningAcrossTheDigitsOfAModule) {
    const DisplayDescription four = *DisplayDescription::segments(SegmentSet::Seven, 4);
    BitPattern p = patternWith(four, {0, 8, 17, 30});
    PatternStroke stroke;
    // Control means nothing on digits: the stroke paints single segments.
    ASSERT_TRUE(stroke.begin(four, 8, {false, true}, p));
    EXPECT_FALSE(stroke.target());
    EXPECT_TRUE(stroke.enter(17, p));
    EXPECT_FALSE(stroke.enter(18, p));
    EXPECT_EQ(p, patternWith(four, {0, 30}));
}

TEST(PatternStroke, RefusedStartsLeaveNoStroke) {
    const DisplayDescription narrow = *DisplayDescription::grid(5, 8);
    PatternStroke stroke;
    BitPattern p(narrow.elementCount());
    ASSERT_TRUE(stroke.begin(narrow, 0, {}, p));
    EXPECT_FALSE(stroke.begin(narrow, 40, {}, p));
    EXPECT_FALSE(stroke.active());
    BitPattern wrongSize(64);
    EXPECT_FALSE(stroke.begin(narrow, 0, {}, wrongSize));
    EXPECT_FALSE(stroke.active());
    EXPECT_EQ(wrongSize, BitPattern(64));
    EXPECT_FALSE(stroke.enter(1, p));
}

}  // namespace
}  // namespace quorvane
