#include "grey_image.h"

#include <algorithm>

namespace quorvane {

GreyImage::GreyImage(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0) {
    if (pixels_.empty()) {
        width_ = 0;
        height_ = 0;
    }
}

std::uint8_t GreyImage::at(int x, int y) const {
    return inside(x, y) ? pixels_[index(x, y)] : 0;
}

void GreyImage::set(int x, int y, std::uint8_t value) {
    if (inside(x, y)) {
        pixels_[index(x, y)] = value;
    }
}

}  // namespace quorvane
