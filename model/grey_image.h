#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quorvane {

// Brightness 0 (dark) to 255 per pixel, row by row from the top.
class GreyImage {
  public:
    GreyImage() = default;
    // All dark; a negative side is taken as 0.
    GreyImage(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return pixels_.empty(); }

    // 0 outside the image.
    std::uint8_t at(int x, int y) const;
    // Nothing happens outside the image.
    void set(int x, int y, std::uint8_t value);
    // One row, for filling an image quickly; `y` must be inside.
    std::uint8_t* row(int y) { return pixels_.data() + index(0, y); }
    const std::uint8_t* row(int y) const { return pixels_.data() + index(0, y); }

    bool operator==(const GreyImage&) const = default;

  private:
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(x);
    }

    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace quorvane
