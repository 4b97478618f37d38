#include "image_import.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QString>

#include <algorithm>
#include <cstdio>

#include "input_file.h"

namespace quorvane {

namespace {

// Qt's own guard against huge allocations, set to what kMaxImagePixels needs at four bytes a
// pixel, for pictures whose size cannot be read before decoding.
constexpr int kAllocationLimitMiB = static_cast<int>(kMaxImagePixels * 4 / (1024 * 1024)) + 8;
// Pixels converted at a time: the grey copy is made in strips, not from a converted whole.
constexpr long long kStripPixels = 1 << 20;

std::string sizeText(long long width, long long height) {
    return std::to_string(width) + " × " + std::to_string(height);
}

std::string megapixels(long long pixels) {
    const long long tenths = (pixels + 50'000) / 100'000;
    char text[48];
    if (tenths % 10 == 0) {
        std::snprintf(text, sizeof text, "%lld megapixels", tenths / 10);
    } else {
        std::snprintf(text, sizeof text, "%lld.%lld megapixels", tenths / 10, tenths % 10);
    }
    return text;
}

// Brightness over black: a pixel's luminance weighted by its opacity, so transparent is dark.
GreyImage greyOverBlack(const QImage& frame) {
    GreyImage grey(frame.width(), frame.height());
    const int strip =
        static_cast<int>(std::max<long long>(1, kStripPixels / std::max(1, frame.width())));
    for (int top = 0; top < grey.height(); top += strip) {
        const int rows = std::min(strip, grey.height() - top);
        const QImage part = frame.copy(0, top, frame.width(), rows)
                                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < rows; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(part.constScanLine(y));
            std::uint8_t* out = grey.row(top + y);
            for (int x = 0; x < grey.width(); ++x) {
                const QRgb p = line[x];
                out[x] = static_cast<std::uint8_t>(
                    (299 * qRed(p) + 587 * qGreen(p) + 114 * qBlue(p) + 500) / 1000);
            }
        }
    }
    return grey;
}

BitPattern patternOf(const QImage& frame, const DisplayDescription& grid,
                     const ImageImportOptions& options) {
    // Pixel for pixel only the top-left corner lands on the grid.
    const QImage used = options.scaling == ImageScaling::PixelForPixel
                            ? frame.copy(0, 0, std::min(frame.width(), grid.columns()),
                                         std::min(frame.height(), grid.rows()))
                            : frame;
    const GreyImage onGrid =
        scaleToGrid(greyOverBlack(used), grid.columns(), grid.rows(), options.scaling);
    return toneToPattern(onGrid, grid, options.tone);
}

ImageImportResult failure(std::string error) {
    ImageImportResult result;
    result.error = std::move(error);
    return result;
}

std::string readerProblem(const QImageReader& reader) {
    return reader.errorString().toStdString();
}

ImageImportResult readFrames(QImageReader& reader, const std::string& what,
                             const DisplayDescription& grid, const ImageImportOptions& options) {
    if (!grid.isGrid()) {
        return failure("Pictures can be imported onto grids only.");
    }
    if (options.tone.threshold < 0 || options.tone.threshold > 255) {
        return failure("The threshold must be between 0 and 255.");
    }
    reader.setAutoTransform(true);
    reader.setAllocationLimit(kAllocationLimitMiB);
    if (!reader.canRead()) {
        return failure(what + " is not a picture that can be read (" + readerProblem(reader) +
                       ").");
    }
    ImageImportResult result;
    result.format = reader.format().toStdString();
    const QSize size = reader.size();
    if (size.isValid()) {
        const long long pixels = static_cast<long long>(size.width()) * size.height();
        if (pixels > kMaxImagePixels) {
            return failure(what + " is " + sizeText(size.width(), size.height()) + " pixels (" +
                           megapixels(pixels) + "); pictures of up to " +
                           megapixels(kMaxImagePixels) + " can be imported.");
        }
    }
    const bool animated = reader.supportsAnimation();
    while (true) {
        QImage frame;
        if (!reader.read(&frame)) {
            if (result.frames.empty()) {
                // Without a size read beforehand (or with only a frame's size, as for GIF,
                // whose screen can be larger) the reader's own limit may be what refused it.
                const std::string hint = !size.isValid() || animated
                                             ? "; it is damaged, or larger than the " +
                                                   megapixels(kMaxImagePixels) +
                                                   " that can be imported"
                                             : "";
                return failure(what + " cannot be read (" + readerProblem(reader) + ")" + hint +
                               ".");
            }
            result.warnings.push_back(
                "The animation is damaged after frame " + std::to_string(result.frames.size()) +
                " (" + readerProblem(reader) + "); the frames before it were imported.");
            break;
        }
        const long long pixels = static_cast<long long>(frame.width()) * frame.height();
        if (pixels > kMaxImagePixels) {
            return failure(what + " has a frame of " + sizeText(frame.width(), frame.height()) +
                           " pixels; pictures of up to " + megapixels(kMaxImagePixels) +
                           " can be imported.");
        }
        if (result.frames.empty()) {
            result.width = frame.width();
            result.height = frame.height();
        }
        std::optional<int> delay;
        if (animated && reader.nextImageDelay() > 0) {
            delay = reader.nextImageDelay();
        }
        result.frames.push_back({patternOf(frame, grid, options), delay});
        if (!animated || !reader.canRead()) {
            break;
        }
        if (result.frames.size() == static_cast<std::size_t>(kMaxImageFrames)) {
            const int count = reader.imageCount();
            result.warnings.push_back("The animation has " +
                                      (count > 0 ? std::to_string(count)
                                                 : "more than " + std::to_string(kMaxImageFrames)) +
                                      " frames; only the first " + std::to_string(kMaxImageFrames) +
                                      " were imported, as many as a set holds.");
            break;
        }
    }
    // A still picture in an animation format reads as one frame with no delay of its own.
    if (result.frames.size() == 1) {
        result.frames.front().delayMs.reset();
    }
    return result;
}

}  // namespace

ImageImportResult importImageFile(const std::string& path, const DisplayDescription& grid,
                                  const ImageImportOptions& options) {
    if (std::string problem = inputFileProblem(path, "picture"); !problem.empty()) {
        return failure(std::move(problem));
    }
    QImageReader reader(QString::fromStdString(path));
    return readFrames(reader, "“" + path + "”", grid, options);
}

ImageImportResult importImageData(std::string_view data, const DisplayDescription& grid,
                                  const ImageImportOptions& options) {
    if (data.empty()) {
        return failure("There is no picture to import (no data).");
    }
    QByteArray bytes = QByteArray::fromRawData(data.data(), static_cast<qsizetype>(data.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return readFrames(reader, "The data", grid, options);
}

}  // namespace quorvane
