/*
 * Draws a module's shapes scaled to the widget and lets the user pick an element by mouse or
 * keyboard. toWidget() maps layout units to pixels and shapeFrame() maps a shape's own axes to the
 * layout; painting applies both, and elementAt() undoes both to find what was clicked. A click
 * marks and picks at once, while the arrow keys move the mark and Space or Enter picks it.
 */
#include "module_picture.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace {

constexpr int kMargin = 8;
// A click this close to a shape (in layout units) still picks it: thin bars are hard to hit.
constexpr double kReach = 6.0;

QRectF ownRect(const quorvane::ElementGeometry& g) {
    return {-g.width / 2.0, -g.height / 2.0, g.width, g.height};
}

}  // namespace

ModulePicture::ModulePicture(const quorvane::ModuleLayout& layout, QWidget* parent)
    : QWidget(parent), layout_(layout) {
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("Module drawing"));
    setAccessibleDescription(
        tr("Click the element that lit, or move with the arrow keys and "
           "press Space."));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QSize ModulePicture::sizeHint() const {
    const quorvane::LayoutBounds& b = layout_.bounds();
    // About a fifth of the window's size: a small drawing that still takes a click.
    const double scale = std::min(0.3, 480.0 / std::max(1.0, b.width()));
    // A layout 1000 units wide is drawn at 0.3, so 300 pixels plus 16 of margin; one 2400 wide is
    // held to 480 by a scale of 0.2.
    return {static_cast<int>(b.width() * scale) + 2 * kMargin,
            static_cast<int>(b.height() * scale) + 2 * kMargin};
}

QSize ModulePicture::minimumSizeHint() const {
    return {120, 80};
}

QTransform ModulePicture::toWidget() const {
    const quorvane::LayoutBounds& b = layout_.bounds();
    const double w = std::max(1.0, width() - 2.0 * kMargin);
    const double h = std::max(1.0, height() - 2.0 * kMargin);
    // The smaller ratio fits both ways. A 216 by 116 widget with a 400 by 100 layout gives 0.5, so
    // the drawing is 200 by 50 and starts at 8, 33.
    const double scale = std::min(w / std::max(1.0, b.width()), h / std::max(1.0, b.height()));
    const double left = (width() - b.width() * scale) / 2.0;
    const double top = (height() - b.height() * scale) / 2.0;
    // A point goes through these in reverse: the layout's corner moves to 0, 0, then comes the
    // scaling, then the shift that centres the drawing.
    QTransform t;
    t.translate(left, top);
    t.scale(scale, scale);
    t.translate(-b.left, -b.top);
    return t;
}

QTransform ModulePicture::shapeFrame(const quorvane::ElementGeometry& g) {
    QTransform t;
    t.translate(g.x, g.y);
    t.rotateRadians(g.rotation);
    return t;
}

int ModulePicture::elementAt(const QPointF& point) const {
    bool invertible = false;
    const QPointF at = toWidget().inverted(&invertible).map(point);
    if (!invertible) {
        return -1;
    }
    // The click as a box of no size. shapesMeeting() gives the candidates, and each is then tested
    // in its own axes, where a rotated bar is a plain upright rectangle.
    const quorvane::LayoutBounds spot{at.x(), at.y(), at.x(), at.y()};
    int best = -1;
    double bestDistance = 0.0;
    for (const int index : layout_.shapesMeeting(spot, kReach)) {
        const quorvane::PlacedShape& shape = layout_.shapes()[static_cast<std::size_t>(index)];
        const QPointF own = shapeFrame(shape.geometry).inverted().map(at);
        const QRectF rect = ownRect(shape.geometry).adjusted(-kReach, -kReach, kReach, kReach);
        if (!rect.contains(own)) {
            continue;
        }
        // Where widened shapes overlap, the one whose centre is nearest wins; at equal distance,
        // the first found.
        const double distance = std::hypot(own.x(), own.y());
        if (best < 0 || distance < bestDistance) {
            best = shape.element;
            bestDistance = distance;
        }
    }
    return best;
}

QPointF ModulePicture::centreOf(int element) const {
    const quorvane::ElementGeometry g = layout_.element(element);
    return toWidget().map(QPointF(g.x, g.y));
}

void ModulePicture::setMarked(int element) {
    // -1 means no mark. Values out of range or equal to the current mark are ignored and cause no
    // repaint.
    if (element >= -1 && element < layout_.elementCount() && element != marked_) {
        marked_ = element;
        // A screen reader hears which element the mark is on.
        setAccessibleDescription(
            QString::fromStdString(layout_.desc().spokenName(element < 0 ? 0 : element)));
        update();
    }
}

void ModulePicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QTransform place = toWidget();
    const QColor unlit = palette().color(QPalette::Mid);
    const QColor mark = palette().color(QPalette::Highlight);
    for (const quorvane::PlacedShape& shape : layout_.shapes()) {
        // Qt applies the left matrix first: shape to layout, then layout to widget.
        painter.setTransform(shapeFrame(shape.geometry) * place);
        const bool isMarked = shape.element == marked_;
        painter.setPen(isMarked && hasFocus() ? QPen(mark, 0) : Qt::NoPen);
        painter.setBrush(isMarked ? mark : unlit);
        if (shape.geometry.kind == quorvane::ElementKind::Dot) {
            painter.drawEllipse(ownRect(shape.geometry));
        } else {
            painter.drawRect(ownRect(shape.geometry));
        }
    }
}

void ModulePicture::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const int element = elementAt(event->position());
    if (element >= 0) {
        setMarked(element);
        emit elementPicked(element);
    }
}

void ModulePicture::keyPressEvent(QKeyEvent* event) {
    const int count = layout_.elementCount();
    switch (event->key()) {
        case Qt::Key_Right:
        case Qt::Key_Down:
            // Wraps round: with 8 elements, 7 goes on to 0, and no mark (-1) starts at 0. An empty
            // module must not reach the remainder, which would divide by zero.
            setMarked(count == 0 ? -1 : (marked_ + 1) % count);
            return;
        case Qt::Key_Left:
        case Qt::Key_Up:
            setMarked(count == 0 ? -1 : (marked_ <= 0 ? count - 1 : marked_ - 1));
            return;
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (marked_ >= 0) {
                emit elementPicked(marked_);
            }
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}
