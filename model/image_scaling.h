#pragma once

#include <cstdint>

#include "grey_image.h"

namespace quorvane {

enum class ImageScaling : std::uint8_t {
    Fit,            // the whole picture, aspect kept, centred; the bands beside it dark
    Fill,           // the whole grid covered, aspect kept, centred; what sticks out is cut off
    PixelForPixel,  // one pixel per LED from the top left; cut off or padded dark
};

// Where the picture lands on the grid, in LEDs: its top-left corner (negative where it is cut
// off) and its scaled size (at least 1 × 1). Sizes are whole LEDs so that edges stay sharp.
struct ImagePlacement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const ImagePlacement&) const = default;
};

// The placement of a `width` × `height` picture on a `columns` × `rows` grid; all zero when a
// side is not positive.
ImagePlacement placeImage(int width, int height, int columns, int rows, ImageScaling scaling);

// The picture on the grid: each LED takes the mean brightness of the part of the picture that
// covers it (weighted by area); LEDs the picture does not cover are dark. Only the pixels
// that land on the grid are read, so a large picture placed pixel for pixel costs little.
GreyImage scaleToGrid(const GreyImage& picture, int columns, int rows, ImageScaling scaling);

}  // namespace quorvane
