#include "font_import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bdf_writer.h"
#include "font_lookup.h"
#include "grid_art.h"
#include "import_test_util.h"
#include "pattern_set.h"

namespace quorvane {
namespace {

using test::gridArt;
using test::mentions;

const std::string kMono = QUORVANE_DEJAVU_DIR "/DejaVuSansMono.ttf";
const std::string kSans = QUORVANE_DEJAVU_DIR "/DejaVuSans.ttf";
const DisplayDescription kCell = *DisplayDescription::grid(5, 8);

std::string writeFile(const std::string& name, const std::string& bytes) {
    return test::writeScratchFile(name, bytes);
}
std::string readFile(const std::string& path) {
    return test::readWholeFile(path);
}

const ImportedGlyph* entry(const FontImportResult& result, char32_t c) {
    for (const ImportedGlyph& g : result.entries) {
        if (g.character == c) {
            return &g;
        }
    }
    return nullptr;
}

TEST(FontImport, DejaVuSansMonoAtEightPixelsOnFiveByEightCells) {
    const FontImportResult result = importFontFile(kMono, kCell, {});
    ASSERT_TRUE(result.ok()) << result.error;
    ASSERT_EQ(result.entries.size(), 95u);
    EXPECT_EQ(result.fontName, "DejaVu Sans Mono Book");
    EXPECT_EQ(result.entries.front().name, "blank");
    EXPECT_TRUE(result.entries.front().pattern.none());
    EXPECT_EQ(result.entries[33].name, "A");
    EXPECT_EQ(result.entries.back().name, "~");
    for (const ImportedGlyph& g : result.entries) {
        EXPECT_EQ(g.pattern.size(), 40);
        EXPECT_TRUE(cleanEntryName(g.name).name.has_value()) << g.name;
    }

    struct Expected {
        char32_t c;
        std::vector<std::string_view> art;
    };
    // Rendered once with the font's own hinting for one-bit output, looked at, and kept: the
    // shared baseline lies under row 6, so 'g' and '|' reach below it.
    const std::vector<Expected> expected = {
        {U'A', {"..##.", "..##.", "..##.", "..##.", ".####", ".#..#", ".....", "....."}},
        {U'g', {".....", ".....", "..###", ".#..#", ".#..#", "..###", "....#", ".###."}},
        {U'|', {"..#..", "..#..", "..#..", "..#..", "..#..", "..#..", "..#..", "....."}},
    };
    for (const Expected& e : expected) {
        const ImportedGlyph* g = entry(result, e.c);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(gridArt(g->pattern, kCell), gridArt(e.art)) << g->name;
    }
}

TEST(FontImport, GlyphsThatDoNotFitAreNamedWithTheSizeThatWould) {
    for (const int size : {8, 20}) {
        const FontImportResult result = importFontFile(kMono, kCell, {.pixelSize = size});
        ASSERT_TRUE(result.ok()) << result.error;
        ASSERT_FALSE(result.clipped.empty()) << size;
        ASSERT_TRUE(result.largestFittingSize.has_value()) << size;
        const int fits = *result.largestFittingSize;
        EXPECT_LT(fits, size);
        EXPECT_TRUE(mentions(result.warnings, "do not fit the 5 × 8 cell"));
        EXPECT_TRUE(mentions(result.warnings, "all fit is " + std::to_string(fits) + " px"));
        // The advice holds: nothing is cut at that size, something is one size up.
        EXPECT_TRUE(importFontFile(kMono, kCell, {.pixelSize = fits}).clipped.empty());
        EXPECT_FALSE(importFontFile(kMono, kCell, {.pixelSize = fits + 1}).clipped.empty());
    }
    // Lit pixels of '(' reach above the cell at 8 px: they are lost, not moved down.
    const FontImportResult eight = importFontFile(kMono, kCell, {});
    EXPECT_NE(std::find(eight.clipped.begin(), eight.clipped.end(), U'('), eight.clipped.end());
    EXPECT_EQ(std::find(eight.clipped.begin(), eight.clipped.end(), U'A'), eight.clipped.end());
}

TEST(FontImport, ThresholdAndAlignment) {
    const DisplayDescription wide = *DisplayDescription::grid(8, 8);
    const FontImportResult strict = importFontFile(kSans, wide, {.threshold = 200});
    const FontImportResult loose = importFontFile(kSans, wide, {.threshold = 20});
    ASSERT_TRUE(strict.ok() && loose.ok());
    int more = 0;
    for (std::size_t i = 0; i < strict.entries.size(); ++i) {
        const BitPattern& s = strict.entries[i].pattern;
        const BitPattern& l = loose.entries[i].pattern;
        for (int e = 0; e < s.size(); ++e) {
            EXPECT_TRUE(!s.test(e) || l.test(e)) << strict.entries[i].name;
        }
        more += l.count() - s.count();
    }
    EXPECT_GT(more, 0);

    // Centred: as many dark columns left of the lit ones as right (one more at the right).
    const FontImportResult centred =
        importFontFile(kSans, wide, {.alignment = GlyphAlignment::Centre});
    const FontImportResult left = importFontFile(kSans, wide, {});
    ASSERT_TRUE(centred.ok() && left.ok());
    int moved = 0;
    for (std::size_t i = 0; i < centred.entries.size(); ++i) {
        const BitPattern& p = centred.entries[i].pattern;
        int first = 8;
        int last = -1;
        for (int e = 0; e < p.size(); ++e) {
            if (p.test(e)) {
                first = std::min(first, wide.columnOf(e));
                last = std::max(last, wide.columnOf(e));
            }
        }
        if (last >= 0) {
            EXPECT_EQ(first, (8 - (last - first + 1)) / 2) << centred.entries[i].name;
        }
        EXPECT_EQ(p.count(), left.entries[i].pattern.count()) << centred.entries[i].name;
        moved += p == left.entries[i].pattern ? 0 : 1;
    }
    EXPECT_GT(moved, 0);
}

using test::bdfFont;
using test::BdfGlyph;

const std::vector<BdfGlyph> kBdfGlyphs = {
    {U'A', 0, -2, {".###.", "#...#", "#...#", "#####", "#...#", "#...#", ".....", "....."}},
    {U'j', 1, -2, {"..#", "...", "..#", "..#", "..#", "#.#", ".#."}},
    {U'1', 0, -2, {"..#..", ".##..", "..#..", "..#..", "..#..", ".###.", ".....", "....."}},
};

TEST(FontImport, BitmapFontAtItsOwnSizeKeepsItsBitsExactly) {
    const std::string path = writeFile("cells.bdf", bdfFont(kBdfGlyphs));
    for (const int asked : {8, 12}) {
        const FontImportResult result = importFontFile(
            path, kCell, {.characters = {U'A', U'j', U'1', U'Z'}, .pixelSize = asked});
        ASSERT_TRUE(result.ok()) << result.error;
        EXPECT_EQ(result.pixelSize, 8);
        EXPECT_EQ(result.fontName.substr(0, 5), "Cells");
        EXPECT_EQ(mentions(result.warnings, "the nearest to 12 px"), asked == 12);
        ASSERT_EQ(result.entries.size(), 3u);
        EXPECT_EQ(result.missing, std::vector<char32_t>{U'Z'});
        EXPECT_TRUE(mentions(result.warnings, "no glyph for 1 of the characters: “Z”"));
        EXPECT_TRUE(result.clipped.empty());
        EXPECT_EQ(gridArt(entry(result, U'A')->pattern, kCell), gridArt(kBdfGlyphs[0].rows));
        EXPECT_EQ(gridArt(entry(result, U'1')->pattern, kCell), gridArt(kBdfGlyphs[2].rows));
        EXPECT_EQ(
            gridArt(entry(result, U'j')->pattern, kCell),
            gridArt({".....", "...#.", ".....", "...#.", "...#.", "...#.", ".#.#.", "..#.."}));
    }
}

TEST(FontImport, InstalledFamilyThroughFontconfig) {
    const InstalledFont found = findInstalledFont("dejavu sans mono");
    ASSERT_TRUE(found.error.empty()) << found.error;
    EXPECT_EQ(found.family, "DejaVu Sans Mono");
    EXPECT_EQ(std::filesystem::path(found.path).filename(), "DejaVuSansMono.ttf");

    const FontImportResult byName = importInstalledFont("DejaVu Sans Mono", kCell, {});
    const FontImportResult byFile = importFontFile(kMono, kCell, {});
    ASSERT_TRUE(byName.ok()) << byName.error;
    ASSERT_EQ(byName.entries.size(), byFile.entries.size());
    for (std::size_t i = 0; i < byName.entries.size(); ++i) {
        EXPECT_EQ(byName.entries[i].pattern, byFile.entries[i].pattern);
    }

    // fontconfig falls back to its nearest font; that is not the family asked for.
    const FontImportResult unknown = importInstalledFont("Quorvane No Such Family", kCell, {});
    EXPECT_NE(unknown.error.find("No installed font is called “Quorvane No Such Family”"),
              std::string::npos)
        << unknown.error;
    EXPECT_NE(unknown.error.find("the nearest is"), std::string::npos);
    EXPECT_TRUE(unknown.entries.empty());
}

TEST(FontImport, CharacterListsBeyondTheSetOrTheFont) {
    // More glyphs than a set holds: the first 256 come, and the rest is said.
    const FontImportResult many =
        importFontFile(kMono, kCell, {.characters = characterRange(0x20, 0x24F)});
    ASSERT_TRUE(many.ok()) << many.error;
    EXPECT_EQ(many.entries.size(), kMaxSetEntries);
    EXPECT_TRUE(mentions(many.warnings, "Only the first 256 of"));

    // Control characters cannot name entries; the printable ones still come.
    const FontImportResult controls =
        importFontFile(kMono, kCell, {.characters = characterRange(0, 0x7E)});
    ASSERT_TRUE(controls.ok()) << controls.error;
    EXPECT_EQ(controls.entries.size(), 95u);
    EXPECT_TRUE(mentions(controls.warnings, "U+0000, U+0001"));

    // None there: nothing to import, and each missing character listed.
    const FontImportResult none = importFontFile(kMono, kCell, {.characters = {0xE000, 0xE001}});
    EXPECT_FALSE(none.ok());
    EXPECT_NE(none.error.find("(U+E000), “\xEE\x80\x81” (U+E001)."), std::string::npos)
        << none.error;
    EXPECT_EQ(none.missing.size(), 2u);
}

struct BadFontCase {
    const char* name;
    std::string path;
    FontImportOptions options;
    bool segments;
    const char* message;
};

class BadFont : public ::testing::TestWithParam<BadFontCase> {};

TEST_P(BadFont, RefusedWithAReason) {
    const BadFontCase& c = GetParam();
    const FontImportResult result = importFontFile(
        c.path, c.segments ? DisplayDescription::sevenSegmentDigit() : kCell, c.options);
    EXPECT_FALSE(result.ok());
    EXPECT_NE(result.error.find(c.message), std::string::npos) << result.error;
    EXPECT_TRUE(result.entries.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadFont,
    ::testing::Values(
        BadFontCase{"missing", "/nonexistent/font.ttf", {}, false, "There is no file"},
        BadFontCase{"folder", QUORVANE_DEJAVU_DIR, {}, false, "is a folder"},
        BadFontCase{"not_a_font",
                    writeFile("noise.ttf", std::string(4096, '\x5A')),
                    {},
                    false,
                    "is not a font that can be read"},
        BadFontCase{"truncated_truetype",
                    writeFile("cut.ttf", readFile(kMono).substr(0, 3000)),
                    {},
                    false,
                    "is not a font that can be read"},
        BadFontCase{"truncated_bdf",
                    writeFile("cut.bdf", bdfFont(kBdfGlyphs).substr(0, 300)),
                    {},
                    false,
                    "is not a font that can be read"},
        BadFontCase{"size_zero", kMono, {.pixelSize = 0}, false, "between 1 and 256"},
        BadFontCase{"size_too_big", kMono, {.pixelSize = 257}, false, "between 1 and 256"},
        BadFontCase{"threshold", kMono, {.threshold = 256}, false, "between 0 and 255"},
        BadFontCase{"no_characters", kMono, {.characters = {}}, false, "No characters"},
        BadFontCase{"segments", kMono, {}, true, "onto grids only"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FontImport, DamagedFontFilesNeverCrash) {
    // Cuts and overwritten bytes throughout a real font: each is refused or imported, and
    // whatever comes is whole.
    const std::string font = readFile(kMono);
    ASSERT_GT(font.size(), 100000u);
    const std::vector<std::string> variants = test::damagedCopies(font, font.size() / 40, 40, 64);
    for (std::size_t i = 0; i < variants.size(); ++i) {
        const std::string path = writeFile("damaged.ttf", variants[i]);
        const FontImportResult result = importFontFile(path, kCell, {});
        EXPECT_EQ(result.ok(), !result.entries.empty()) << i << ": " << result.error;
        for (const ImportedGlyph& g : result.entries) {
            EXPECT_EQ(g.pattern.size(), 40);
        }
    }
}

}  // namespace
}  // namespace quorvane
