#include "matrix_transforms.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "description_test_util.h"
#include "model_test_util.h"

namespace quorvane {
namespace {

using test::kArrow;
using test::matrixFromRows;
using test::rowsOf;
using Rows = std::array<unsigned, kMatrixSize>;

struct TransformCase {
    const char* name;
    void (*transform)(MatrixState&);
    Rows before;
    Rows after;
};

class Transform : public ::testing::TestWithParam<TransformCase> {};

TEST_P(Transform, RowMasks) {
    const TransformCase& c = GetParam();
    MatrixState m = matrixFromRows(c.before);
    c.transform(m);
    EXPECT_EQ(rowsOf(m), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Transform,
    ::testing::Values(
        TransformCase{"right_moves_top_left", shiftRight, {0x80}, {0x40}},
        TransformCase{"left_drops_top_left", shiftLeft, {0x80}, {}},
        TransformCase{"cw_top_left_to_top_right", rotateClockwise, {0x80}, {0x01}},
        TransformCase{"ccw_top_left_to_bottom_left",
                      rotateCounterClockwise,
                      {0x80},
                      {0, 0, 0, 0, 0, 0, 0, 0x80}},
        TransformCase{"left_outer_pair", shiftLeft, {0x81, 0x81}, {0x02, 0x02}},
        TransformCase{"right_outer_pair", shiftRight, {0x81, 0x81}, {0x40, 0x40}},
        TransformCase{"up_arrow", shiftUp, kArrow, {0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18, 0}},
        TransformCase{
            "down_arrow", shiftDown, kArrow, {0, 0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18}},
        TransformCase{
            "cw_top_row_to_right_column", rotateClockwise, {0xFF}, {1, 1, 1, 1, 1, 1, 1, 1}},
        TransformCase{"ccw_top_row_to_left_column",
                      rotateCounterClockwise,
                      {0xFF},
                      {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}},
        // The arrow turned clockwise points right.
        TransformCase{
            "cw_arrow", rotateClockwise, kArrow, {0x08, 0x0C, 0x0E, 0xFF, 0xFF, 0x0E, 0x0C, 0x08}},
        TransformCase{"invert_dark", invert, {}, {255, 255, 255, 255, 255, 255, 255, 255}},
        TransformCase{
            "invert_arrow", invert, kArrow, {0xE7, 0xC3, 0x81, 0x00, 0xE7, 0xE7, 0xE7, 0xE7}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Transforms, RotationsRestoreThePattern) {
    const MatrixState start = matrixFromRows({0x80, 0x41, 0x22, 0x14, 0x0F, 0xB5, 0x03, 0x01});
    MatrixState m = start;
    for (int n = 0; n < 4; ++n) {
        rotateClockwise(m);
        if (n < 3) {
            EXPECT_NE(m, start);
        }
    }
    EXPECT_EQ(m, start);
    for (int n = 0; n < 4; ++n) {
        rotateCounterClockwise(m);
    }
    EXPECT_EQ(m, start);
    rotateClockwise(m);
    rotateCounterClockwise(m);
    EXPECT_EQ(m, start);
}

TEST(Transforms, RotationCarriesOddValuesAlong) {
    MatrixState m{};
    m[0][0] = 7;
    rotateClockwise(m);
    EXPECT_EQ(m[7][0], 7);
}

TEST(Transforms, EightShiftsClearAndShiftsLoseTheEdge) {
    for (auto shift : {shiftUp, shiftDown, shiftLeft, shiftRight}) {
        MatrixState m = matrixFromRows({255, 255, 255, 255, 255, 255, 255, 255});
        for (int n = 0; n < 7; ++n) {
            shift(m);
        }
        EXPECT_NE(m, MatrixState{});
        shift(m);
        EXPECT_EQ(m, MatrixState{});
    }
    MatrixState m = matrixFromRows({0x81, 0, 0, 0, 0, 0, 0, 0x01});
    shiftLeft(m);
    shiftRight(m);
    EXPECT_EQ(rowsOf(m), (Rows{0x01, 0, 0, 0, 0, 0, 0, 0x01}));
    shiftDown(m);
    shiftUp(m);
    EXPECT_EQ(rowsOf(m), (Rows{0x01, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(Transforms, InvertTreatsOnlyOneAsLit) {
    MatrixState m{};
    m[0][0] = 1;
    m[1][0] = 2;
    m[2][0] = -1;
    invert(m);
    EXPECT_EQ(m[0][0], 0);
    EXPECT_EQ(m[1][0], 1);
    EXPECT_EQ(m[2][0], 1);
    const MatrixState once = m;
    invert(m);
    invert(m);
    EXPECT_EQ(m, once);
}

}  // namespace
}  // namespace quorvane

namespace quorvane {
namespace {

using test::patternWith;

TEST(TransformPattern, ShiftsOnANonSquareGrid) {
    const DisplayDescription narrow = *DisplayDescription::grid(5, 8);
    const auto at = [&](int c, int r) { return narrow.element(c, r); };
    struct Case {
        GridTransform transform;
        std::vector<int> before;
        std::vector<int> after;
    };
    const Case cases[] = {
        {GridTransform::ShiftRight, {at(0, 0), at(4, 3)}, {at(1, 0)}},
        {GridTransform::ShiftLeft, {at(0, 0), at(4, 3)}, {at(3, 3)}},
        {GridTransform::ShiftDown, {at(2, 7), at(2, 0)}, {at(2, 1)}},
        {GridTransform::ShiftUp, {at(2, 7), at(2, 0)}, {at(2, 6)}},
    };
    for (const Case& c : cases) {
        BitPattern p = patternWith(narrow, c.before);
        EXPECT_TRUE(transformPattern(narrow, p, c.transform));
        EXPECT_EQ(p, patternWith(narrow, c.after)) << static_cast<int>(c.transform);
    }
    // Five shifts empty the grid sideways.
    BitPattern full(narrow.elementCount());
    full.fill(true);
    for (int n = 0; n < 5; ++n) {
        EXPECT_FALSE(full.none());
        transformPattern(narrow, full, GridTransform::ShiftLeft);
    }
    EXPECT_TRUE(full.none());
}

TEST(TransformPattern, TurnsOnlySquareGrids) {
    for (const DisplayDescription& desc :
         {*DisplayDescription::grid(5, 8), *DisplayDescription::grid(32, 8),
          *DisplayDescription::segments(SegmentSet::Seven, 4)}) {
        BitPattern p = patternWith(desc, {0, 3});
        const BitPattern before = p;
        EXPECT_FALSE(canTransform(desc, GridTransform::RotateClockwise));
        EXPECT_FALSE(transformPattern(desc, p, GridTransform::RotateClockwise));
        EXPECT_FALSE(transformPattern(desc, p, GridTransform::RotateCounterClockwise));
        EXPECT_EQ(transformSource(desc, GridTransform::RotateClockwise, 0), -1);
        EXPECT_EQ(p, before);
    }
    const DisplayDescription four = *DisplayDescription::segments(SegmentSet::Seven, 4);
    BitPattern digits = patternWith(four, {0});
    EXPECT_FALSE(transformPattern(four, digits, GridTransform::ShiftLeft));
    EXPECT_TRUE(invertPattern(four, digits));
    EXPECT_EQ(digits.count(), 31);
    EXPECT_FALSE(digits.test(0));
    BitPattern wrongSize(7);
    EXPECT_FALSE(invertPattern(four, wrongSize));
    EXPECT_FALSE(
        transformPattern(DisplayDescription::matrix8x8(), wrongSize, GridTransform::ShiftUp));
    EXPECT_EQ(wrongSize, BitPattern(7));
}

TEST(TransformPattern, TurnsOfLargeAndTinyGrids) {
    const DisplayDescription big = *DisplayDescription::grid(64, 64);
    // Clockwise: the top left goes to the top right, the top right to the bottom right.
    BitPattern p = patternWith(big, {big.element(0, 0), big.element(63, 0)});
    ASSERT_TRUE(transformPattern(big, p, GridTransform::RotateClockwise));
    EXPECT_EQ(p, patternWith(big, {big.element(63, 0), big.element(63, 63)}));
    ASSERT_TRUE(transformPattern(big, p, GridTransform::RotateCounterClockwise));
    EXPECT_EQ(p, patternWith(big, {big.element(0, 0), big.element(63, 0)}));
    const BitPattern start = test::samplePatterns(big, 1, 4).back();
    p = start;
    for (int n = 0; n < 4; ++n) {
        transformPattern(big, p, GridTransform::RotateCounterClockwise);
        EXPECT_EQ(p == start, n == 3);
    }
    const DisplayDescription dot = *DisplayDescription::grid(1, 1);
    BitPattern d = patternWith(dot, {0});
    EXPECT_TRUE(transformPattern(dot, d, GridTransform::RotateClockwise));
    EXPECT_TRUE(d.test(0));
    EXPECT_TRUE(transformPattern(dot, d, GridTransform::ShiftUp));
    EXPECT_TRUE(d.none());
}

}  // namespace
}  // namespace quorvane
