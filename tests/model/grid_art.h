#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "bit_pattern.h"
#include "display_description.h"
#include "grey_image.h"

namespace quorvane::test {

// A grid pattern as text, one line per row, '#' lit and '.' dark: failures show the picture.
inline std::string gridArt(const BitPattern& pattern, const DisplayDescription& grid) {
    std::string out;
    for (int row = 0; row < grid.rows(); ++row) {
        for (int column = 0; column < grid.columns(); ++column) {
            out += pattern.test(grid.element(column, row)) ? '#' : '.';
        }
        out += '\n';
    }
    return out;
}

inline std::string gridArt(const std::vector<std::string_view>& rows) {
    std::string out;
    for (const std::string_view row : rows) {
        out.append(row);
        out += '\n';
    }
    return out;
}

// A grey image from rows of brightness values.
inline GreyImage greyImage(const std::vector<std::vector<int>>& rows) {
    GreyImage image(rows.empty() ? 0 : static_cast<int>(rows.front().size()),
                    static_cast<int>(rows.size()));
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            image.set(x, y, static_cast<std::uint8_t>(rows[y][x]));
        }
    }
    return image;
}

}  // namespace quorvane::test
