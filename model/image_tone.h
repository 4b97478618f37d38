#pragma once

#include <cstdint>

#include "bit_pattern.h"
#include "display_description.h"
#include "grey_image.h"

namespace quorvane {

enum class ToneMethod : std::uint8_t {
    Threshold,       // each LED on its own
    FloydSteinberg,  // error diffusion: grey areas become a mix of lit and dark LEDs
};

struct ToneOptions {
    ToneMethod method = ToneMethod::Threshold;
    int threshold = 127;  // an LED lights where the brightness is above it (0-255)
    bool invert = false;  // every LED the other way round
};

// The grid's pattern from a brightness image of the grid's size (see scaleToGrid); pixels
// the image lacks count as dark. Empty when `grid` is no grid.
BitPattern toneToPattern(const GreyImage& image, const DisplayDescription& grid,
                         const ToneOptions& tone);

}  // namespace quorvane
