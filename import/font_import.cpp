#include "font_import.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_set>

#include "font_lookup.h"
#include "freetype_face.h"
#include "pattern_set.h"

namespace quorvane {

namespace {

constexpr std::size_t kMostListed = 24;

// "“A”", or with the code point where the character may not show: "“é” (U+00E9)", "U+0009".
std::string describe(char32_t c) {
    if (c == U' ') {
        return "space";
    }
    const std::string name = glyphEntryName(c);
    if (!name.empty() && c < 0x80) {
        return "“" + name + "”";
    }
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    return name.empty() ? std::string(code) : "“" + name + "” (" + code + ")";
}

std::string listed(const std::vector<char32_t>& characters) {
    std::string out;
    for (std::size_t i = 0; i < characters.size() && i < kMostListed; ++i) {
        out += (i == 0 ? "" : ", ") + describe(characters[i]);
    }
    if (characters.size() > kMostListed) {
        out += " and " + std::to_string(characters.size() - kMostListed) + " more";
    }
    return out;
}

std::string cellText(const DisplayDescription& grid) {
    return std::to_string(grid.columns()) + " × " + std::to_string(grid.rows());
}

std::string glyphCount(std::size_t n) {
    return std::to_string(n) + (n == 1 ? " glyph" : " glyphs");
}

struct Rendered {
    char32_t character;
    GlyphBitmap bitmap;
};

// The glyphs at the face's current size; those FreeType cannot draw go to `failed`.
std::vector<Rendered> renderAll(FreetypeFace& face, const std::vector<char32_t>& characters,
                                std::vector<std::string>* failed) {
    std::vector<Rendered> out;
    out.reserve(characters.size());
    for (const char32_t c : characters) {
        std::string error;
        std::optional<GlyphBitmap> bitmap = face.render(c, error);
        if (bitmap) {
            out.push_back({c, std::move(*bitmap)});
        } else if (failed != nullptr) {
            failed->push_back(describe(c) + " (" + error + ")");
        }
    }
    return out;
}

bool allFitAt(FreetypeFace& face, int size, const std::vector<char32_t>& characters,
              const DisplayDescription& grid, const FontImportOptions& options) {
    std::string error;
    if (face.setPixelSize(size, error) != size) {
        return false;
    }
    const int baseline = sharedBaseline(face.ascender(), face.descender(), grid.rows());
    for (const Rendered& r : renderAll(face, characters, nullptr)) {
        if (placeGlyph(r.bitmap, grid, baseline, options.threshold, options.alignment).clipped) {
            return false;
        }
    }
    return true;
}

// Where the lit pixels of a whole set reach at one size, as a first guess of the size at
// which they fit: their height across the baseline and their widest glyph.
int estimatedFittingSize(const std::vector<Rendered>& glyphs, int size,
                         const DisplayDescription& grid, int threshold) {
    int above = 0;
    int below = 0;
    int widest = 0;
    for (const Rendered& r : glyphs) {
        if (const std::optional<LitBounds> lit = litBounds(r.bitmap, threshold)) {
            above = std::max(above, r.bitmap.top - lit->y);
            below = std::max(below, lit->y + lit->height - r.bitmap.top);
            widest = std::max(widest, lit->width);
        }
    }
    double ratio = 1;
    if (above + below > 0) {
        ratio = std::min(ratio, static_cast<double>(grid.rows()) / (above + below));
    }
    if (widest > 0) {
        ratio = std::min(ratio, static_cast<double>(grid.columns()) / widest);
    }
    return std::clamp(static_cast<int>(std::floor(size * ratio)), 1, std::max(size - 1, 1));
}

std::optional<int> largestFittingSize(FreetypeFace& face, int used,
                                      const std::vector<Rendered>& glyphs,
                                      const DisplayDescription& grid,
                                      const FontImportOptions& options) {
    std::vector<char32_t> characters;
    for (const Rendered& r : glyphs) {
        characters.push_back(r.character);
    }
    if (!face.scalable()) {
        std::vector<int> strikes = face.strikeSizes();
        std::reverse(strikes.begin(), strikes.end());
        for (const int strike : strikes) {
            if (strike < used && allFitAt(face, strike, characters, grid, options)) {
                return strike;
            }
        }
        return std::nullopt;
    }
    if (used <= 1) {
        return std::nullopt;
    }
    // Glyphs grow about in proportion to the size, so the guess is close; hinting can move the
    // answer a size or two either way.
    int size = estimatedFittingSize(glyphs, used, grid, options.threshold);
    if (allFitAt(face, size, characters, grid, options)) {
        while (size + 1 < used && allFitAt(face, size + 1, characters, grid, options)) {
            ++size;
        }
        return size;
    }
    while (--size >= 1) {
        if (allFitAt(face, size, characters, grid, options)) {
            return size;
        }
    }
    return std::nullopt;
}

FontImportResult failure(std::string error) {
    FontImportResult result;
    result.error = std::move(error);
    return result;
}

}  // namespace

FontImportResult importFontFile(const std::string& path, const DisplayDescription& grid,
                                const FontImportOptions& options, int faceIndex) {
    if (!grid.isGrid()) {
        return failure("Fonts can be imported onto grids only.");
    }
    if (options.pixelSize < 1 || options.pixelSize > kMaxFontPixelSize) {
        return failure("The pixel size must be between 1 and " + std::to_string(kMaxFontPixelSize) +
                       ".");
    }
    if (options.threshold < 0 || options.threshold > 255) {
        return failure("The threshold must be between 0 and 255.");
    }
    if (options.characters.empty()) {
        return failure("No characters were asked for.");
    }
    std::string error;
    const std::unique_ptr<FreetypeFace> face = FreetypeFace::open(path, faceIndex, error);
    if (!face) {
        return failure(std::move(error));
    }
    const std::optional<int> used = face->setPixelSize(options.pixelSize, error);
    if (!used) {
        return failure(std::move(error));
    }

    FontImportResult result;
    result.fontName = face->name();
    result.pixelSize = *used;
    if (*used != options.pixelSize) {
        std::string sizes;
        for (const int s : face->strikeSizes()) {
            sizes += (sizes.empty() ? "" : ", ") + std::to_string(s);
        }
        result.warnings.push_back("“" + result.fontName + "” is a bitmap font with the sizes " +
                                  sizes + " px; it was imported at " + std::to_string(*used) +
                                  " px, the nearest to " + std::to_string(options.pixelSize) +
                                  " px.");
    }

    std::vector<char32_t> wanted;
    std::vector<char32_t> unnamed;
    std::unordered_set<char32_t> seen;
    for (const char32_t c : options.characters) {
        if (!seen.insert(c).second) {
            continue;
        }
        if (glyphEntryName(c).empty()) {
            unnamed.push_back(c);
        } else if (!face->hasGlyph(c)) {
            result.missing.push_back(c);
        } else {
            wanted.push_back(c);
        }
    }
    if (!unnamed.empty()) {
        result.warnings.push_back(
            "Characters that cannot name an entry (control characters, "
            "white space other than the space) were left out: " +
            listed(unnamed) + ".");
    }
    if (wanted.empty()) {
        const std::size_t asked = result.missing.size() + unnamed.size();
        FontImportResult none =
            failure("“" + result.fontName + "” has none of the " + std::to_string(asked) +
                    " characters asked for" +
                    (result.missing.empty() ? "." : ": " + listed(result.missing) + "."));
        none.missing = std::move(result.missing);
        return none;
    }
    if (!result.missing.empty()) {
        result.warnings.push_back(
            "“" + result.fontName + "” has no glyph for " + std::to_string(result.missing.size()) +
            " of the characters: " + listed(result.missing) + ". The others were imported.");
    }
    if (wanted.size() > kMaxSetEntries) {
        result.warnings.push_back("Only the first " + std::to_string(kMaxSetEntries) + " of " +
                                  std::to_string(wanted.size()) +
                                  " glyphs were imported: a set holds at most " +
                                  std::to_string(kMaxSetEntries) + " entries.");
        wanted.resize(kMaxSetEntries);
    }

    std::vector<std::string> failed;
    const std::vector<Rendered> glyphs = renderAll(*face, wanted, &failed);
    if (glyphs.empty()) {
        return failure("No glyph of “" + result.fontName +
                       "” could be drawn (a damaged font?): " + failed.front() + ".");
    }
    if (!failed.empty()) {
        std::string list;
        for (std::size_t i = 0; i < failed.size() && i < kMostListed; ++i) {
            list += (i == 0 ? "" : ", ") + failed[i];
        }
        result.warnings.push_back(glyphCount(failed.size()) +
                                  " could not be drawn and were left out: " + list + ".");
    }

    const int baseline = sharedBaseline(face->ascender(), face->descender(), grid.rows());
    for (const Rendered& r : glyphs) {
        PlacedGlyph placed =
            placeGlyph(r.bitmap, grid, baseline, options.threshold, options.alignment);
        if (placed.clipped) {
            result.clipped.push_back(r.character);
        }
        result.entries.push_back(
            {glyphEntryName(r.character), r.character, std::move(placed.pattern)});
    }
    if (!result.clipped.empty()) {
        result.largestFittingSize = largestFittingSize(*face, *used, glyphs, grid, options);
        std::string advice;
        if (result.largestFittingSize) {
            advice = " The largest " + std::string(face->scalable() ? "" : "bitmap ") +
                     "size at which all fit is " + std::to_string(*result.largestFittingSize) +
                     " px.";
        } else {
            advice = " No smaller size of this font makes them all fit.";
        }
        result.warnings.push_back(
            "At " + std::to_string(*used) + " px " + glyphCount(result.clipped.size()) +
            " do not fit the " + cellText(grid) +
            " cell and lose pixels at its edges: " + listed(result.clipped) + "." + advice);
    }
    return result;
}

FontImportResult importInstalledFont(const std::string& family, const DisplayDescription& grid,
                                     const FontImportOptions& options) {
    const InstalledFont font = findInstalledFont(family);
    if (!font.error.empty()) {
        return failure(font.error);
    }
    return importFontFile(font.path, grid, options, font.faceIndex);
}

}  // namespace quorvane
