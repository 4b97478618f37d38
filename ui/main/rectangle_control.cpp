/*
 * Stores the fill, border and corner settings of a plain rectangle widget; every setter asks for a
 * repaint, and paintEvent draws the box afresh from the stored values.
 */
#include "rectangle_control.h"

#include <QPainter>
#include <QPen>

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
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(fillColor_);
    if (borderWidth_ > 0.0) {
        painter.setPen(QPen(borderColor_, borderWidth_));
    } else {
        painter.setPen(Qt::NoPen);
    }
    // Keep the whole border inside the control.
    const double inset = borderWidth_ / 2.0;
    // A pen is centred on its path, so half of it falls outside. With a border of 4 the area
    // shrinks by 2 on each side and the stroke's outer edge meets the widget's edge.
    const QRectF area = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    const double radius = cornerSize_ / 2.0;
    if (radius > 0.0) {
        painter.drawRoundedRect(area, radius, radius, Qt::AbsoluteSize);
    } else {
        painter.drawRect(area);
    }
}
