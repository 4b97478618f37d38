#include "rectangle_control.h"

#include <QCache>
#include <QHashFunctions>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <QRgba64>

#include <array>
#include <cmath>
#include <memory>

namespace {

// The frame as drawn with antialiasing: a fill and a border centred on the outline, the whole
// border inside `bounds`. Either part alone when `fill` or `border` is false.
void drawFrame(QPainter& painter, const QRectF& bounds, const QColor& fillColor,
               const QColor& borderColor, double borderWidth, double cornerSize, bool fill,
               bool border) {
    painter.setRenderHint(QPainter::Antialiasing);
    if (fill) {
        painter.setBrush(fillColor);
    } else {
        painter.setBrush(Qt::NoBrush);
    }
    if (border && borderWidth > 0.0) {
        painter.setPen(QPen(borderColor, borderWidth));
    } else {
        painter.setPen(Qt::NoPen);
    }
    const double inset = borderWidth / 2.0;
    const QRectF area = bounds.adjusted(inset, inset, -inset, -inset);
    const double radius = cornerSize / 2.0;
    if (radius > 0.0) {
        painter.drawRoundedRect(area, radius, radius, Qt::AbsoluteSize);
    } else {
        painter.drawRect(area);
    }
}

// The corners of a frame are the only antialiased pixels of an opaque border on whole device
// pixels: drawn once from the frame itself, fill and border apart (each copied in turn gives
// the pixels that drawing gives), and copied into place on every paint.
struct CornerKey {
    double scale;
    int width;  // device pixels
    int height;
    QRgba64 fill;
    QRgba64 border;
    double borderWidth;
    double cornerSize;
    bool operator==(const CornerKey& other) const {
        return scale == other.scale && width == other.width && height == other.height &&
               quint64(fill) == quint64(other.fill) && quint64(border) == quint64(other.border) &&
               borderWidth == other.borderWidth && cornerSize == other.cornerSize;
    }
};

std::size_t qHash(const CornerKey& key, std::size_t seed = 0) noexcept {
    return qHashMulti(seed, key.scale, key.width, key.height, quint64(key.fill),
                      quint64(key.border), key.borderWidth, key.cornerSize);
}

struct Corners {
    // Top left, top right, bottom left, bottom right; the fill's, then the border's.
    std::array<std::array<QImage, 4>, 2> layers;
};

QCache<CornerKey, Corners>& cornerPictures() {
    static QCache<CornerKey, Corners> pictures(16);
    return pictures;
}

const Corners* corners(const CornerKey& key, QSizeF size, const QColor& fillColor,
                       const QColor& borderColor, int corner) {
    if (const Corners* kept = cornerPictures().object(key)) {
        return kept;
    }
    auto made = std::make_unique<Corners>();
    for (std::size_t layer = 0; layer < 2; ++layer) {
        QImage whole(key.width, key.height, QImage::Format_ARGB32_Premultiplied);
        if (whole.isNull()) {
            return nullptr;
        }
        whole.fill(Qt::transparent);
        QPainter painter(&whole);
        painter.setWorldTransform(QTransform::fromScale(key.scale, key.scale));
        drawFrame(painter, QRectF(QPointF(0, 0), size), fillColor, borderColor, key.borderWidth,
                  key.cornerSize, layer == 0, layer == 1);
        painter.end();
        const int right = key.width - corner;
        const int bottom = key.height - corner;
        made->layers[layer] = {
            whole.copy(0, 0, corner, corner), whole.copy(right, 0, corner, corner),
            whole.copy(0, bottom, corner, corner), whole.copy(right, bottom, corner, corner)};
    }
    Corners* kept = made.get();
    cornerPictures().insert(key, made.release());
    return kept;
}

// Frames with more device pixels than this are drawn the antialiased way each time (their
// corners are taken from a drawing of the whole frame).
constexpr double kLargestPicture = 2048.0 * 1024.0;

bool whole(double value) {
    return std::isfinite(value) && std::abs(value) < (1 << 24) && value == std::round(value);
}

}  // namespace

RectangleControl::RectangleControl(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    // No background of its own, so the window shows around rounded corners.
    setAutoFillBackground(false);
}

RectangleControl::~RectangleControl() = default;

void RectangleControl::setFillColor(const QColor& color) {
    fillColor_ = color;
    update();
}

void RectangleControl::setBorderColor(const QColor& color) {
    borderColor_ = color;
    update();
}

void RectangleControl::setBorderWidth(double width) {
    borderWidth_ = width;
    update();
}

void RectangleControl::setCornerSize(double size) {
    cornerSize_ = size;
    update();
}

void RectangleControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // An opaque border on whole device pixels covers the fill's antialiased edge, so along the
    // sides the frame is plain rectangles; only the corners need antialiasing. Anything else is
    // drawn with antialiasing as it is.
    const QTransform device = painter.deviceTransform();
    const double scale = device.m11();
    const double width = this->width() * scale;
    const double height = this->height() * scale;
    const double border = borderWidth_ * scale;
    // The side of each corner's square: the corner's arc and border and a pixel more.
    const double square =
        std::ceil((std::max(cornerSize_ / 2.0, 0.0) + borderWidth_) * scale) + 1.0;
    const bool sharp =
        painter.paintEngine() != nullptr && painter.paintEngine()->type() == QPaintEngine::Raster &&
        device.type() <= QTransform::TxScale && scale > 0.0 && device.m22() == scale &&
        borderWidth_ > 0.0 && fillColor_.isValid() && borderColor_.isValid() &&
        borderColor_.alpha() == 255 &&
        painter.compositionMode() == QPainter::CompositionMode_SourceOver && whole(device.dx()) &&
        whole(device.dy()) && whole(width) && whole(height) && whole(border) && whole(square) &&
        width >= 2 * square && height >= 2 * square && width * height <= kLargestPicture;
    const int k = sharp ? static_cast<int>(square) : 0;
    // A border of more than a pixel is filled as an outline, one blend to a pixel and layer:
    // its corners come from kept pictures. A thinner one is drawn a line at a time, several
    // blends to a corner pixel, which a picture cannot repeat: its corners are drawn in place
    // from a small frame with the same corners, each clipped to its square.
    const Corners* pictures = nullptr;
    if (sharp && border > 1.0) {
        pictures = corners({scale, static_cast<int>(width), static_cast<int>(height),
                            fillColor_.rgba64(), borderColor_.rgba64(), borderWidth_, cornerSize_},
                           QSizeF(size()), fillColor_, borderColor_, k);
    }
    if (!sharp || (border > 1.0 && pictures == nullptr)) {
        drawFrame(painter, rect(), fillColor_, borderColor_, borderWidth_, cornerSize_, true, true);
        return;
    }
    if (pictures == nullptr) {
        const double side = 2.0 * k / scale;
        const double clip = k / scale;
        for (int c = 0; c < 4; ++c) {
            const double left = (c & 1) != 0 ? this->width() - side : 0.0;
            const double top = (c & 2) != 0 ? this->height() - side : 0.0;
            const double clipLeft = (c & 1) != 0 ? this->width() - clip : 0.0;
            const double clipTop = (c & 2) != 0 ? this->height() - clip : 0.0;
            painter.save();
            painter.setClipRect(QRectF(clipLeft, clipTop, clip, clip), Qt::IntersectClip);
            drawFrame(painter, QRectF(left, top, side, side), fillColor_, borderColor_,
                      borderWidth_, cornerSize_, true, true);
            painter.restore();
        }
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
    // Device pixels from here on.
    painter.setWorldTransform(device.inverted());
    const int x = static_cast<int>(device.dx());
    const int y = static_cast<int>(device.dy());
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    const int b = static_cast<int>(border);
    painter.fillRect(QRect(x + k, y, w - 2 * k, b), borderColor_);
    painter.fillRect(QRect(x + k, y + h - b, w - 2 * k, b), borderColor_);
    painter.fillRect(QRect(x, y + k, b, h - 2 * k), borderColor_);
    painter.fillRect(QRect(x + w - b, y + k, b, h - 2 * k), borderColor_);
    painter.fillRect(QRect(x + k, y + b, w - 2 * k, h - 2 * b), fillColor_);
    painter.fillRect(QRect(x + b, y + k, k - b, h - 2 * k), fillColor_);
    painter.fillRect(QRect(x + w - k, y + k, k - b, h - 2 * k), fillColor_);
    if (pictures != nullptr) {
        const std::array<QPoint, 4> at = {QPoint(x, y), QPoint(x + w - k, y), QPoint(x, y + h - k),
                                          QPoint(x + w - k, y + h - k)};
        for (const auto& layer : pictures->layers) {
            for (std::size_t c = 0; c < 4; ++c) {
                painter.drawImage(at[c], layer[c]);
            }
        }
    }
}
