#include "image_tone.h"

#include <gtest/gtest.h>

#include "grid_art.h"

namespace quorvane {
namespace {

using test::greyImage;
using test::gridArt;

struct ToneCase {
    const char* name;
    std::vector<std::vector<int>> image;
    ToneOptions tone;
    std::vector<std::string_view> expected;
};

class Tone : public ::testing::TestWithParam<ToneCase> {};

TEST_P(Tone, Pattern) {
    const ToneCase& c = GetParam();
    const DisplayDescription grid = *DisplayDescription::grid(
        static_cast<int>(c.expected.front().size()), static_cast<int>(c.expected.size()));
    EXPECT_EQ(gridArt(toneToPattern(greyImage(c.image), grid, c.tone), grid), gridArt(c.expected));
}

constexpr ToneOptions kThreshold{};
constexpr ToneOptions kDither{ToneMethod::FloydSteinberg, 127, false};

INSTANTIATE_TEST_SUITE_P(
    Cases, Tone,
    ::testing::Values(
        ToneCase{"brighter_than_threshold_lights", {{0, 127, 128, 255}}, kThreshold, {"..##"}},
        ToneCase{
            "own_threshold", {{0, 127, 128, 255}}, {ToneMethod::Threshold, 0, false}, {".###"}},
        ToneCase{"highest_threshold_lights_nothing",
                 {{0, 255}},
                 {ToneMethod::Threshold, 255, false},
                 {".."}},
        ToneCase{"invert", {{0, 127, 128, 255}}, {ToneMethod::Threshold, 127, true}, {"##.."}},
        ToneCase{"missing_pixels_dark", {{255}}, kThreshold, {"#.", ".."}},
        // 128 lights and owes -127: 7/16 of it darkens the next (73), which then passes +73 on.
        ToneCase{"diffusion_along_a_row", {{128, 128, 128, 128}}, kDither, {"#.#."}},
        ToneCase{"diffusion_into_the_next_row", {{128, 0}, {0, 128}}, kDither, {"#.", ".."}},
        ToneCase{"diffusion_keeps_black_and_white",
                 {{0, 255, 0}, {255, 0, 255}},
                 kDither,
                 {".#.", "#.#"}},
        ToneCase{"diffusion_inverted",
                 {{128, 128, 128, 128}},
                 {ToneMethod::FloydSteinberg, 127, true},
                 {".#.#"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Tone, DiffusionKeepsTheMeanBrightness) {
    // Over a larger area the share of lit LEDs follows the grey level.
    const DisplayDescription grid = *DisplayDescription::grid(32, 32);
    for (const int level : {32, 64, 128, 192}) {
        GreyImage image(32, 32);
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                image.set(x, y, static_cast<std::uint8_t>(level));
            }
        }
        const double share = toneToPattern(image, grid, kDither).count() / 1024.0;
        EXPECT_NEAR(share, level / 255.0, 0.03) << level;
        EXPECT_EQ(toneToPattern(image, grid, kThreshold).count(), level > 127 ? 1024 : 0);
    }
}

TEST(Tone, NoGridNoPattern) {
    EXPECT_EQ(
        toneToPattern(GreyImage(2, 2), DisplayDescription::sevenSegmentDigit(), kThreshold).size(),
        0);
}

}  // namespace
}  // namespace quorvane
