#include "image_scaling.h"

#include <gtest/gtest.h>

#include "grid_art.h"

namespace quorvane {
namespace {

using test::greyImage;

struct PlacementCase {
    int width;
    int height;
    int columns;
    int rows;
    ImageScaling scaling;
    ImagePlacement expected;
};

class Placement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(Placement, OnTheGrid) {
    const PlacementCase& c = GetParam();
    EXPECT_EQ(placeImage(c.width, c.height, c.columns, c.rows, c.scaling), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Placement,
    ::testing::Values(
        // Fit: the limiting side spans the grid, the other is centred with dark bands.
        PlacementCase{100, 50, 8, 8, ImageScaling::Fit, {0, 2, 8, 4}},
        PlacementCase{50, 100, 8, 8, ImageScaling::Fit, {2, 0, 4, 8}},
        PlacementCase{20, 20, 16, 8, ImageScaling::Fit, {4, 0, 8, 8}},
        PlacementCase{3, 3, 8, 8, ImageScaling::Fit, {0, 0, 8, 8}},     // enlarged
        PlacementCase{100, 30, 8, 8, ImageScaling::Fit, {0, 3, 8, 2}},  // 2.4 rounds to 2
        PlacementCase{100, 35, 8, 8, ImageScaling::Fit, {0, 2, 8, 3}},  // 2.8; spare row below
        PlacementCase{1000, 1, 8, 8, ImageScaling::Fit, {0, 3, 8, 1}},  // never thinner than 1
        // Fill: the other side sticks out and is cut on both sides.
        PlacementCase{100, 50, 8, 8, ImageScaling::Fill, {-4, 0, 16, 8}},
        PlacementCase{50, 100, 8, 8, ImageScaling::Fill, {0, -4, 8, 16}},
        PlacementCase{30, 10, 8, 8, ImageScaling::Fill, {-8, 0, 24, 8}},
        PlacementCase{10, 9, 8, 8, ImageScaling::Fill, {0, 0, 9, 8}},  // odd cut at the right
        PlacementCase{20, 20, 16, 8, ImageScaling::Fill, {0, -4, 16, 16}},
        PlacementCase{1, 2000000000, 64, 1, ImageScaling::Fill, {0, -536870911, 64, 1 << 30}},
        // Pixel for pixel: from the top left, unscaled.
        PlacementCase{100, 50, 8, 8, ImageScaling::PixelForPixel, {0, 0, 100, 50}},
        PlacementCase{3, 2, 8, 8, ImageScaling::PixelForPixel, {0, 0, 3, 2}},
        PlacementCase{0, 5, 8, 8, ImageScaling::Fit, {}},
        PlacementCase{5, 5, 0, 8, ImageScaling::Fill, {}}));

struct ScaleCase {
    const char* name;
    std::vector<std::vector<int>> picture;
    int columns;
    int rows;
    ImageScaling scaling;
    std::vector<std::vector<int>> expected;
};

class Scale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(Scale, Brightness) {
    const ScaleCase& c = GetParam();
    EXPECT_EQ(scaleToGrid(greyImage(c.picture), c.columns, c.rows, c.scaling),
              greyImage(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Scale,
    ::testing::Values(
        ScaleCase{"enlarged_exactly",
                  {{255, 0}, {0, 100}},
                  4,
                  4,
                  ImageScaling::Fit,
                  {{255, 255, 0, 0}, {255, 255, 0, 0}, {0, 0, 100, 100}, {0, 0, 100, 100}}},
        ScaleCase{"area_mean",
                  {{0, 255, 255, 255}, {255, 255, 255, 255}},
                  2,
                  1,
                  ImageScaling::Fit,
                  {{191, 255}}},
        ScaleCase{"fractional_area", {{0, 0, 255}}, 2, 1, ImageScaling::Fit, {{0, 170}}},
        ScaleCase{"letterbox_dark",
                  {{200, 200, 200, 200}, {200, 200, 200, 200}},
                  4,
                  4,
                  ImageScaling::Fit,
                  {{0, 0, 0, 0}, {200, 200, 200, 200}, {200, 200, 200, 200}, {0, 0, 0, 0}}},
        ScaleCase{"fill_cuts_the_sides",
                  {{10, 20, 30, 40}, {50, 60, 70, 80}},
                  2,
                  2,
                  ImageScaling::Fill,
                  {{20, 30}, {60, 70}}},
        ScaleCase{"pixel_for_pixel_cut",
                  {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}},
                  2,
                  2,
                  ImageScaling::PixelForPixel,
                  {{1, 2}, {4, 5}}},
        ScaleCase{
            "pixel_for_pixel_padded", {{9}}, 2, 2, ImageScaling::PixelForPixel, {{9, 0}, {0, 0}}},
        ScaleCase{"empty_picture", {}, 2, 1, ImageScaling::Fit, {{0, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Scale, ReadsOnlyWhatLandsOnTheGrid) {
    // A picture as large as the reader allows, placed pixel for pixel: only the corner counts.
    GreyImage big(6000, 4000);
    big.set(0, 0, 255);
    big.set(5999, 3999, 255);
    const GreyImage grid = scaleToGrid(big, 2, 2, ImageScaling::PixelForPixel);
    EXPECT_EQ(grid, greyImage({{255, 0}, {0, 0}}));
}

}  // namespace
}  // namespace quorvane
