#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "glyph_placement.h"

namespace quorvane {

// One face of a font file opened through FreeType, at one pixel size at a time.
class FreetypeFace {
  public:
    // The face, or nothing with `error` saying why (no such file, not a font FreeType reads).
    static std::unique_ptr<FreetypeFace> open(const std::string& path, int faceIndex,
                                              std::string& error);
    ~FreetypeFace();
    FreetypeFace(const FreetypeFace&) = delete;
    FreetypeFace& operator=(const FreetypeFace&) = delete;

    // "DejaVu Sans Mono Book".
    std::string name() const;
    bool scalable() const;
    // The pixel sizes of a bitmap font's strikes, ascending; empty for an outline font.
    std::vector<int> strikeSizes() const;

    // An outline font is set to `pixels`; a bitmap font to its strike nearest to it (the smaller
    // one on a tie). The size in use, or nothing with `error`.
    std::optional<int> setPixelSize(int pixels, std::string& error);
    // Pixels above and below the baseline at the current size (both >= 0).
    int ascender() const;
    int descender() const;

    bool hasGlyph(char32_t c) const;
    // The glyph at the current size, its coverage 0-255, or nothing with `error`.
    std::optional<GlyphBitmap> render(char32_t c, std::string& error);

  private:
    struct Handles;
    explicit FreetypeFace(std::unique_ptr<Handles> handles);
    std::unique_ptr<Handles> handles_;
};

// FreeType's sentence for an error code.
std::string freetypeErrorText(int error);

}  // namespace quorvane
