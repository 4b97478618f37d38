/*
 * Builds the displays as one flat list of shapes in display order and derives from it the
 * rectangles that painting and hit testing use as quick filters. Lookups by display and index
 * compute a place in that list, so its order has to agree with firstIndexOf(). recolour() and
 * setColours() change the shapes in place and collect the areas of those that differ in changed_,
 * which takeChangedArea() hands over and empties. paint() draws through the picture cache under
 * one clip per display, while paintDisplay() draws the shapes directly under a scaling transform.
 */
#include "led_board.h"

#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

using quorvane::board::ElementGeometry;

// The digits are looked up by element index alone, the matrix by column first and then row. With a
// matrix size of 8, index 19 is row 2, column 3 and reads mtbm[3][2]. Any selector other than the
// two digits is read as the matrix, and the index is not checked here.
bool isLitIn(const quorvane::DisplayState& state, std::int64_t display, int index) {
    switch (display) {
        case quorvane::kDigit1:
            return quorvane::isLit(state.d1bm[static_cast<std::size_t>(index)]);
        case quorvane::kDigit2:
            return quorvane::isLit(state.d2bm[static_cast<std::size_t>(index)]);
        default:
            return quorvane::isLit(
                state.mtbm[static_cast<std::size_t>(index % quorvane::kMatrixSize)]
                          [static_cast<std::size_t>(index / quorvane::kMatrixSize)]);
    }
}

}  // namespace

std::unique_ptr<RectShape> makeLedShape(const quorvane::ElementGeometry& geometry,
                                        const LedBoard::Colours& colours) {
    std::unique_ptr<RectShape> shape;
    if (geometry.kind == quorvane::ElementKind::Bar) {
        auto bar = std::make_unique<RoundRectShape>();
        bar->setCornerWidth(quorvane::board::kBarCorner);
        bar->setCornerHeight(quorvane::board::kBarCorner);
        shape = std::move(bar);
    } else {
        shape = std::make_unique<OvalShape>();
    }
    shape->setWidth(geometry.width);
    shape->setHeight(geometry.height);
    shape->setRotation(geometry.rotation);
    shape->setBorderWidth(quorvane::board::kBorderWidth);
    shape->setBorderColor(colours.border);
    shape->setFillColor(colours.unlit);
    return shape;
}

// The list is filled in the order boardDisplays() gives, and find() later computes places in it,
// so that order must be digit 1, digit 2, matrix, with as many elements each as firstIndexOf()
// assumes.
LedBoard::LedBoard(const Colours& colours) : colours_(colours) {
    for (const quorvane::board::BoardDisplay& display : quorvane::board::boardDisplays()) {
        const std::vector<ElementGeometry> layout =
            quorvane::layoutElements(display.desc, {.origin = display.origin});
        for (int index = 0; index < static_cast<int>(layout.size()); ++index) {
            const ElementGeometry& geometry = layout[static_cast<std::size_t>(index)];
            elements_.push_back({{display.selector, index},
                                 makeLedShape(geometry, colours_),
                                 QPoint(geometry.x, geometry.y),
                                 QRectF()});
        }
    }
    // bounds() looks the element up through find(), so the reach stays empty at insertion and is
    // filled in here, once the list is complete.
    for (Element& element : elements_) {
        element.reach =
            QRectF(bounds(element.ref.display, element.ref.index)).adjusted(-1, -1, 1, 1);
    }
    for (const std::int64_t display : {quorvane::kDigit1, quorvane::kDigit2, quorvane::kMatrix}) {
        // Selectors start at 1 and the arrays at 0, hence the subtraction here and wherever these
        // arrays are read. displayBounds() unites the bounds of a whole display, so this too has
        // to wait for the full list.
        displayArea_[static_cast<std::size_t>(display - 1)] = displayBounds(display);
        displayReach_[static_cast<std::size_t>(display - 1)] =
            QRectF(displayArea_[static_cast<std::size_t>(display - 1)]).adjusted(-1, -1, 1, 1);
    }
}

LedBoard::~LedBoard() = default;

int LedBoard::firstIndexOf(std::int64_t display) {
    switch (display) {
        case quorvane::kDigit1:
            return 0;
        case quorvane::kDigit2:
            return quorvane::kDigit1Elements;
        case quorvane::kMatrix:
            return quorvane::kDigit1Elements + quorvane::kDigit2Elements;
        // find() takes the negative value as an unknown display and answers with a null pointer.
        default:
            return -1;
    }
}

const LedBoard::Element* LedBoard::find(std::int64_t display, int index) const {
    const int first = firstIndexOf(display);
    // The index is checked against its own display's count, not the length of the list: one past
    // the end of digit 1 would otherwise quietly give the first element of digit 2.
    if (first < 0 || index < 0 || index >= quorvane::board::elementCount(display)) {
        return nullptr;
    }
    return &elements_[static_cast<std::size_t>(first + index)];
}

// An element that already has the colour adds nothing to changed_, so recolouring with an
// unchanged state asks for no repaint.
void LedBoard::setFill(Element& element, const QColor& colour) {
    if (element.shape->fillColor() != colour) {
        element.shape->setFillColor(colour);
        changed_ += bounds(element.ref.display, element.ref.index);
    }
}

void LedBoard::recolour(const quorvane::DisplayState& state, std::int64_t which) {
    for (Element& element : elements_) {
        if (quorvane::selects(which, element.ref.display)) {
            setFill(element, isLitIn(state, element.ref.display, element.ref.index)
                                 ? colours_.lit
                                 : colours_.unlit);
        }
    }
}

void LedBoard::setColours(const Colours& colours, const quorvane::DisplayState& state) {
    // The new colours must be stored first, because both the border loop and recolour() read them
    // from colours_. An element whose border and fill both change adds the same rectangle twice,
    // which leaves the region as it would be after one.
    colours_ = colours;
    for (Element& element : elements_) {
        if (element.shape->borderColor() != colours_.border) {
            element.shape->setBorderColor(colours_.border);
            changed_ += bounds(element.ref.display, element.ref.index);
        }
    }
    recolour(state, quorvane::kAllDisplays);
}

QRegion LedBoard::takeChangedArea() {
    QRegion area;
    // The swap leaves changed_ empty, so a second call without a colour change in between returns
    // an empty region.
    area.swap(changed_);
    return area;
}

bool LedBoard::touches(const QRect& area) const {
    return std::any_of(displayArea_.begin(), displayArea_.end(),
                       [&area](const QRect& display) { return display.intersects(area); });
}

void LedBoard::paint(QPainter& painter, const QRect& exposed) const {
    painter.setRenderHint(QPainter::Antialiasing);
    // Each display clipped to its own area, which holds all its pixels: the window's clip
    // leaves out the opaque controls, and a clip of several rectangles makes every copied
    // picture go through the slow span-by-span path; within a display it is one rectangle.
    std::int64_t clipped = 0;
    const QRectF wanted(exposed);
    for (const Element& element : elements_) {
        // An empty `exposed` means the whole board, so the filter applies only to a real
        // rectangle.
        if (!exposed.isEmpty() && !element.reach.intersects(wanted)) {
            continue;
        }
        const std::int64_t display = element.ref.display;
        const RectShape& shape = *element.shape;
        const QPoint at = element.position;
        // Elements of a display follow one another in the list, so the clip is switched only when
        // the display changes. The value 0 is no display's selector and means that no saved
        // painter state is open; the restore after the loop closes the last one.
        if (display != clipped) {
            if (clipped != 0) {
                painter.restore();
            }
            painter.save();
            // Intersecting keeps the clip the caller has already set; replacing it would let the
            // board paint over areas the caller excluded.
            painter.setClipRect(displayArea_[static_cast<std::size_t>(display - 1)],
                                Qt::IntersectClip);
            clipped = display;
        }
        pictures_.draw(painter, shape, static_cast<double>(at.x()), static_cast<double>(at.y()));
    }
    if (clipped != 0) {
        painter.restore();
    }
}

void LedBoard::paintDisplay(QPainter& painter, std::int64_t display, const QRectF& target) const {
    const QRectF area = displayBounds(display);
    // An unknown display has an empty area too, so this also keeps the divisions below from
    // dividing by zero.
    if (area.isEmpty() || target.isEmpty()) {
        return;
    }
    // The smaller ratio makes both sides fit. An area of 100 by 200 in a target of 50 by 50 gives
    // min(0.5, 0.25) = 0.25, so it is drawn 25 by 50 in the middle.
    const double scale = std::min(target.width() / area.width(), target.height() / area.height());
    const QTransform base = painter.worldTransform();
    QTransform placed = base;
    // The calls act on a point in reverse order: the display's centre is moved to the origin,
    // scaled there and then moved to the target's centre. Starting from the painter's own
    // transform keeps `target` in the caller's coordinates.
    placed.translate(target.center().x(), target.center().y());
    placed.scale(scale, scale);
    placed.translate(-area.center().x(), -area.center().y());
    painter.setWorldTransform(placed);
    painter.setRenderHint(QPainter::Antialiasing);
    forEachElement([&](std::int64_t of, int, const RectShape& shape, QPoint at) {
        if (of == display) {
            shape.draw(painter, static_cast<double>(at.x()), static_cast<double>(at.y()));
        }
    });
    painter.setWorldTransform(base);
}

QRect LedBoard::displayBounds(std::int64_t display) const {
    QRect area;
    for (int index = 0; index < quorvane::board::elementCount(display); ++index) {
        // Uniting with an empty rectangle changes nothing, so the first element sets the area, and
        // elements that find() does not know leave it empty.
        area = area.united(bounds(display, index));
    }
    return area;
}

namespace {

// QRectF::contains for a rectangle of positive size, inline: a stroke tests every element at
// every pixel of its way.
bool reaches(const QRectF& area, double x, double y) {
    return x >= area.left() && x <= area.right() && y >= area.top() && y <= area.bottom();
}

}  // namespace

std::vector<LedBoard::ElementRef> LedBoard::hitsAt(double x, double y) const {
    std::vector<ElementRef> result;
    for (const Element& element : elements_) {
        // A display the point is nowhere near is passed over.
        if (reaches(displayReach_[static_cast<std::size_t>(element.ref.display - 1)], x, y) &&
            hits(element, x, y)) {
            result.push_back(element.ref);
        }
    }
    return result;
}

std::vector<LedBoard::ElementRef> LedBoard::hitsAlong(const std::vector<QPointF>& points,
                                                      std::int64_t display) const {
    std::vector<ElementRef> result;
    if (points.empty()) {
        return result;
    }
    // The points' bounding box picks the candidates once, so the loop over points below runs only
    // over elements near the stroke.
    double left = points.front().x();
    double right = left;
    double top = points.front().y();
    double bottom = top;
    for (const QPointF& point : points) {
        left = std::min(left, point.x());
        right = std::max(right, point.x());
        top = std::min(top, point.y());
        bottom = std::max(bottom, point.y());
    }
    std::vector<const Element*> near;
    for (const Element& element : elements_) {
        const QRectF& r = element.reach;
        // The comparisons are inclusive because the box has no width or height for a single point
        // or a straight stroke, and QRectF::intersects() would then report no overlap.
        if (element.ref.display == display && r.left() <= right && r.right() >= left &&
            r.top() <= bottom && r.bottom() >= top) {
            near.push_back(&element);
        }
    }
    // Only the given points are tested, not the line between them. An element under several points
    // is listed once for each, so the result can hold duplicates.
    for (const QPointF& point : points) {
        for (const Element* element : near) {
            if (hits(*element, point.x(), point.y())) {
                result.push_back(element->ref);
            }
        }
    }
    return result;
}

bool LedBoard::hits(const Element& element, double x, double y) {
    if (!reaches(element.reach, x, y)) {
        return false;
    }
    // The shape tests take coordinates relative to the drawing position. With the position at
    // (100, 50), the point (103, 52) is tested as (3, 2) and then, for its pixel's centre, as
    // (3.5, 2.5).
    const double dx = x - element.position.x();
    const double dy = y - element.position.y();
    // The shape's rectangle, or any pixel it paints: (x, y) names the pixel whose top left
    // corner it is, so the pixel's centre is tested against the painted area.
    return element.shape->contains(dx, dy) || element.shape->containsDrawn(dx + 0.5, dy + 0.5);
}

const RectShape* LedBoard::shape(std::int64_t display, int index) const {
    const Element* element = find(display, index);
    return element != nullptr ? element->shape.get() : nullptr;
}

QPoint LedBoard::position(std::int64_t display, int index) const {
    const Element* element = find(display, index);
    return element != nullptr ? element->position : QPoint();
}

QRect LedBoard::bounds(std::int64_t display, int index) const {
    const Element* element = find(display, index);
    if (element == nullptr) {
        return {};
    }
    const RectShape& shape = *element->shape;
    // Half of the border lies outside the shape's outline, and one more unit leaves room for
    // antialiasing. A 20 by 6 shape with a border of 2 grows by 2 on each side, so `local` is
    // (-12, -5) with size 24 by 10.
    const double grow = shape.borderWidth() / 2.0 + 1.0;
    QTransform placed;
    placed.translate(element->position.x() + shape.offset().x(),
                     element->position.y() + shape.offset().y());
    placed.rotateRadians(shape.rotation());
    placed.scale(shape.scale(), shape.scale());
    const QRectF local(-shape.width() / 2.0 - grow, -shape.height() / 2.0 - grow,
                       shape.width() + 2.0 * grow, shape.height() + 2.0 * grow);
    // A turned rectangle is replaced by the upright one around it, rounded outwards to whole
    // pixels. Unturned, unscaled and centred on (100, 50), the example above becomes (87, 44) with
    // size 26 by 12. Colours play no part, so recolouring leaves the stored reaches and display
    // areas valid.
    return placed.mapRect(local).toAlignedRect().adjusted(-1, -1, 1, 1);
}

void paintFocusMark(QPainter& painter, const QRect& around, const QPalette& palette) {
    // The two pixel pen straddles the line it draws, so moving the rectangle in by one keeps the
    // outer ring within `around`, the area a partial repaint of the element covers.
    const QRect outer = around.adjusted(1, 1, -1, -1);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(palette.color(QPalette::Highlight), 2));
    painter.drawRect(outer);
    painter.setPen(QPen(palette.color(QPalette::HighlightedText), 1));
    painter.drawRect(outer.adjusted(2, 2, -2, -2));
    painter.restore();
}
