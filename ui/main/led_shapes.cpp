#include "led_shapes.h"

#include <QPainter>
#include <QPen>

#include <cmath>
#include <numbers>

namespace {

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

QRectF centredRect(double width, double height) {
    return QRectF(-width / 2.0, -height / 2.0, width, height);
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

void RectShape::draw(QPainter& painter, double x, double y) const {
    painter.save();
    painter.translate(x + offset_.x(), y + offset_.y());
    painter.rotate(rotation_ * kDegreesPerRadian);
    painter.scale(scale_, scale_);
    painter.setOpacity(painter.opacity() * opacity_);
    painter.setBrush(fillColor_);
    if (borderWidth_ > 0.0) {
        painter.setPen(QPen(borderColor_, borderWidth_));
    } else {
        painter.setPen(Qt::NoPen);
    }
    drawOutline(painter);
    painter.restore();
}

void RectShape::drawOutline(QPainter& painter) const {
    painter.drawRect(centredRect(width_, height_));
}

RoundRectShape::RoundRectShape(QObject* parent) : RectShape(parent) {}
RoundRectShape::~RoundRectShape() = default;

void RoundRectShape::drawOutline(QPainter& painter) const {
    // The corner settings are the arc's full size; Qt takes radii and clamps them to half the
    // side, which gives the narrow bars their round ends.
    painter.drawRoundedRect(centredRect(width(), height()), cornerWidth_ / 2.0, cornerHeight_ / 2.0,
                            Qt::AbsoluteSize);
}

OvalShape::OvalShape(QObject* parent) : RectShape(parent) {}
OvalShape::~OvalShape() = default;

void OvalShape::drawOutline(QPainter& painter) const {
    painter.drawEllipse(centredRect(width(), height()));
}
