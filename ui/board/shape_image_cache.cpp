#include "shape_image_cache.h"

#include <QHashFunctions>
#include <QPaintEngine>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

// -0 and +0 draw alike; keeping +0 only lets equal keys hash alike.
double normalised(double value) {
    return value + 0.0;
}

bool isFinite(const QRectF& rect) {
    return std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width()) &&
           std::isfinite(rect.height());
}

// Device positions far beyond any screen are drawn directly rather than turned into ints.
constexpr double kFarthest = 1 << 24;

}  // namespace

bool ShapeImageCache::LayerKey::operator==(const LayerKey& other) const {
    return grow == other.grow && filled == other.filled && quint64(brush) == quint64(other.brush) &&
           quint64(pen) == quint64(other.pen) && penWidth == other.penWidth;
}

bool ShapeImageCache::Key::operator==(const Key& other) const {
    return type == other.type && outline.kind == other.outline.kind &&
           outline.width == other.outline.width && outline.height == other.outline.height &&
           outline.cornerWidth == other.outline.cornerWidth &&
           outline.cornerHeight == other.outline.cornerHeight && layerCount == other.layerCount &&
           layers == other.layers && m11 == other.m11 && m12 == other.m12 && m21 == other.m21 &&
           m22 == other.m22 && phaseX == other.phaseX && phaseY == other.phaseY &&
           opacity == other.opacity && hints == other.hints;
}

std::size_t qHash(const ShapeImageCache::Key& key, std::size_t seed) noexcept {
    seed = qHashMulti(seed, key.type.hash_code(), key.outline.kind, key.outline.width,
                      key.outline.height, key.outline.cornerWidth, key.outline.cornerHeight,
                      key.layerCount);
    for (const ShapeImageCache::LayerKey& layer : key.layers) {
        seed = qHashMulti(seed, layer.grow, layer.filled, quint64(layer.brush), quint64(layer.pen),
                          layer.penWidth);
    }
    return qHashMulti(seed, key.m11, key.m12, key.m21, key.m22, key.phaseX, key.phaseY, key.opacity,
                      key.hints);
}

ShapeImageCache::ShapeImageCache(qsizetype maxBytes) : pictures_(maxBytes) {}

ShapeImageCache::~ShapeImageCache() = default;

void ShapeImageCache::clear() {
    pictures_.clear();
}

namespace {

// True when one picture of `upper` drawn over `lower` copies to the pixels of copying the two
// in turn: at every pixel one of them is empty or opaque. Only where both are partly covered
// would the rounding of two blends differ from that of one.
bool combinesExactly(const QImage& lower, const QImage& upper) {
    for (int y = 0; y < lower.height(); ++y) {
        const auto* below = reinterpret_cast<const QRgb*>(lower.constScanLine(y));
        const auto* above = reinterpret_cast<const QRgb*>(upper.constScanLine(y));
        for (int x = 0; x < lower.width(); ++x) {
            const int a = qAlpha(above[x]);
            const int b = qAlpha(below[x]);
            if (a != 0 && a != 255 && b != 0 && b != 255) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

const ShapeImageCache::Picture* ShapeImageCache::picture(const Key& key, const RectShape& shape,
                                                         const RectShape::Layers& layers) {
    if (const Picture* kept = pictures_.object(key)) {
        return kept;
    }
    // The device transform with its whole-pixel translation taken off: the picture of every
    // shape of the same key, drawn once.
    const QTransform local(key.m11, key.m12, key.m21, key.m22, key.phaseX, key.phaseY);
    QRectF reach;
    for (const RectShape::Layer& layer : layers) {
        reach |= local.mapRect(shape.layerBounds(layer));
    }
    if (!isFinite(reach) || reach.width() > kLargestSide || reach.height() > kLargestSide) {
        return nullptr;
    }
    // One pixel more on each side for the antialiased edge.
    const int left = static_cast<int>(std::floor(reach.left())) - 1;
    const int top = static_cast<int>(std::floor(reach.top())) - 1;
    const int width = static_cast<int>(std::ceil(reach.right())) + 1 - left;
    const int height = static_cast<int>(std::ceil(reach.bottom())) + 1 - top;
    const qsizetype layerBytes = qsizetype(width) * height * 4;
    // A picture that would push out most of the others is not worth keeping.
    if (width <= 0 || height <= 0 || layerBytes * layers.count > pictures_.maxCost() / 4) {
        return nullptr;
    }
    auto made = std::make_unique<Picture>();
    made->offset = QPoint(left, top);
    const QTransform placed = local * QTransform::fromTranslate(-left, -top);
    // The layers are drawn side by side in a scratch image, which keeps its paint engine from
    // one picture to the next, with one painter: setting up a painter costs more than drawing
    // a small shape. Whole-pixel moves change no pixel.
    const int across = width + 2;
    const int scratchWidth = across * layers.count;
    if (scratch_.width() < scratchWidth || scratch_.height() < height) {
        scratch_ = QImage(std::max(scratchWidth, scratch_.width()),
                          std::max(height, scratch_.height()), QImage::Format_ARGB32_Premultiplied);
        if (scratch_.isNull()) {
            return nullptr;
        }
    }
    for (int y = 0; y < height; ++y) {
        std::memset(scratch_.scanLine(y), 0, static_cast<std::size_t>(scratchWidth) * 4);
    }
    QPainter painter(&scratch_);
    painter.setRenderHints(QPainter::RenderHints(key.hints));
    painter.setOpacity(key.opacity);
    for (int k = 0; k < layers.count; ++k) {
        painter.setWorldTransform(placed * QTransform::fromTranslate(k * across, 0));
        shape.drawLayer(painter, layers.items[static_cast<std::size_t>(k)]);
    }
    for (int k = 0; k < layers.count; ++k) {
        made->images[static_cast<std::size_t>(k)] = scratch_.copy(k * across, 0, width, height);
    }
    made->imageCount = layers.count;
    if (made->imageCount == 2 && combinesExactly(made->images[0], made->images[1])) {
        painter.resetTransform();
        painter.setOpacity(1.0);
        painter.drawImage(0, 0, made->images[1]);
        made->images[0] = QImage();
        made->images[1] = QImage();
        made->imageCount = 1;
    }
    painter.end();
    if (made->imageCount == 1 && made->images[0].isNull()) {
        made->images[0] = scratch_.copy(0, 0, width, height);
    }
    ++made_;
    Picture* kept = made.get();
    if (!pictures_.insert(key, made.release(), layerBytes * kept->imageCount)) {
        return nullptr;
    }
    return kept;
}

void ShapeImageCache::draw(QPainter& painter, const RectShape& shape, double x, double y) {
    const QPaintEngine* engine = painter.paintEngine();
    if (engine == nullptr || engine->type() != QPaintEngine::Raster ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver) {
        shape.draw(painter, x, y);
        return;
    }
    const QTransform base = painter.worldTransform();
    const double baseOpacity = painter.opacity();
    // The transform and opacity that draw() would paint under.
    painter.setWorldTransform(shape.placement(base, x, y));
    const QTransform device = painter.deviceTransform();
    if (shape.opacity() != 1.0) {
        painter.setOpacity(baseOpacity * shape.opacity());
    }
    const double opacity = painter.opacity();
    // What the device adds to the world transform (its pixel ratio): with its inverse as the
    // world transform a copy lands on whole device pixels.
    painter.setWorldTransform(QTransform());
    painter.setWorldTransform(painter.deviceTransform().inverted());
    const QTransform copying = painter.deviceTransform();
    const bool copiesExactly = copying.type() <= QTransform::TxTranslate &&
                               std::abs(copying.dx()) < 1e-6 && std::abs(copying.dy()) < 1e-6;
    const bool placeable = device.type() < QTransform::TxProject && std::isfinite(device.dx()) &&
                           std::isfinite(device.dy()) && std::abs(device.dx()) < kFarthest &&
                           std::abs(device.dy()) < kFarthest;

    const Picture* found = nullptr;
    const RectShape::Layers layers = shape.layers(opacity);
    const double wholeX = placeable ? std::floor(device.dx()) : 0.0;
    const double wholeY = placeable ? std::floor(device.dy()) : 0.0;
    if (copiesExactly && placeable) {
        Key key;
        key.type = std::type_index(typeid(shape));
        key.outline = shape.outline();
        key.outline.width = normalised(key.outline.width);
        key.outline.height = normalised(key.outline.height);
        key.outline.cornerWidth = normalised(key.outline.cornerWidth);
        key.outline.cornerHeight = normalised(key.outline.cornerHeight);
        key.layerCount = layers.count;
        for (int k = 0; k < layers.count; ++k) {
            const RectShape::Layer& layer = layers.items[static_cast<std::size_t>(k)];
            LayerKey& into = key.layers[static_cast<std::size_t>(k)];
            into.grow = normalised(layer.grow);
            into.filled = layer.filled;
            into.brush = layer.filled ? layer.brush.rgba64() : QRgba64();
            into.pen = layer.penWidth > 0.0 ? layer.pen.rgba64() : QRgba64();
            into.penWidth = normalised(layer.penWidth);
        }
        key.m11 = normalised(device.m11());
        key.m12 = normalised(device.m12());
        key.m21 = normalised(device.m21());
        key.m22 = normalised(device.m22());
        key.phaseX = normalised(device.dx() - wholeX);
        key.phaseY = normalised(device.dy() - wholeY);
        key.opacity = opacity;
        key.hints = static_cast<int>(painter.renderHints());
        found = picture(key, shape, layers);
    }
    if (found != nullptr) {
        painter.setOpacity(1.0);
        const QPoint at(static_cast<int>(wholeX) + found->offset.x(),
                        static_cast<int>(wholeY) + found->offset.y());
        for (int k = 0; k < found->imageCount; ++k) {
            painter.drawImage(at, found->images[static_cast<std::size_t>(k)]);
        }
        painter.setOpacity(baseOpacity);
        painter.setWorldTransform(base);
        return;
    }
    painter.setOpacity(baseOpacity);
    painter.setWorldTransform(base);
    shape.draw(painter, x, y);
}
