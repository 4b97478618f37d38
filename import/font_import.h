#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bit_pattern.h"
#include "character_list.h"
#include "display_description.h"
#include "glyph_placement.h"

namespace quorvane {

inline constexpr int kMaxFontPixelSize = 256;

struct FontImportOptions {
    std::vector<char32_t> characters = printableAscii();
    int pixelSize = 8;    // 1-256; a bitmap font takes its nearest size
    int threshold = 127;  // a pixel lights where the glyph's coverage is above it
    GlyphAlignment alignment = GlyphAlignment::Left;
};

struct ImportedGlyph {
    std::string name;  // the set entry name (glyphEntryName)
    char32_t character = 0;
    BitPattern pattern;
};

// What an import made. On failure `error` says why and nothing else is set; otherwise the
// entries are ready for a set and each warning is a sentence for the user.
struct FontImportResult {
    std::vector<ImportedGlyph> entries;
    std::vector<std::string> warnings;
    std::string error;

    std::string fontName;           // "DejaVu Sans Mono Book"
    int pixelSize = 0;              // the size used
    std::vector<char32_t> missing;  // asked for but not in the font
    std::vector<char32_t> clipped;  // lost lit pixels at the edge of the cell
    // When some glyph was clipped: the largest smaller size (or bitmap size) at which none is.
    std::optional<int> largestFittingSize;

    bool ok() const { return error.empty(); }
};

// The glyphs of `options.characters` from a font file (anything FreeType reads: TTF, OTF,
// BDF, PCF, ...) on `grid`'s cells, in the order asked, placed by one baseline shared by the
// whole set. At most kMaxSetEntries glyphs; characters the font lacks are listed and left out.
FontImportResult importFontFile(const std::string& path, const DisplayDescription& grid,
                                const FontImportOptions& options, int faceIndex = 0);

// The same from an installed family (findInstalledFont).
FontImportResult importInstalledFont(const std::string& family, const DisplayDescription& grid,
                                     const FontImportOptions& options);

}  // namespace quorvane
