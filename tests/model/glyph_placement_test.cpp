#include "glyph_placement.h"

#include <gtest/gtest.h>

#include "grid_art.h"

namespace quorvane {
namespace {

using test::gridArt;

struct BaselineCase {
    int ascender;
    int descender;
    int rows;
    int above;
};

class Baseline : public ::testing::TestWithParam<BaselineCase> {};

TEST_P(Baseline, RowsAboveIt) {
    const BaselineCase& c = GetParam();
    EXPECT_EQ(sharedBaseline(c.ascender, c.descender, c.rows), c.above);
}

INSTANTIATE_TEST_SUITE_P(Cases, Baseline,
                         ::testing::Values(BaselineCase{6, 2, 8, 6},  // the line fills the cell
                                           BaselineCase{4, 1, 8, 5},  // centred: 1 row above
                                           BaselineCase{4, 2, 9, 5},  // odd spare row below
                                           BaselineCase{8, 2, 8, 6},  // 6.4 rows: cut in proportion
                                           BaselineCase{7, 2, 8, 6},  // 6.2
                                           BaselineCase{5, 3, 7, 4},  // 4.375
                                           BaselineCase{10, 0, 8, 8},  // nothing below
                                           BaselineCase{0, 0, 8, 8},
                                           BaselineCase{-3, 2, 8, 3},  // a negative side is 0
                                           BaselineCase{6, 2, 0, 0}));

// Glyph pictures: '#' coverage 255, '+' 128, '-' 127, ',' 10, '.' 0.
GlyphBitmap glyph(std::vector<std::string_view> rows, int left, int top) {
    GlyphBitmap g;
    g.height = static_cast<int>(rows.size());
    g.width = rows.empty() ? 0 : static_cast<int>(rows.front().size());
    g.left = left;
    g.top = top;
    for (const std::string_view row : rows) {
        for (const char c : row) {
            g.coverage.push_back(c == '#'   ? 255
                                 : c == '+' ? 128
                                 : c == '-' ? 127
                                 : c == ',' ? 10
                                            : 0);
        }
    }
    return g;
}

struct PlaceCase {
    const char* name;
    GlyphBitmap glyph;
    int baseline;
    GlyphAlignment alignment;
    std::vector<std::string_view> expected;  // 5 × 4
    bool clipped;
};

class Place : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(Place, OnTheCell) {
    const PlaceCase& c = GetParam();
    const DisplayDescription grid = *DisplayDescription::grid(5, 4);
    const PlacedGlyph placed = placeGlyph(c.glyph, grid, c.baseline, 127, c.alignment);
    EXPECT_EQ(gridArt(placed.pattern, grid), gridArt(c.expected));
    EXPECT_EQ(placed.clipped, c.clipped);
}

const GlyphBitmap kC = glyph({"##", "#.", "##"}, 0, 3);

INSTANTIATE_TEST_SUITE_P(
    Cases, Place,
    ::testing::Values(
        PlaceCase{"left", kC, 3, GlyphAlignment::Left, {"##...", "#....", "##...", "....."}, false},
        PlaceCase{
            "centre", kC, 3, GlyphAlignment::Centre, {".##..", ".#...", ".##..", "....."}, false},
        PlaceCase{"bearing_kept",
                  glyph({"##", "#.", "##"}, 2, 3),
                  3,
                  GlyphAlignment::Left,
                  {"..##.", "..#..", "..##.", "....."},
                  false},
        PlaceCase{"on_the_baseline",
                  kC,
                  4,
                  GlyphAlignment::Left,
                  {".....", "##...", "#....", "##..."},
                  false},
        PlaceCase{"descender_below",
                  glyph({"#", "#", "#"}, 0, 2),
                  3,
                  GlyphAlignment::Left,
                  {".....", "#....", "#....", "#...."},
                  false},
        PlaceCase{"descender_cut",
                  glyph({"#", "#", "#"}, 0, 1),
                  3,
                  GlyphAlignment::Left,
                  {".....", ".....", "#....", "#...."},
                  true},
        PlaceCase{"top_cut",
                  glyph({"#", "#", "#"}, 0, 4),
                  3,
                  GlyphAlignment::Left,
                  {"#....", "#....", ".....", "....."},
                  true},
        PlaceCase{"threshold_is_strict",
                  glyph({"+-+"}, 0, 1),
                  1,
                  GlyphAlignment::Left,
                  {"#.#..", ".....", ".....", "....."},
                  false},
        // A faint margin neither moves the glyph nor counts as cut off.
        PlaceCase{"faint_margin_left",
                  glyph({",#", ",#"}, 0, 2),
                  2,
                  GlyphAlignment::Left,
                  {".#...", ".#...", ".....", "....."},
                  false},
        PlaceCase{"faint_margin_centre",
                  glyph({",,,#,,,,"}, -2, 1),
                  1,
                  GlyphAlignment::Centre,
                  {"..#..", ".....", ".....", "....."},
                  false},
        PlaceCase{"overhang_moved_in",
                  glyph({"###"}, 4, 1),
                  1,
                  GlyphAlignment::Left,
                  {"..###", ".....", ".....", "....."},
                  false},
        PlaceCase{"negative_bearing_moved_in",
                  glyph({"#.#"}, -1, 1),
                  1,
                  GlyphAlignment::Left,
                  {"#.#..", ".....", ".....", "....."},
                  false},
        PlaceCase{"too_wide_left",
                  glyph({"#.#.#.#"}, 0, 1),
                  1,
                  GlyphAlignment::Left,
                  {"#.#.#", ".....", ".....", "....."},
                  true},
        PlaceCase{"too_wide_centre",
                  glyph({"##.#.##"}, 0, 1),
                  1,
                  GlyphAlignment::Centre,
                  {"#.#.#", ".....", ".....", "....."},
                  true},
        PlaceCase{"blank",
                  glyph({"...", ",,,"}, 0, 2),
                  2,
                  GlyphAlignment::Centre,
                  {".....", ".....", ".....", "....."},
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Place, ShortCoverageAndSegmentDisplaysAreSafe) {
    GlyphBitmap broken = glyph({"##"}, 0, 1);
    broken.height = 3;  // more rows than coverage: the missing pixels are dark
    const DisplayDescription grid = *DisplayDescription::grid(5, 4);
    EXPECT_EQ(gridArt(placeGlyph(broken, grid, 1, 127, GlyphAlignment::Left).pattern, grid),
              gridArt({"##...", ".....", ".....", "....."}));
    EXPECT_EQ(placeGlyph(kC, DisplayDescription::sevenSegmentDigit(), 3, 127, GlyphAlignment::Left)
                  .pattern.size(),
              0);
}

}  // namespace
}  // namespace quorvane
