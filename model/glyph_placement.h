#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "bit_pattern.h"
#include "display_description.h"

namespace quorvane {

// One rendered glyph: coverage 0-255 per pixel, row by row from the top, and where the bitmap
// sits against the glyph's origin on the baseline: its first column `left` columns right of
// the origin, its top row `top` rows above the baseline (a descender has top < height).
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    std::vector<std::uint8_t> coverage;  // width * height values; missing ones count as 0
};

enum class GlyphAlignment : std::uint8_t {
    Left,    // the origin at the cell's left edge, the font's side bearing kept
    Centre,  // the lit pixels centred across the cell
};

// How many rows of a cell lie above the shared baseline, from the font's ascender and
// descender (pixels above and below the baseline, both >= 0) at the imported size. A line that
// fits the cell is centred in it; a taller one is cut top and bottom in proportion, so that
// descenders keep their share of the rows. Between 0 and `rows`.
int sharedBaseline(int ascender, int descender, int rows);

// The rectangle of a glyph's lit pixels (coverage above `threshold`) in bitmap coordinates;
// nothing when none is lit.
struct LitBounds {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
std::optional<LitBounds> litBounds(const GlyphBitmap& glyph, int threshold);

struct PlacedGlyph {
    BitPattern pattern;    // sized for the grid; empty when `grid` is no grid
    bool clipped = false;  // a lit pixel fell outside the cell
};

// The glyph on a grid cell: a pixel lights where its coverage is above `threshold` (0-255);
// its row is baseline - top + its row in the bitmap. Left alignment keeps the side bearing but
// moves a glyph that sticks out at either side back into the cell as far as its width allows.
PlacedGlyph placeGlyph(const GlyphBitmap& glyph, const DisplayDescription& grid, int baseline,
                       int threshold, GlyphAlignment alignment);

}  // namespace quorvane
