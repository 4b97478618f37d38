#include "led_shapes.h"

#include <QPainter>
#include <QPen>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

// The shape's rectangle centred on (0, 0), grown by `grow` on every side.
QRectF centredRect(double width, double height, double grow) {
    return QRectF(-width / 2.0 - grow, -height / 2.0 - grow, width + 2.0 * grow,
                  height + 2.0 * grow);
}

}  // namespace

RectShape::RectShape(QObject* parent) : QObject(parent) {}
RectShape::~RectShape() = default;

bool RectShape::contains(double x, double y) const {
    if (!(scale_ > 0.0)) {
        return false;
    }
    const double px = (x - offset_.x()) / scale_;
    const double py = (y - offset_.y()) / scale_;
    // Turn the point back by the shape's rotation; in y-down coordinates a positive angle
    // turns clockwise on screen, so the inverse uses the transposed rotation.
    const double c = std::cos(rotation_);
    const double s = std::sin(rotation_);
    const double lx = px * c + py * s;
    const double ly = -px * s + py * c;
    return std::abs(lx) <= width_ / 2.0 && std::abs(ly) <= height_ / 2.0;
}

bool RectShape::containsDrawn(double x, double y) const {
    if (!(scale_ > 0.0)) {
        return false;
    }
    const double px = (x - offset_.x()) / scale_;
    const double py = (y - offset_.y()) / scale_;
    const double grow = std::max(0.0, borderWidth_ / 2.0);
    // Far from the centre it cannot be inside; spares building the path for most elements.
    const double reach = std::hypot(width_, height_) / 2.0 + grow;
    if (std::abs(px) > reach || std::abs(py) > reach) {
        return false;
    }
    const double c = std::cos(rotation_);
    const double s = std::sin(rotation_);
    return outlinePath(grow).contains(QPointF(px * c + py * s, -px * s + py * c));
}

QPainterPath RectShape::outlinePath(double grow) const {
    QPainterPath path;
    path.addRect(centredRect(width_, height_, grow));
    return path;
}

QTransform RectShape::placement(const QTransform& base, double x, double y) const {
    QTransform placed = base;
    placed.translate(x + offset_.x(), y + offset_.y());
    placed.rotateRadians(rotation_);
    placed.scale(scale_, scale_);
    return placed;
}

RectShape::Layers RectShape::layers(double opacity) const {
    Layers result;
    const bool opaque = fillColor_.alpha() == 255 && borderColor_.alpha() == 255 && opacity == 1.0;
    if (borderWidth_ > 0.0 && opaque) {
        // The border centred on the outline, as the outline grown by half its width in the
        // border colour with the outline shrunk by as much filled on top: two plain fills cost
        // far less than stroking and give the same pixels when nothing shows through.
        const double half = borderWidth_ / 2.0;
        result.items[result.count++] = {half, true, borderColor_, QColor(), 0.0};
        if (width_ > borderWidth_ && height_ > borderWidth_) {
            result.items[result.count++] = {-half, true, fillColor_, QColor(), 0.0};
        }
    } else {
        result.items[result.count++] = {0.0, true, fillColor_, QColor(), 0.0};
        if (borderWidth_ > 0.0) {
            result.items[result.count++] = {0.0, false, QColor(), borderColor_, borderWidth_};
        }
    }
    return result;
}

void RectShape::drawLayer(QPainter& painter, const Layer& layer) const {
    if (layer.filled) {
        painter.setBrush(layer.brush);
    } else {
        painter.setBrush(Qt::NoBrush);
    }
    if (layer.penWidth > 0.0) {
        painter.setPen(QPen(layer.pen, layer.penWidth));
    } else {
        painter.setPen(Qt::NoPen);
    }
    drawOutline(painter, layer.grow);
}

QRectF RectShape::layerBounds(const Layer& layer) const {
    // A shrunk outline whose size turns negative is drawn mirrored, so the reach of the grow
    // counts either way; a whole pen width covers its joins.
    const double reach = std::abs(layer.grow) + std::max(0.0, layer.penWidth);
    return centredRect(std::abs(width_), std::abs(height_), reach);
}

RectShape::Outline RectShape::outline() const {
    return {0, width_, height_, 0.0, 0.0};
}

void RectShape::draw(QPainter& painter, double x, double y) const {
    // Only the world transform (and, if not opaque, the opacity) changes, so they are put back
    // by hand: a full save()/restore() per shape costs more than the drawing on small shapes.
    const QTransform base = painter.worldTransform();
    painter.setWorldTransform(placement(base, x, y));
    const double baseOpacity = painter.opacity();
    if (opacity_ != 1.0) {
        painter.setOpacity(baseOpacity * opacity_);
    }
    for (const Layer& layer : layers(painter.opacity())) {
        drawLayer(painter, layer);
    }
    painter.setOpacity(baseOpacity);
    painter.setWorldTransform(base);
}

void RectShape::drawOutline(QPainter& painter, double grow) const {
    painter.drawRect(centredRect(width_, height_, grow));
}

RoundRectShape::RoundRectShape(QObject* parent) : RectShape(parent) {}
RoundRectShape::~RoundRectShape() = default;

void RoundRectShape::drawOutline(QPainter& painter, double grow) const {
    // The corner settings are the arc's full size; Qt takes radii and clamps them to half the
    // side, which gives the narrow bars their round ends.
    const double rx = std::max(0.0, cornerWidth_ / 2.0 + grow);
    const double ry = std::max(0.0, cornerHeight_ / 2.0 + grow);
    painter.drawRoundedRect(centredRect(width(), height(), grow), rx, ry, Qt::AbsoluteSize);
}

RectShape::Outline RoundRectShape::outline() const {
    return {1, width(), height(), cornerWidth_, cornerHeight_};
}

QPainterPath RoundRectShape::outlinePath(double grow) const {
    const double rx = std::max(0.0, cornerWidth_ / 2.0 + grow);
    const double ry = std::max(0.0, cornerHeight_ / 2.0 + grow);
    QPainterPath path;
    path.addRoundedRect(centredRect(width(), height(), grow), rx, ry, Qt::AbsoluteSize);
    return path;
}

OvalShape::OvalShape(QObject* parent) : RectShape(parent) {}
OvalShape::~OvalShape() = default;

void OvalShape::drawOutline(QPainter& painter, double grow) const {
    painter.drawEllipse(centredRect(width(), height(), grow));
}

RectShape::Outline OvalShape::outline() const {
    return {2, width(), height(), 0.0, 0.0};
}

QPainterPath OvalShape::outlinePath(double grow) const {
    QPainterPath path;
    path.addEllipse(centredRect(width(), height(), grow));
    return path;
}
