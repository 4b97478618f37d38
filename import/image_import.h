#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bit_pattern.h"
#include "display_description.h"
#include "image_scaling.h"
#include "image_tone.h"

namespace quorvane {

// Larger pictures are refused before they are decoded, so that memory stays bounded (a
// picture is held once decoded plus one byte per pixel while it is scaled).
inline constexpr long long kMaxImagePixels = 25'000'000;
// An animation brings at most as many frames as a set holds entries.
inline constexpr int kMaxImageFrames = 256;

struct ImageImportOptions {
    ImageScaling scaling = ImageScaling::Fit;
    ToneOptions tone;
};

struct ImportedFrame {
    BitPattern pattern;
    std::optional<int> delayMs;  // how long an animation shows it; nothing for a still picture
};

// What an import made. On failure `error` says why and nothing else is set; otherwise one
// frame for a still picture, one per frame (up to kMaxImageFrames) for an animation, and
// each warning a sentence for the user.
struct ImageImportResult {
    std::vector<ImportedFrame> frames;
    std::vector<std::string> warnings;
    std::string error;

    std::string format;  // as Qt names it: "png", "gif", ...
    int width = 0;       // the picture's size in pixels
    int height = 0;

    bool ok() const { return error.empty(); }
};

// A picture file in any format Qt's image reader has, on `grid`. Transparent pixels are dark.
ImageImportResult importImageFile(const std::string& path, const DisplayDescription& grid,
                                  const ImageImportOptions& options);
// The same from the bytes of a file (the clipboard, a drop).
ImageImportResult importImageData(std::string_view data, const DisplayDescription& grid,
                                  const ImageImportOptions& options);

}  // namespace quorvane
