#include "image_tone.h"

#include <algorithm>
#include <vector>

namespace quorvane {

BitPattern toneToPattern(const GreyImage& image, const DisplayDescription& grid,
                         const ToneOptions& tone) {
    if (!grid.isGrid()) {
        return {};
    }
    BitPattern pattern(grid.elementCount());
    const int columns = grid.columns();
    const int rows = grid.rows();
    const int threshold = std::clamp(tone.threshold, 0, 255);
    // The brightness still owed to each pixel of this row and the next (error diffusion).
    std::vector<int> current(static_cast<std::size_t>(columns) + 2, 0);
    std::vector<int> next(current.size(), 0);
    for (int y = 0; y < rows; ++y) {
        std::fill(next.begin(), next.end(), 0);
        for (int x = 0; x < columns; ++x) {
            const std::size_t at = static_cast<std::size_t>(x) + 1;
            const int value = image.at(x, y) + current[at];
            const bool lit = value > threshold;
            if (tone.method == ToneMethod::FloydSteinberg) {
                const int error = value - (lit ? 255 : 0);
                current[at + 1] += error * 7 / 16;
                next[at - 1] += error * 3 / 16;
                next[at] += error * 5 / 16;
                next[at + 1] += error / 16;
            }
            pattern.set(grid.element(x, y), lit != tone.invert);
        }
        std::swap(current, next);
    }
    return pattern;
}

}  // namespace quorvane
