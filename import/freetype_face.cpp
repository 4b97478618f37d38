#include "freetype_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_DRIVER_H
#include FT_FONT_FORMATS_H
#include FT_MODULE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "input_file.h"

namespace quorvane {

namespace {

// A damaged outline can claim a box of thousands of pixels; rendering it would allocate the
// whole box. No glyph of a sensible font is this much larger than its size.
constexpr long kMaxGlyphSide = 2048;

struct ErrorText {
    int code;
    const char* text;
};

#undef FTERRORS_H_
#define FT_ERROR_START_LIST constexpr ErrorText kErrorTexts[] = {
#define FT_ERRORDEF(e, v, s) {v, s},
#define FT_ERROR_END_LIST \
    { 0, nullptr }        \
    }                     \
    ;
#include FT_ERRORS_H

int toPixels(FT_Pos value26_6) {
    return static_cast<int>((value26_6 + 32) >> 6);
}

}  // namespace

std::string freetypeErrorText(int error) {
    for (const ErrorText& e : kErrorTexts) {
        if (e.text != nullptr && e.code == error) {
            return e.text;
        }
    }
    return "FreeType error " + std::to_string(error);
}

struct FreetypeFace::Handles {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~Handles() {
        if (face != nullptr) {
            FT_Done_Face(face);
        }
        if (library != nullptr) {
            FT_Done_FreeType(library);
        }
    }
};

FreetypeFace::FreetypeFace(std::unique_ptr<Handles> handles) : handles_(std::move(handles)) {}
FreetypeFace::~FreetypeFace() = default;

std::unique_ptr<FreetypeFace> FreetypeFace::open(const std::string& path, int faceIndex,
                                                 std::string& error) {
    error = inputFileProblem(path, "font");
    if (!error.empty()) {
        return nullptr;
    }
    auto handles = std::make_unique<Handles>();
    if (const FT_Error e = FT_Init_FreeType(&handles->library); e != 0) {
        handles->library = nullptr;
        error = "FreeType could not start: " + freetypeErrorText(e) + ".";
        return nullptr;
    }
    // The classic TrueType interpreter fits stems to whole pixels across as well as down; the
    // newer one fits them only down, and a one-pixel stem split over two half-covered pixels
    // vanishes under a threshold.
    FT_UInt classic = TT_INTERPRETER_VERSION_35;
    FT_Property_Set(handles->library, "truetype", "interpreter-version", &classic);
    if (const FT_Error e = FT_New_Face(handles->library, path.c_str(), faceIndex, &handles->face);
        e != 0) {
        handles->face = nullptr;
        error = "“" + path + "” is not a font that can be read (" + freetypeErrorText(e) + ").";
        return nullptr;
    }
    // Characters are looked up by Unicode where the font has such a map; a font without one
    // keeps its own (a symbol font, a bitmap font in another encoding).
    FT_Select_Charmap(handles->face, FT_ENCODING_UNICODE);
    return std::unique_ptr<FreetypeFace>(new FreetypeFace(std::move(handles)));
}

std::string FreetypeFace::name() const {
    const FT_Face face = handles_->face;
    std::string out = face->family_name != nullptr ? face->family_name : "Unnamed font";
    if (face->style_name != nullptr && *face->style_name != '\0') {
        out += ' ';
        out += face->style_name;
    }
    return out;
}

bool FreetypeFace::scalable() const {
    return FT_IS_SCALABLE(handles_->face);
}

std::vector<int> FreetypeFace::strikeSizes() const {
    std::vector<int> sizes;
    const FT_Face face = handles_->face;
    if (scalable()) {
        return sizes;
    }
    for (int i = 0; i < face->num_fixed_sizes; ++i) {
        sizes.push_back(toPixels(face->available_sizes[i].y_ppem));
    }
    std::sort(sizes.begin(), sizes.end());
    return sizes;
}

std::optional<int> FreetypeFace::setPixelSize(int pixels, std::string& error) {
    const FT_Face face = handles_->face;
    if (scalable()) {
        if (const FT_Error e = FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels)); e != 0) {
            error = "The font cannot be set to " + std::to_string(pixels) + " px (" +
                    freetypeErrorText(e) + ").";
            return std::nullopt;
        }
        return pixels;
    }
    int best = -1;
    for (int i = 0; i < face->num_fixed_sizes; ++i) {
        const int size = toPixels(face->available_sizes[i].y_ppem);
        const int bestSize = best < 0 ? 0 : toPixels(face->available_sizes[best].y_ppem);
        const int distance = std::abs(size - pixels);
        const int bestDistance = std::abs(bestSize - pixels);
        if (best < 0 || distance < bestDistance || (distance == bestDistance && size < bestSize)) {
            best = i;
        }
    }
    if (best < 0) {
        error = "The font has neither outlines nor bitmap sizes.";
        return std::nullopt;
    }
    if (const FT_Error e = FT_Select_Size(face, best); e != 0) {
        error = "The font's bitmap size cannot be used (" + freetypeErrorText(e) + ").";
        return std::nullopt;
    }
    return toPixels(face->available_sizes[best].y_ppem);
}

int FreetypeFace::ascender() const {
    return std::max(toPixels(handles_->face->size->metrics.ascender), 0);
}

int FreetypeFace::descender() const {
    return std::max(-toPixels(handles_->face->size->metrics.descender), 0);
}

bool FreetypeFace::hasGlyph(char32_t c) const {
    return FT_Get_Char_Index(handles_->face, c) != 0;
}

std::optional<GlyphBitmap> FreetypeFace::render(char32_t c, std::string& error) {
    const FT_Face face = handles_->face;
    const FT_UInt index = FT_Get_Char_Index(face, c);
    // Grid fitting for one-bit output, still rendered as coverage for the threshold. Only
    // TrueType hints fit both directions; other outlines (CFF, Type 1) take the auto-hinter.
    FT_Int32 flags = FT_LOAD_TARGET_MONO;
    if (scalable() && std::strcmp(FT_Get_Font_Format(face), "TrueType") != 0) {
        flags |= FT_LOAD_FORCE_AUTOHINT;
    }
    if (const FT_Error e = FT_Load_Glyph(face, index, flags); e != 0) {
        error = freetypeErrorText(e);
        return std::nullopt;
    }
    FT_GlyphSlot slot = face->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_BBox box;
        FT_Outline_Get_CBox(&slot->outline, &box);
        if ((box.xMax - box.xMin) / 64 > kMaxGlyphSide ||
            (box.yMax - box.yMin) / 64 > kMaxGlyphSide) {
            error = "its outline is far larger than the font size (a damaged font?)";
            return std::nullopt;
        }
    }
    if (slot->format != FT_GLYPH_FORMAT_BITMAP) {
        if (const FT_Error e = FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL); e != 0) {
            error = freetypeErrorText(e);
            return std::nullopt;
        }
    }
    // Every pixel mode as one byte per pixel; mono bitmaps come out as levels 0 and 1.
    FT_Bitmap grey;
    FT_Bitmap_Init(&grey);
    const FT_Bitmap* source = &slot->bitmap;
    int levels = source->num_grays;
    if (source->pixel_mode != FT_PIXEL_MODE_GRAY) {
        if (const FT_Error e = FT_Bitmap_Convert(handles_->library, source, &grey, 1); e != 0) {
            FT_Bitmap_Done(handles_->library, &grey);
            error = freetypeErrorText(e);
            return std::nullopt;
        }
        source = &grey;
        levels = source->pixel_mode == FT_PIXEL_MODE_GRAY ? grey.num_grays : 2;
    }
    GlyphBitmap glyph;
    glyph.width = static_cast<int>(source->width);
    glyph.height = static_cast<int>(source->rows);
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.coverage.resize(static_cast<std::size_t>(glyph.width) *
                          static_cast<std::size_t>(glyph.height));
    const int maxLevel = std::max(levels - 1, 1);
    const unsigned pitch = static_cast<unsigned>(std::abs(source->pitch));
    for (int y = 0; y < glyph.height; ++y) {
        // A negative pitch stores the bottom row first.
        const int stored = source->pitch < 0 ? glyph.height - 1 - y : y;
        const unsigned char* row = source->buffer + static_cast<std::size_t>(stored) * pitch;
        for (int x = 0; x < glyph.width; ++x) {
            const int level = std::min<int>(row[x], maxLevel);
            glyph.coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(glyph.width) +
                           static_cast<std::size_t>(x)] =
                static_cast<std::uint8_t>(level * 255 / maxLevel);
        }
    }
    FT_Bitmap_Done(handles_->library, &grey);
    return glyph;
}

}  // namespace quorvane
