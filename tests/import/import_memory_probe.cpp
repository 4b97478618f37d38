// Imports one large or hostile input and reports the process's peak resident memory, so that
// each case is measured in a process of its own.
//   import_memory_probe make FOLDER            writes the large inputs
//   import_memory_probe CASE FOLDER LIMIT_MIB  imports one; fails above the limit or when the
//                                              result is not the expected one

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "font_import.h"
#include "gif_writer.h"
#include "image_import.h"

namespace {

using namespace quorvane;

constexpr int kSide = 5000;  // 25 megapixels: the largest picture accepted

long peakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void put32(std::ofstream& out, std::uint32_t v, int bytes = 4) {
    for (int i = 0; i < bytes; ++i) {
        out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
}

// A 24-bit BMP, white in its left half, written a row at a time.
void writeBmp(const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    const std::uint32_t rowBytes = kSide * 3;  // a multiple of 4
    out.put('B');
    out.put('M');
    put32(out, 54 + rowBytes * kSide);
    put32(out, 0);
    put32(out, 54);
    put32(out, 40);
    put32(out, kSide);
    put32(out, kSide);
    put32(out, 1, 2);
    put32(out, 24, 2);
    for (int i = 0; i < 6; ++i) {
        put32(out, 0);
    }
    std::string row(rowBytes, '\0');
    std::fill(row.begin(), row.begin() + rowBytes / 2, '\xFF');
    for (int y = 0; y < kSide; ++y) {
        out.write(row.data(), static_cast<std::streamsize>(row.size()));
    }
}

void writeGifs(const std::string& folder) {
    test::GifWriter large(kSide, kSide, {{0, 0, 0}, {255, 255, 255}});
    std::vector<std::uint8_t> indices(static_cast<std::size_t>(kSide) * kSide, 0);
    for (int y = 0; y < kSide; ++y) {
        std::fill_n(indices.begin() + static_cast<std::ptrdiff_t>(y) * kSide, kSide / 2, 1);
    }
    large.add({indices, 10});
    std::ofstream(folder + "/largest.gif", std::ios::binary) << large.finish();

    test::GifWriter many(64, 64, {{0, 0, 0}, {255, 255, 255}});
    std::vector<std::uint8_t> frame(64 * 64, 0);
    for (int i = 0; i < 10000; ++i) {
        frame[static_cast<std::size_t>(i % frame.size())] = 1;
        many.add({frame, 2});
    }
    std::ofstream(folder + "/frames.gif", std::ios::binary) << many.finish();
}

// Fit on a 64 × 64 grid: the left half lit.
bool leftHalfLit(const BitPattern& p, const DisplayDescription& grid) {
    for (int e = 0; e < p.size(); ++e) {
        if (p.test(e) != (grid.columnOf(e) < 32)) {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "make") {
        writeBmp(std::string(argv[2]) + "/largest.bmp");
        writeGifs(argv[2]);
        return 0;
    }
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s make FOLDER | CASE FOLDER LIMIT_MIB\n", argv[0]);
        return 2;
    }
    const std::string which = argv[1];
    const std::string folder = argv[2];
    const long limitKiB = std::atol(argv[3]) * 1024;
    const DisplayDescription grid = *DisplayDescription::grid(64, 64);
    bool expected = false;
    std::string said;
    if (which == "nothing") {
        expected = true;
    } else if (which == "largest-bmp" || which == "largest-gif") {
        const ImageImportResult r = importImageFile(
            folder + (which == "largest-bmp" ? "/largest.bmp" : "/largest.gif"), grid, {});
        expected = r.ok() && r.frames.size() == 1 && leftHalfLit(r.frames[0].pattern, grid);
        said = r.error;
    } else if (which == "frames") {
        const ImageImportResult r = importImageFile(folder + "/frames.gif", grid, {});
        expected = r.ok() && r.frames.size() == 256 && !r.warnings.empty();
        said = r.ok() ? r.warnings.front() : r.error;
    } else if (which == "huge-gif-screen") {
        test::GifWriter gif(20000, 20000, {{0, 0, 0}, {255, 255, 255}});
        gif.add({{1}, 0, -1, 0, 0, 1, 1});
        const ImageImportResult r = importImageData(gif.finish(), grid, {});
        expected = !r.ok();
        said = r.error;
    } else if (which == "font") {
        FontImportOptions options;
        options.characters = characterRange(0x20, 0x17F);
        options.pixelSize = kMaxFontPixelSize;
        const FontImportResult r =
            importFontFile(QUORVANE_DEJAVU_DIR "/DejaVuSansMono.ttf", grid, options);
        expected = r.ok() && r.entries.size() == 256;
        said = r.ok() ? r.warnings.back() : r.error;
    } else {
        std::fprintf(stderr, "unknown case %s\n", which.c_str());
        return 2;
    }
    const long peak = peakKiB();
    std::printf("%s: peak resident memory %ld KiB (%.1f MiB), limit %ld MiB\n  %s\n", which.c_str(),
                peak, peak / 1024.0, limitKiB / 1024, said.c_str());
    if (!expected) {
        std::printf("unexpected result\n");
        return 1;
    }
    return peak <= limitKiB ? 0 : 1;
}
