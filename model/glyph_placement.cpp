#include "glyph_placement.h"

#include <algorithm>
#include <cstddef>

namespace quorvane {

namespace {

bool litAt(const GlyphBitmap& glyph, int x, int y, int threshold) {
    const auto index = static_cast<std::size_t>(y) * static_cast<std::size_t>(glyph.width) +
                       static_cast<std::size_t>(x);
    return index < glyph.coverage.size() && glyph.coverage[index] > threshold;
}

}  // namespace

std::optional<LitBounds> litBounds(const GlyphBitmap& glyph, int threshold) {
    int left = glyph.width;
    int right = -1;
    int top = glyph.height;
    int bottom = -1;
    for (int y = 0; y < glyph.height; ++y) {
        for (int x = 0; x < glyph.width; ++x) {
            if (litAt(glyph, x, y, threshold)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0) {
        return std::nullopt;
    }
    return LitBounds{left, top, right - left + 1, bottom - top + 1};
}

int sharedBaseline(int ascender, int descender, int rows) {
    ascender = std::max(ascender, 0);
    descender = std::max(descender, 0);
    rows = std::max(rows, 0);
    const long long line = static_cast<long long>(ascender) + descender;
    if (line == 0) {
        return rows;
    }
    long long above = 0;
    if (line <= rows) {
        above = (rows - line) / 2 + ascender;
    } else {
        // Rounded to the nearest row.
        above = (2LL * rows * ascender + line) / (2 * line);
    }
    return static_cast<int>(std::clamp<long long>(above, 0, rows));
}

PlacedGlyph placeGlyph(const GlyphBitmap& glyph, const DisplayDescription& grid, int baseline,
                       int threshold, GlyphAlignment alignment) {
    PlacedGlyph placed{BitPattern(grid.isGrid() ? grid.elementCount() : 0), false};
    if (!grid.isGrid() || glyph.width <= 0 || glyph.height <= 0) {
        return placed;
    }
    // Only lit pixels count, so that blank antialiasing margins neither move nor clip a glyph.
    const std::optional<LitBounds> lit = litBounds(glyph, threshold);
    if (!lit) {
        return placed;
    }
    const int firstLit = lit->x;
    const int lastLit = lit->x + lit->width - 1;
    const int columns = grid.columns();
    const int litWidth = lit->width;
    // The cell column of the first lit column.
    int start = 0;
    if (alignment == GlyphAlignment::Centre) {
        // A glyph wider than the cell loses the same columns at both sides (one more at the
        // right when the difference is odd).
        start = (columns - litWidth) / 2;
    } else {
        start = static_cast<int>(
            std::clamp<long long>(static_cast<long long>(glyph.left) + firstLit, 0, columns));
        if (start + litWidth > columns) {
            start = std::max(columns - litWidth, 0);
        }
    }
    const long long rowOffset = static_cast<long long>(baseline) - glyph.top;
    for (int y = lit->y; y < lit->y + lit->height; ++y) {
        for (int x = firstLit; x <= lastLit; ++x) {
            if (!litAt(glyph, x, y, threshold)) {
                continue;
            }
            const long long column = static_cast<long long>(start) + (x - firstLit);
            const long long row = rowOffset + y;
            if (column < 0 || column >= columns || row < 0 || row >= grid.rows()) {
                placed.clipped = true;
                continue;
            }
            placed.pattern.set(grid.element(static_cast<int>(column), static_cast<int>(row)));
        }
    }
    return placed;
}

}  // namespace quorvane
