#include "image_import.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <chrono>

#include "gif_writer.h"
#include "grid_art.h"
#include "import_test_util.h"

namespace quorvane {
namespace {

using test::GifFrame;
using test::GifWriter;
using test::gridArt;
using test::mentions;

const DisplayDescription kGrid4 = *DisplayDescription::grid(4, 4);
const std::vector<std::array<std::uint8_t, 3>> kBlackWhite = {{0, 0, 0}, {255, 255, 255}};

std::vector<std::uint8_t> indices(const std::vector<std::string_view>& art) {
    std::vector<std::uint8_t> out;
    for (const std::string_view row : art) {
        for (const char c : row) {
            out.push_back(c == '#' ? 1 : c == 't' ? 2 : 0);
        }
    }
    return out;
}

std::string encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format)) << format;
    return bytes.toStdString();
}

// A picture drawn with '#' white, '.' black, 'h' white at 40 % opacity, 't' white and fully
// transparent.
QImage picture(const std::vector<std::string_view>& art) {
    QImage image(static_cast<int>(art.front().size()), static_cast<int>(art.size()),
                 QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const char c = art[y][x];
            image.setPixel(x, y,
                           c == '#'   ? qRgba(255, 255, 255, 255)
                           : c == 'h' ? qRgba(255, 255, 255, 100)
                           : c == 't' ? qRgba(255, 255, 255, 0)
                                      : qRgba(0, 0, 0, 255));
        }
    }
    return image;
}

const std::vector<std::string_view> kFirst = {"##..", "##..", "##..", "##.."};
const std::vector<std::string_view> kSecond = {"#...", ".#..", "..#.", "...#"};

std::string twoFrameGif() {
    GifWriter gif(4, 4, kBlackWhite);
    gif.add({indices(kFirst), 12});
    gif.add({indices(kSecond), 35});
    return gif.finish();
}

TEST(ImageImport, AnimatedGifBecomesFramesWithTheirDelays) {
    const std::string path = test::writeScratchFile("two.gif", twoFrameGif());
    const ImageImportResult result = importImageFile(path, kGrid4, {});
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.format, "gif");
    EXPECT_TRUE(result.warnings.empty());
    ASSERT_EQ(result.frames.size(), 2u);
    EXPECT_EQ(result.frames[0].delayMs, 120);
    EXPECT_EQ(result.frames[1].delayMs, 350);
    EXPECT_EQ(gridArt(result.frames[0].pattern, kGrid4), gridArt(kFirst));
    EXPECT_EQ(gridArt(result.frames[1].pattern, kGrid4), gridArt(kSecond));
}

TEST(ImageImport, StillPicturesInEveryWritableFormatReadAlike) {
    const std::vector<std::string_view> art = {"#..#", ".##.", ".##.", "#..#"};
    for (const char* format : {"png", "bmp", "ppm", "xpm", "gif"}) {
        const std::string bytes = std::string(format) == "gif" ? [&] {
            GifWriter gif(4, 4, kBlackWhite);
            gif.add({indices(art), 0});
            return gif.finish();
        }()
                                                               : encoded(picture(art), format);
        const ImageImportResult result = importImageData(bytes, kGrid4, {});
        ASSERT_TRUE(result.ok()) << format << ": " << result.error;
        ASSERT_EQ(result.frames.size(), 1u) << format;
        EXPECT_FALSE(result.frames[0].delayMs.has_value()) << format;
        EXPECT_EQ(gridArt(result.frames[0].pattern, kGrid4), gridArt(art)) << format;
    }
}

TEST(ImageImport, TransparentPixelsAreDark) {
    // Opaque white lights; white at 40 % or fully transparent stays dark, in PNG and in GIF.
    const ImageImportResult png =
        importImageData(encoded(picture({"#ht#", "htth", "htth", "#ht#"}), "png"), kGrid4, {});
    ASSERT_TRUE(png.ok()) << png.error;
    EXPECT_EQ(gridArt(png.frames[0].pattern, kGrid4), gridArt({"#..#", "....", "....", "#..#"}));

    GifWriter gif(4, 4, {{0, 0, 0}, {255, 255, 255}, {255, 255, 255}});
    gif.add({indices({"#tt#", "tttt", "tttt", "#tt#"}), 0, 2});
    const ImageImportResult transparent = importImageData(gif.finish(), kGrid4, {});
    ASSERT_TRUE(transparent.ok()) << transparent.error;
    EXPECT_EQ(gridArt(transparent.frames[0].pattern, kGrid4),
              gridArt({"#..#", "....", "....", "#..#"}));
}

struct OptionCase {
    const char* name;
    ImageImportOptions options;
    std::vector<std::string_view> expected;
};

class Options : public ::testing::TestWithParam<OptionCase> {};

TEST_P(Options, OnTheGrid) {
    // 8 × 4, white in its left half.
    const std::string png =
        encoded(picture({"####....", "####....", "####....", "####...."}), "png");
    const ImageImportResult result = importImageData(png, kGrid4, GetParam().options);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.width, 8);
    EXPECT_EQ(result.height, 4);
    EXPECT_EQ(gridArt(result.frames[0].pattern, kGrid4), gridArt(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Options,
    ::testing::Values(
        OptionCase{"fit", {ImageScaling::Fit, {}}, {"....", "##..", "##..", "...."}},
        OptionCase{"fill", {ImageScaling::Fill, {}}, {"##..", "##..", "##..", "##.."}},
        OptionCase{
            "pixel_for_pixel", {ImageScaling::PixelForPixel, {}}, {"####", "####", "####", "####"}},
        OptionCase{"invert",
                   {ImageScaling::Fit, {ToneMethod::Threshold, 127, true}},
                   {"####", "..##", "..##", "####"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ImageImport, DitheringShowsGreyThatAThresholdLoses) {
    QImage grey(16, 16, QImage::Format_RGB32);
    grey.fill(qRgb(100, 100, 100));
    const DisplayDescription grid = *DisplayDescription::grid(16, 16);
    const std::string png = encoded(grey, "png");
    const ImageImportResult flat = importImageData(png, grid, {});
    const ImageImportResult dithered =
        importImageData(png, grid, {ImageScaling::Fit, {ToneMethod::FloydSteinberg, 127, false}});
    ASSERT_TRUE(flat.ok() && dithered.ok());
    EXPECT_EQ(flat.frames[0].pattern.count(), 0);
    EXPECT_NEAR(dithered.frames[0].pattern.count(), 256 * 100 / 255, 8);
}

// The first bytes of a PNG: the signature and a header chunk claiming the given size.
std::string pngHeader(std::uint32_t width, std::uint32_t height) {
    std::string chunk = "IHDR";
    for (const std::uint32_t v : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            chunk += static_cast<char>((v >> shift) & 0xFF);
        }
    }
    chunk += std::string("\x08\x00\x00\x00\x00", 5);  // 8-bit grey, no interlace
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : chunk) {
        crc ^= static_cast<std::uint8_t>(c);
        for (int k = 0; k < 8; ++k) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    crc ^= 0xFFFFFFFFu;
    std::string out = "\x89PNG\r\n\x1A\n";
    out += std::string("\x00\x00\x00\x0D", 4) + chunk;
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += static_cast<char>((crc >> shift) & 0xFF);
    }
    // The start of the image data, which the reader looks for before it gives the size.
    return out + std::string("\x00\x00\x00\x00IDAT\x35\xAF\x06\x1E", 12);
}

std::string bmpHeader(std::int32_t width, std::int32_t height) {
    std::string out(54, '\0');
    auto put = [&](std::size_t at, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
        }
    };
    out[0] = 'B';
    out[1] = 'M';
    put(2, 54, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<std::uint32_t>(width), 4);
    put(22, static_cast<std::uint32_t>(height), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    return out;
}

std::string hugeScreenGif() {
    GifWriter gif(20000, 20000, kBlackWhite);
    gif.add({{1}, 0, -1, 0, 0, 1, 1});
    return gif.finish();
}

struct BadImageCase {
    const char* name;
    std::string data;
    const char* message;
};

class BadImage : public ::testing::TestWithParam<BadImageCase> {};

TEST_P(BadImage, RefusedWithAReason) {
    const ImageImportResult result = importImageData(GetParam().data, kGrid4, {});
    EXPECT_FALSE(result.ok());
    EXPECT_NE(result.error.find(GetParam().message), std::string::npos) << result.error;
    EXPECT_TRUE(result.frames.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadImage,
    ::testing::Values(
        BadImageCase{"huge_png", pngHeader(20000, 20000),
                     "is 20000 × 20000 pixels (400 megapixels); pictures of up to 25 megapixels"},
        BadImageCase{"large_bmp", bmpHeader(10000, 10000), "is 10000 × 10000 pixels"},
        // Qt gives no size for these: its own limits refuse them while reading.
        BadImageCase{"huge_bmp", bmpHeader(20000, 20000), "larger than the 25 megapixels"},
        BadImageCase{"huge_gif_screen", hugeScreenGif(), "larger than the 25 megapixels"},
        BadImageCase{"just_over", pngHeader(5001, 5000), "(25 megapixels); pictures of up to 25"},
        BadImageCase{"noise", std::string(3000, '\x33'), "is not a picture that can be read"},
        BadImageCase{"empty", "", "no data"},
        BadImageCase{"header_only_png", pngHeader(4, 4), "cannot be read"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ImageImport, FilesAndSettingsThatCannotBeUsed) {
    EXPECT_NE(importImageFile("/nonexistent/a.png", kGrid4, {}).error.find("There is no file"),
              std::string::npos);
    EXPECT_NE(importImageFile("/tmp", kGrid4, {}).error.find("is a folder"), std::string::npos);
    const std::string gif = twoFrameGif();
    EXPECT_NE(
        importImageData(gif, DisplayDescription::sevenSegmentDigit(), {}).error.find("grids only"),
        std::string::npos);
    EXPECT_NE(importImageData(gif, kGrid4, {ImageScaling::Fit, {ToneMethod::Threshold, -1, false}})
                  .error.find("between 0 and 255"),
              std::string::npos);
}

TEST(ImageImport, TenThousandFramesStopAtWhatASetHolds) {
    GifWriter gif(2, 2, kBlackWhite);
    for (int i = 0; i < 10000; ++i) {
        gif.add({{static_cast<std::uint8_t>(i & 1), 0, 0, 1}, 4});
    }
    const auto start = std::chrono::steady_clock::now();
    const ImageImportResult result = importImageData(gif.finish(), kGrid4, {});
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.frames.size(), 256u);
    EXPECT_TRUE(mentions(result.warnings, "has 10000 frames; only the first 256 were imported"));
    EXPECT_EQ(result.frames[255].delayMs, 40);
    EXPECT_LT(took, std::chrono::seconds(5));
}

TEST(ImageImport, DamagedPicturesNeverCrash) {
    // Every cut of an animation and of a PNG, and overwritten bytes: refused, or frames that
    // are whole.
    const std::string png = encoded(picture({"#..#", ".##.", ".hh.", "#tt#"}), "png");
    std::vector<std::string> variants;
    for (const std::string& whole : {twoFrameGif(), png}) {
        const std::vector<std::string> copies = test::damagedCopies(whole, 1, 200, 3);
        variants.insert(variants.end(), copies.begin(), copies.end());
    }
    for (std::size_t i = 0; i < variants.size(); ++i) {
        const ImageImportResult result = importImageData(variants[i], kGrid4, {});
        EXPECT_EQ(result.ok(), !result.frames.empty()) << i << ": " << result.error;
        for (const ImportedFrame& f : result.frames) {
            EXPECT_EQ(f.pattern.size(), 16);
        }
    }
    // An animation cut inside its second frame keeps what was whole before the cut.
    const std::string gif = twoFrameGif();
    const ImageImportResult cut = importImageData(gif.substr(0, gif.size() - 8), kGrid4, {});
    ASSERT_TRUE(cut.ok()) << cut.error;
    EXPECT_EQ(gridArt(cut.frames[0].pattern, kGrid4), gridArt(kFirst));
}

}  // namespace
}  // namespace quorvane
