#include "image_scaling.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace quorvane {

namespace {

// Scaled sides stay far below the int range even for a one-pixel-wide picture filled onto a
// wide grid.
constexpr long long kMaxScaledSide = 1LL << 30;

int scaledSide(long long side, long long to, long long from) {
    const long long scaled = (2 * side * to + from) / (2 * from);
    return static_cast<int>(std::clamp<long long>(scaled, 1, kMaxScaledSide));
}

struct Tap {
    int index;
    double weight;
};

// For each LED along one side, the source pixels that cover it and how much of it each covers.
std::vector<std::vector<Tap>> taps(int leds, int offset, int scaled, int source) {
    std::vector<std::vector<Tap>> out(static_cast<std::size_t>(leds));
    const double step = static_cast<double>(source) / scaled;
    for (int led = 0; led < leds; ++led) {
        const long long u = static_cast<long long>(led) - offset;
        if (u < 0 || u >= scaled) {
            continue;
        }
        const double from = static_cast<double>(u) * step;
        const double to = std::min(static_cast<double>(u + 1) * step, static_cast<double>(source));
        const int first = std::clamp(static_cast<int>(std::floor(from)), 0, source - 1);
        const int last = std::clamp(static_cast<int>(std::ceil(to)) - 1, first, source - 1);
        for (int s = first; s <= last; ++s) {
            const double weight = std::min(to, s + 1.0) - std::max(from, static_cast<double>(s));
            if (weight > 0) {
                out[static_cast<std::size_t>(led)].push_back({s, weight});
            }
        }
    }
    return out;
}

}  // namespace

ImagePlacement placeImage(int width, int height, int columns, int rows, ImageScaling scaling) {
    if (width <= 0 || height <= 0 || columns <= 0 || rows <= 0) {
        return {};
    }
    ImagePlacement p;
    if (scaling == ImageScaling::PixelForPixel) {
        return {0, 0, width, height};
    }
    // The grid is relatively wider than the picture when columns / width > rows / height.
    const bool gridWider =
        static_cast<long long>(columns) * height > static_cast<long long>(rows) * width;
    // Fit matches the side that limits the picture, Fill the one that lets it cover the grid.
    const bool matchRows = (scaling == ImageScaling::Fit) == gridWider;
    if (matchRows) {
        p.height = rows;
        p.width = scaledSide(width, rows, height);
    } else {
        p.width = columns;
        p.height = scaledSide(height, columns, width);
    }
    // Integer division: an odd spare or cut-off LED goes to the right or bottom.
    p.x = (columns - p.width) / 2;
    p.y = (rows - p.height) / 2;
    return p;
}

GreyImage scaleToGrid(const GreyImage& picture, int columns, int rows, ImageScaling scaling) {
    GreyImage grid(columns, rows);
    const ImagePlacement p =
        placeImage(picture.width(), picture.height(), grid.width(), grid.height(), scaling);
    if (picture.empty() || grid.empty() || p.width <= 0) {
        return grid;
    }
    const auto across = taps(grid.width(), p.x, p.width, picture.width());
    const auto down = taps(grid.height(), p.y, p.height, picture.height());
    for (int gy = 0; gy < grid.height(); ++gy) {
        for (int gx = 0; gx < grid.width(); ++gx) {
            double sum = 0;
            double area = 0;
            for (const Tap& ty : down[static_cast<std::size_t>(gy)]) {
                const std::uint8_t* line = picture.row(ty.index);
                for (const Tap& tx : across[static_cast<std::size_t>(gx)]) {
                    sum += ty.weight * tx.weight * line[tx.index];
                    area += ty.weight * tx.weight;
                }
            }
            if (area > 0) {
                grid.set(gx, gy,
                         static_cast<std::uint8_t>(
                             std::clamp(std::lround(sum / area), long{0}, long{255})));
            }
        }
    }
    return grid;
}

}  // namespace quorvane
