#pragma once

#include <QCache>
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRgba64>

#include <array>
#include <cstddef>
#include <cstdint>
#include <typeindex>

#include "led_shapes.h"

class QPainter;

// Ready-made pictures of LED shapes, so that a paint copies pixels instead of rasterising
// curves. A shape is drawn once into a transparent image and then copied wherever a shape of
// the same key is drawn again: the 64 matrix LEDs share one picture per colour, the bars of the
// digits one per size, turn and colour.
//
// A picture is keyed by everything that decides its pixels: the shape's class and outline
// (kind, size, corners), its layers (RectShape::layers: grow, brush, pen and its width, from the
// fill and border colours and the border width), the painter's device transform without its
// whole-pixel translation (the turn, the shape's scale, the world transform and the device
// pixel ratio), the sub-pixel phase of the position, the opacity and the render hints. Any
// change of colour, appearance or scale thus finds or makes another picture; none is ever shown
// for a shape it was not drawn for.
//
// Copying gives the very pixels that drawing gives: source-over of a premultiplied colour times
// its coverage, once into the empty picture and once onto the target, is the same arithmetic
// as drawing with that coverage. So each layer is kept as its own picture and copied in turn;
// only where no pixel is partly covered by both layers (the case of the LED shapes, whose
// border is wider than the antialiased edges) is one picture of both layers kept instead, which
// then gives the same pixels too. Pictures are only used where that holds (raster painting,
// source-over, a transform that keeps the copy at whole device pixels); elsewhere the shape is
// drawn directly.
class ShapeImageCache {
  public:
    static constexpr qsizetype kDefaultBytes = 4 * 1024 * 1024;
    // Larger pictures are not kept: such shapes are drawn directly.
    static constexpr int kLargestSide = 512;

    explicit ShapeImageCache(qsizetype maxBytes = kDefaultBytes);
    ~ShapeImageCache();
    ShapeImageCache(const ShapeImageCache&) = delete;
    ShapeImageCache& operator=(const ShapeImageCache&) = delete;

    // Draws `shape` centred on (x, y) with the pixels RectShape::draw gives, from kept pictures
    // where possible. The painter's state is the same afterwards.
    void draw(QPainter& painter, const RectShape& shape, double x, double y);

    void clear();
    qsizetype pictureCount() const { return pictures_.count(); }
    // Bytes of picture data kept, never more than maxBytes().
    qsizetype bytes() const { return pictures_.totalCost(); }
    qsizetype maxBytes() const { return pictures_.maxCost(); }
    // Pictures drawn so far (kept or not); a paint that finds all its pictures adds none.
    std::uint64_t picturesMade() const { return made_; }

    struct LayerKey {
        double grow = 0.0;
        bool filled = false;
        QRgba64 brush{};
        QRgba64 pen{};
        double penWidth = 0.0;
        bool operator==(const LayerKey& other) const;
    };
    struct Key {
        std::type_index type{typeid(void)};
        RectShape::Outline outline;
        int layerCount = 0;
        std::array<LayerKey, 2> layers{};
        double m11 = 1.0;
        double m12 = 0.0;
        double m21 = 0.0;
        double m22 = 1.0;
        double phaseX = 0.0;
        double phaseY = 0.0;
        double opacity = 1.0;
        int hints = 0;
        bool operator==(const Key& other) const;
    };

  private:
    // One image of all layers, or one per layer, copied bottom first.
    struct Picture {
        std::array<QImage, 2> images;
        int imageCount = 0;
        // Where the images' top left goes, relative to the whole-pixel part of the position.
        QPoint offset;
    };

    const Picture* picture(const Key& key, const RectShape& shape, const RectShape::Layers& layers);

    QCache<Key, Picture> pictures_;
    // Where new pictures are drawn.
    QImage scratch_;
    std::uint64_t made_ = 0;
};

std::size_t qHash(const ShapeImageCache::Key& key, std::size_t seed = 0) noexcept;
