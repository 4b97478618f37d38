/*
 * Draws one display of a document as a widget and turns mouse, key, menu and clipboard input into
 * calls on that document. The document holds the pattern; the view keeps the layout, the shared
 * shapes, the zoom and a marked element, and repaints when the document's signals name changed
 * elements. It is tied to its display by id, and painting and edits ask display() for the current
 * index first. A drag is one stroke: the press begins it, moves extend it and the release ends it.
 */
#include "module_view.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "app.h"
#include "code_paste.h"
#include "display_view.h"
#include "document.h"
#include "element_navigation.h"
#include "led_geometry.h"
#include "matrix_transforms.h"
#include "module_accessible.h"
#include "module_output.h"
#include "module_paste.h"
#include "palette.h"
#include "stroke.h"

namespace {

using quorvane::ElementGeometry;
using quorvane::LayoutBounds;

// Room around the elements' bounds in layout units (their outline), and in logical pixels
// around that (the focus mark of an element at the edge).
constexpr double kEdge = quorvane::board::kBorderWidth;
constexpr int kPadding = 4;
// How much of an element's area beyond its outline a repaint covers: antialiasing and the
// two rings of the focus mark.
constexpr int kAreaPixels = 3;
// Elements the display never lights are drawn faded, so that they read as not there.
constexpr double kAlwaysDarkOpacity = 0.35;
// Past this many changed elements one rectangle around them all is repainted.
constexpr int kMostRectangles = 64;

// The values go in by position: lit, unlit, border. Without an App instance the palette's darkness
// decides the last two.
LedBoard::Colours applicationColours() {
    if (const App* app = App::instance()) {
        return {app->cSelected, app->cDefault, app->cBorder};
    }
    const bool dark = isDarkPalette(QGuiApplication::palette());
    return {QColor(0xFF, 0x00, 0x00), unlitLedColour(dark), outlineColour(dark)};
}

// Position is not compared, so elements that differ only in x and y share one shape in rebuild().
// The comparison is exact; a tiny difference only costs one more shape.
bool sameShape(const ElementGeometry& a, const ElementGeometry& b) {
    return a.kind == b.kind && a.width == b.width && a.height == b.height &&
           a.rotation == b.rotation;
}

// Turns an error fragment into a status text: "found nothing to paste" becomes "Found nothing to
// paste.", and an empty fragment stays empty.
QString sentence(const std::string& fragment) {
    QString text = QString::fromStdString(fragment);
    if (!text.isEmpty()) {
        text[0] = text[0].toUpper();
        if (!text.endsWith(QLatin1Char('.'))) {
            text += QLatin1Char('.');
        }
    }
    return text;
}

// How many values a paste read, grouped or not.
std::size_t pastedCount(const quorvane::PastedCode& code) {
    // Flat and grouped values are added together: no flat values and two groups of 8 give 16.
    std::size_t count = code.values.size();
    for (const std::vector<std::uint64_t>& group : code.groups) {
        count += group.size();
    }
    return count;
}

}  // namespace

ModuleView::ModuleView(Document* document, const QString& id, QWidget* parent)
    : QWidget(parent), document_(document), id_(id), colours_(applicationColours()) {
    setFocusPolicy(Qt::StrongFocus);
    // Gives layout_ a value even for a null document or an unknown id, because the other methods
    // dereference it unchecked. It runs before the connections, so no signal can find the view
    // without a layout.
    rebuild();
    if (document_) {
        connect(document_, &Document::patternChanged, this,
                [this](int display, const QList<int>& elements) {
                    elementsChanged(display, elements, true);
                });
        // A preview repaints its elements the same way but passes false, so litChanged is not
        // emitted for it.
        connect(document_, &Document::previewChanged, this,
                [this](int display, const QList<int>& elements) {
                    elementsChanged(display, elements, false);
                });
        // Displays coming, going or moving shift the index; a rename changes the id, which
        // the index (taken just before) then finds.
        connect(document_, &Document::displayInserted, this, [this] { followDisplay(); });
        connect(document_, &Document::displayMoved, this, [this] { followDisplay(); });
        // The index is dropped, but id and layout stay: the view keeps its size and draws nothing.
        // If a display with this id is inserted again, followDisplay() finds it.
        connect(document_, &Document::displayRemoved, this, [this](int, const QString& id) {
            if (id == id_) {
                index_ = -1;
                update();
            } else {
                followDisplay();
            }
        });
        connect(document_, &Document::displayChanged, this, [this](int display) {
            // The raw index is compared, not display(): after a rename the entry there no longer
            // carries the stored id, and display() would go looking for the old one.
            if (display == index_ && document_->display(display) != nullptr) {
                // Must come before rebuild(), which calls display() and so checks the entry's id
                // against this one.
                id_ = document_->display(display)->id;
                rebuild();
            }
        });
    }
    if (App* app = App::instance()) {
        connect(app, &App::appearanceChanged, this, [this] { takeColours(); });
    }
    installModuleAccessibility(*this);
}

ModuleView::~ModuleView() = default;

// Gives the display's current index, using index_ as a cache that is trusted only while the entry
// there still has this id. If the view shows index 2 and another display is inserted at 0, entry 2
// has a different id, so the lookup runs and stores 3. A null document gives -1.
int ModuleView::display() const {
    if (!document_) {
        return -1;
    }
    if (const Document::Display* shown = document_->display(index_);
        shown != nullptr && shown->id == id_) {
        return index_;
    }
    index_ = document_->indexOf(id_);
    return index_;
}

void ModuleView::followDisplay() {
    // Read before display(), which overwrites index_. Only a change from absent to present
    // rebuilds; a shift from 2 to 3 leaves the layout valid.
    const int before = index_;
    if (display() >= 0 && before < 0) {
        // The display came back (an undone removal).
        rebuild();
    }
}

// The pointer leads into module_, so use it only until the next rebuild(). It is null when the
// display has no module description.
const quorvane::ModuleDescription* ModuleView::module() const {
    return module_ ? &*module_ : nullptr;
}

// Makes the layout anew from the display's description and groups its placed shapes by geometry.
// shapeOf_ runs parallel to layout_->shapes() and holds indexes into shapes_: geometries A, B, A
// give 0, 1, 0 and two shapes. When the display is absent, an existing layout is kept.
void ModuleView::rebuild() {
    const int shown = display();
    const Document::Display* entry = shown >= 0 ? document_->display(shown) : nullptr;
    if (entry != nullptr) {
        module_ = entry->module;
        // The old layout is destroyed here, so references taken from it earlier, such as its
        // bounds or shapes, must not be used after a rebuild.
        layout_ = module_ ? std::make_unique<quorvane::ModuleLayout>(*module_)
                          : std::make_unique<quorvane::ModuleLayout>(entry->desc);
    } else if (!layout_) {
        // A view of an id the document does not hold draws nothing; its layout is a stand-in.
        layout_ =
            std::make_unique<quorvane::ModuleLayout>(*quorvane::DisplayDescription::grid(1, 1));
    }
    shapes_.clear();
    shapeOf_.clear();
    std::vector<ElementGeometry> kinds;
    for (const quorvane::PlacedShape& placed : layout_->shapes()) {
        const auto found = std::find_if(kinds.begin(), kinds.end(), [&](const ElementGeometry& g) {
            return sameShape(g, placed.geometry);
        });
        // Pushed before a new kind is added: with no match, found is end(), so the difference is
        // the old size, which is the place the new shape takes. With two kinds known, a third gets
        // 2.
        shapeOf_.push_back(static_cast<int>(found - kinds.begin()));
        if (found == kinds.end()) {
            kinds.push_back(placed.geometry);
            shapes_.push_back(makeLedShape(placed.geometry, colours_));
        }
    }
    // The mark survives a rebuild while its number exists: in a new layout of 35 elements, 20
    // stays and 40 goes back to the first element. paintEvent() relies on this when it looks up
    // the marked element.
    if (marked_ >= layout_->elementCount()) {
        marked_ = quorvane::firstElement(layout_->desc());
    }
    // The wanted size follows the layout's bounds, so the parent must ask for it again.
    // layoutChanged comes last, when layout, shapes and mark agree.
    updateGeometry();
    update();
    emit layoutChanged();
}

void ModuleView::takeColours() {
    const LedBoard::Colours colours = applicationColours();
    if (colours == colours_) {
        return;
    }
    colours_ = colours;
    // Only the border is stored in the shapes for good; paintEvent() sets the fill before each
    // draw, so the shapes need not be made again.
    for (const std::unique_ptr<RectShape>& shape : shapes_) {
        shape->setBorderColor(colours_.border);
    }
    update();
}

void ModuleView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        // The focus mark's colours; the LED colours follow the application's appearance.
        takeColours();
        // Needed even when takeColours() returned early: the focus mark is painted from palette(),
        // which has changed although the LED colours may not have.
        update();
    }
}

// Clamps wanted into the range and tells whether value changed. At a limit, going further is no
// change: with a range of 1 to 8 and value 8, wanted 10 returns false. NaN and infinity are
// refused first, as std::clamp would let NaN through.
bool setWithin(double& value, double wanted, double low, double high) {
    if (!std::isfinite(wanted) || std::clamp(wanted, low, high) == value) {
        return false;
    }
    value = std::clamp(wanted, low, high);
    return true;
}

// Only a real change asks for a new size and a repaint. The layout is in layout units, so zooming
// does not rebuild it.
void ModuleView::setZoom(double zoom) {
    if (!setWithin(zoom_, zoom, kMinZoom, kMaxZoom)) {
        return;
    }
    updateGeometry();
    update();
}

// The outline's room scales with the zoom, while the padding is fixed pixels added after rounding
// up. With bounds 100 wide, an edge of 1 and zoom 2, the width is ceil(102 * 2) + 8 = 212. A zoom
// that is not finite falls back to the current one.
QSize ModuleView::sizeAt(double zoom) const {
    zoom = std::isfinite(zoom) ? std::clamp(zoom, kMinZoom, kMaxZoom) : zoom_;
    const LayoutBounds& all = layout_->bounds();
    return {static_cast<int>(std::ceil((all.width() + 2 * kEdge) * zoom)) + 2 * kPadding,
            static_cast<int>(std::ceil((all.height() + 2 * kEdge) * zoom)) + 2 * kPadding};
}

// Maps layout units to widget pixels. With an edge of 1 and zoom 2, the left side of the bounds
// lands at 4 + 2 = 6. This must agree with sizeAt(), or the drawing would not fit the widget.
QPointF ModuleView::toView(double x, double y) const {
    const LayoutBounds& all = layout_->bounds();
    return {kPadding + (x - all.left + kEdge) * zoom_, kPadding + (y - all.top + kEdge) * zoom_};
}

// The inverse of toView(), to be changed together with it: in the same example pixel 6 gives (6 -
// 4) / 2 - 1 = 0 from the left side of the bounds.
QPointF ModuleView::toLayout(QPointF at) const {
    const LayoutBounds& all = layout_->bounds();
    return {(at.x() - kPadding) / zoom_ + all.left - kEdge,
            (at.y() - kPadding) / zoom_ + all.top - kEdge};
}

// Rounds the centre to a whole device pixel, so that equal shapes fall on the pixel grid alike. At
// ratio 1.5, 10.4 becomes round(15.6) / 1.5 = 10.67. Painting, hit testing and repaint areas all
// use this centre, so they agree on where a shape is.
QPointF ModuleView::placedCentre(const ElementGeometry& geometry, double pixelRatio) const {
    const QPointF at = toView(geometry.x, geometry.y);
    return {std::round(at.x() * pixelRatio) / pixelRatio,
            std::round(at.y() * pixelRatio) / pixelRatio};
}

QRect ModuleView::shapeRect(const ElementGeometry& geometry) const {
    const LayoutBounds bounds = quorvane::elementBounds(geometry);
    const double grow = quorvane::board::kBorderWidth / 2.0;
    const QPointF centre = placedCentre(geometry, devicePixelRatioF());
    const QPointF exact = toView(geometry.x, geometry.y);
    // The placed centre is where the shape is drawn; the bounds move with it.
    const QPointF shift = centre - exact;
    const QPointF topLeft = toView(bounds.left - grow, bounds.top - grow) + shift;
    const QPointF bottomRight = toView(bounds.right + grow, bounds.bottom + grow) + shift;
    // toAlignedRect() rounds outwards, so no partly covered pixel is lost: edges at 10.2 and 19.6
    // become 10 and 20, and the extra pixels make that 7 and 23.
    return QRectF(topLeft, bottomRight)
        .toAlignedRect()
        .adjusted(-kAreaPixels, -kAreaPixels, kAreaPixels, kAreaPixels);
}

// How far from its bounds a shape may still paint, in layout units, hence the division by the
// zoom: at zoom 2 the pixels add (3 + 1) / 2 = 2 units. The extra pixel allows for rounding. Too
// small a margin would leave out a shape that reaches into the exposed area.
double ModuleView::layoutMargin() const {
    return quorvane::board::kBorderWidth / 2.0 + (kAreaPixels + 1) / zoom_;
}

QRegion ModuleView::elementArea(int element) const {
    QRegion area;
    if (element < 0 || element >= layout_->elementCount()) {
        return area;
    }
    area += shapeRect(layout_->element(element));
    // The colon's dots are separate shapes under one element number, so each adds its own
    // rectangle; otherwise a change would repaint only part of the colon.
    if (const auto& colon = layout_->colon(); colon && colon->element == element) {
        for (const ElementGeometry& dot : colon->dots) {
            area += shapeRect(dot);
        }
    }
    return area;
}

QPointF ModuleView::elementCentre(int element) const {
    if (element < 0 || element >= layout_->elementCount()) {
        return {};
    }
    return placedCentre(layout_->element(element), devicePixelRatioF());
}

// Takes the number of a placed shape, not of an element. The two can differ, since one element may
// own several shapes.
QPointF ModuleView::shapeCentre(int shape) const {
    if (shape < 0 || shape >= static_cast<int>(layout_->shapes().size())) {
        return {};
    }
    return placedCentre(layout_->shapes()[static_cast<std::size_t>(shape)].geometry,
                        devicePixelRatioF());
}

// Works in two steps: shapesMeeting() finds candidates near the point, then each shape tests the
// point against its own outline. Touching shapes can give several hits; each element appears once,
// in ascending order, so the first hit is the lowest number.
std::vector<int> ModuleView::elementsAt(QPointF at) const {
    std::vector<int> hits;
    if (display() < 0) {
        return hits;
    }
    const QPointF point = toLayout(at);
    const double ratio = devicePixelRatioF();
    // The extra view pixel keeps candidates whose drawn centre was rounded away from the exact
    // one, and covers the half pixel offset of the second test below.
    const double margin = quorvane::board::kBorderWidth / 2.0 + 1.0 / zoom_;
    for (const int k :
         layout_->shapesMeeting({point.x(), point.y(), point.x(), point.y()}, margin)) {
        const quorvane::PlacedShape& placed = layout_->shapes()[static_cast<std::size_t>(k)];
        const RectShape& shape =
            *shapes_[static_cast<std::size_t>(shapeOf_[static_cast<std::size_t>(k)])];
        const QPointF centre = placedCentre(placed.geometry, ratio);
        // Measured from the rounded centre, so the shape tested is the one drawn, then turned into
        // layout units: at zoom 2, a point 3 pixels right of the centre gives 1.5.
        const double dx = (at.x() - centre.x()) / zoom_;
        const double dy = (at.y() - centre.y()) / zoom_;
        // As on the main window: the shape's rectangle, or a pixel it paints (tested at the
        // centre of the pixel whose top left corner the point is).
        const double half = 0.5 / zoom_;
        if (shape.contains(dx, dy) || shape.containsDrawn(dx + half, dy + half)) {
            if (std::find(hits.begin(), hits.end(), placed.element) == hits.end()) {
                hits.push_back(placed.element);
            }
        }
    }
    std::sort(hits.begin(), hits.end());
    return hits;
}

QString ModuleView::elementName(int element) const {
    const std::string name =
        module_ ? module_->spokenName(element) : layout_->desc().spokenName(element);
    return QString::fromStdString(name);
}

// Without a module description no element counts as dark, so each can be pressed.
bool ModuleView::alwaysDark(int element) const {
    return module_ && module_->alwaysDark(element);
}

// A number out of range or already marked is ignored without a signal. The old and new areas are
// both repainted, so the mark leaves one and appears on the other; without focus no mark is drawn
// and no repaint is needed.
void ModuleView::setMarkedElement(int element) {
    if (element < 0 || element >= layout_->elementCount() || element == marked_) {
        return;
    }
    const int before = marked_;
    marked_ = element;
    if (hasFocus()) {
        update(elementArea(before) + elementArea(marked_));
    }
    emit markMoved(marked_);
}

void ModuleView::elementsChanged(int display, const QList<int>& elements, bool lit) {
    // The document signals changes of its other displays too, so those are dropped here.
    if (display != this->display() || elements.isEmpty()) {
        return;
    }
    if (elements.size() > kMostRectangles) {
        QRect around;
        for (const int k : elements) {
            around |= elementArea(k).boundingRect();
        }
        update(around);
    } else {
        QRegion area;
        for (const int k : elements) {
            area += elementArea(k);
        }
        update(area);
    }
    if (lit) {
        emit litChanged(elements);
    }
}

void ModuleView::paintEvent(QPaintEvent* event) {
    // Counted before the early return, so a paint without a display counts as well.
    ++paints_;
    lastPainted_ = event->region();
    const int shown = display();
    if (shown < 0) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The shown pattern is what a preview changes; copyValues() takes the entry's own pattern
    // instead.
    const quorvane::BitPattern& pattern = document_->shownPattern(shown);
    const double ratio = painter.device()->devicePixelRatioF();
    const QRect exposed = event->rect();
    const QPointF from = toLayout(exposed.topLeft());
    // QRect::bottomRight() is the last pixel inside, so one is added to reach the far edge: a
    // rectangle 10 pixels wide at 0 ends at pixel 9, and its edge is 10.
    const QPointF to = toLayout(exposed.bottomRight() + QPoint(1, 1));
    const QTransform base = painter.worldTransform();
    for (const int k :
         layout_->shapesMeeting({from.x(), from.y(), to.x(), to.y()}, layoutMargin())) {
        const quorvane::PlacedShape& placed = layout_->shapes()[static_cast<std::size_t>(k)];
        RectShape& shape =
            *shapes_[static_cast<std::size_t>(shapeOf_[static_cast<std::size_t>(k)])];
        const bool dark = alwaysDark(placed.element);
        // The shape is shared by all elements of the same geometry, so fill and opacity are both
        // set before each draw; otherwise the previous element's state would show.
        shape.setFillColor(!dark && pattern.test(placed.element) ? colours_.lit : colours_.unlit);
        shape.setOpacity(dark ? kAlwaysDarkOpacity : 1.0);
        const QPointF centre = placedCentre(placed.geometry, ratio);
        // Shapes are drawn around their own origin, so the transform scales by the zoom and moves
        // the origin to the rounded centre. Multiplying by base last keeps any transform the
        // painter came with.
        painter.setWorldTransform(QTransform(zoom_, 0, 0, zoom_, centre.x(), centre.y()) * base);
        pictures_.draw(painter, shape, 0.0, 0.0);
    }
    // The focus mark's rectangle is in widget pixels, so the scaling must be undone first.
    painter.setWorldTransform(base);
    if (hasFocus()) {
        paintFocusMark(painter, shapeRect(layout_->element(marked_)), palette());
    }
}

Qt::KeyboardModifiers ModuleView::liveModifiers() const {
    // The state Qt keeps from the input events delivered so far: no round trip to the X
    // server at a press.
    return modifiers_ ? modifiers_() : QGuiApplication::keyboardModifiers();
}

// Replaces the state that mouse presses read; an empty source goes back to Qt's. Key presses use
// the modifiers of their own event.
void ModuleView::setModifierSource(ModifierSource source) {
    modifiers_ = std::move(source);
}

void ModuleView::status(const QString& text) {
    emit statusMessage(text);
}

void ModuleView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    event->accept();
    const int shown = display();
    std::vector<int> hits = elementsAt(event->position());
    // Dark elements go before the test for no hits, so a press that meets only dark ones takes the
    // focus but starts no stroke.
    std::erase_if(hits, [this](int k) { return alwaysDark(k); });
    if (shown < 0 || hits.empty()) {
        return;
    }
    // The keys as the input delivered so far left them.
    const Qt::KeyboardModifiers keys = liveModifiers();
    const quorvane::PressModifiers modifiers{keys.testFlag(Qt::ShiftModifier),
                                             keys.testFlag(Qt::ControlModifier)};
    // Closes a stroke whose release did not arrive here, so that two strokes never overlap.
    document_->endStroke();
    // Every element under the pointer is pressed; the first begins the stroke, whose step
    // stays open until the button is released.
    document_->beginStep();
    document_->beginStroke(shown, hits.front(), modifiers);
    for (std::size_t k = 1; k < hits.size(); ++k) {
        document_->press(shown, hits[k], modifiers);
    }
    document_->endStep();
    strokeAt_ = event->position();
    // The first move within this element must not enter it again.
    lastEntered_ = hits.front();
    setMarkedElement(hits.front());
}

// Walks the line from the last pointer position to the new one, so a fast drag does not skip
// elements lying between two mouse events. It does nothing unless the open stroke belongs to this
// view's display.
void ModuleView::strokeTo(QPointF to) {
    const int shown = display();
    if (!document_ || !document_->stroking() || shown < 0 || document_->strokeDisplay() != shown) {
        return;
    }
    for (const quorvane::Point& point :
         quorvane::segmentWalk({strokeAt_.x(), strokeAt_.y()}, {to.x(), to.y()})) {
        for (const int k : elementsAt(QPointF(point.x, point.y))) {
            // Consecutive points usually meet the same element, which is entered once. Coming back
            // enters it again: with 4 entered last, points over 4, 5, 4 enter 5 and then 4.
            if (k != lastEntered_ && !alwaysDark(k)) {
                document_->strokeEnter(shown, k);
                lastEntered_ = k;
            }
        }
    }
    // Moved on even when nothing was entered, so the next walk starts where this one ended.
    strokeAt_ = to;
    if (lastEntered_ >= 0) {
        setMarkedElement(lastEntered_);
    }
}

void ModuleView::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons().testFlag(Qt::LeftButton) && document_ && document_->stroking()) {
        strokeTo(event->position());
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void ModuleView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && document_ && document_->stroking()) {
        // The button may come up at a place no move event reported, so the last stretch is walked
        // before the stroke ends.
        strokeTo(event->position());
        document_->endStroke();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

bool ModuleView::event(QEvent* event) {
    // Copy and paste belong to the focused module, before any shortcut of the window.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Paste)) {
            // An accepted override makes Qt send the key as an ordinary press, which
            // keyPressEvent() handles; otherwise a window shortcut with the same keys would take
            // it.
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void ModuleView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        copyValues();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        pasteFromClipboard();
        return;
    }
    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    const bool control = event->modifiers().testFlag(Qt::ControlModifier);
    if (const std::optional<quorvane::Direction> direction = arrowDirection(event->key())) {
        // Arrows move only the mark and leave the pattern alone, whatever modifiers are held.
        setMarkedElement(quorvane::nextElement(layout_->desc(), marked_, *direction));
        return;
    }
    switch (event->key()) {
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            pressElement(marked_, {shift, control});
            return;
        case Qt::Key_Menu:
            // There is no pointer position for a key, so the menu opens at the marked element.
            makeMenu(this)->popup(mapToGlobal(elementCentre(marked_).toPoint()));
            return;
        default:
            break;
    }
    QWidget::keyPressEvent(event);
}

void ModuleView::contextMenuEvent(QContextMenuEvent* event) {
    setFocus(Qt::PopupFocusReason);
    // popup() returns at once, so the menu lives on after this handler and deletes itself when
    // closed.
    makeMenu(this)->popup(event->globalPos());
    event->accept();
}

void ModuleView::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // Only the mark depends on the focus, so its area is enough here and in focusOutEvent().
    update(elementArea(marked_));
    emit focusChanged(true);
}

void ModuleView::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update(elementArea(marked_));
    emit focusChanged(false);
}

// One press outside a stroke, as used by the keyboard. An absent display, a number out of range or
// a dark element is ignored without a message.
void ModuleView::pressElement(int element, quorvane::PressModifiers modifiers) {
    const int shown = display();
    if (shown < 0 || element < 0 || element >= layout_->elementCount() || alwaysDark(element)) {
        return;
    }
    document_->press(shown, element, modifiers);
}

void ModuleView::copyValues() {
    const int shown = display();
    if (shown < 0) {
        return;
    }
    const Document::Display* entry = document_->display(shown);
    QGuiApplication::clipboard()->setText(QString::fromStdString(quorvane::outputText(
        entry->desc, module(), entry->wiring, entry->pattern, document_->notation())));
    status(QStringLiteral("Values copied to the clipboard."));
}

void ModuleView::pasteFromClipboard() {
    const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
    // Text of nothing but white space is trimmed to empty and reported as no text.
    const QString text =
        offered != nullptr && offered->hasText() ? offered->text().trimmed() : QString();
    if (text.isEmpty()) {
        status(QStringLiteral("The clipboard holds no text."));
        return;
    }
    pasteCode(text);
}

// Reads the text into a complete pattern before touching the document, so a failed paste leaves
// the display as it was, reports why and returns false. A view without a display returns false
// silently.
bool ModuleView::pasteCode(const QString& text) {
    const int shown = display();
    if (shown < 0) {
        return false;
    }
    const Document::Display* entry = document_->display(shown);
    const quorvane::PasteResult read = quorvane::readPastedCode(text.toStdString());
    std::optional<quorvane::BitPattern> pasted;
    std::string problem;
    if (module_) {
        // A module reads its own values: a chain's bytes per module, the cells' bytes.
        quorvane::ModulePaste paste =
            quorvane::pasteIntoModule(read, *module_, entry->wiring, false);
        pasted = std::move(paste.pattern);
        problem = std::move(paste.error);
    } else {
        const auto* matrix = std::get_if<quorvane::MatrixWiring>(&entry->wiring);
        // A display without matrix wiring has no line direction, so rows are assumed.
        const quorvane::PasteFit fit =
            quorvane::fitPaste(read, entry->desc, quorvane::PasteUse::Pattern,
                               matrix != nullptr ? matrix->lines : quorvane::MatrixLines::Rows);
        if (fit.fits()) {
            // The first pattern is read only after fits() has confirmed the paste.
            pasted = quorvane::patternFromNumbers(entry->desc, entry->wiring, fit.patterns.front());
        }
        problem = fit.error;
    }
    if (!pasted) {
        // When neither route left a reason, the general text is used.
        status(sentence(problem.empty() ? "found nothing to paste" : problem));
        return false;
    }
    document_->setPattern(shown, *pasted);
    // Relies on both routes giving a pattern only when the reader produced code, as read.code is
    // dereferenced unchecked.
    const std::size_t count = pastedCount(*read.code);
    status(count == 1 ? QStringLiteral("Pasted 1 value.")
                      : QStringLiteral("Pasted %1 values.").arg(count));
    return true;
}

void ModuleView::runTransform(quorvane::GridTransform transform) {
    const int shown = display();
    if (shown >= 0) {
        document_->transform(shown, transform);
    }
}

// The actions stay with their owner and are held as guarded pointers, so makeMenu() simply leaves
// out one that has been deleted. Each call replaces the whole list.
void ModuleView::setLeadingMenuActions(const QList<QAction*>& actions) {
    leadingActions_.clear();
    for (QAction* action : actions) {
        leadingActions_.append(action);
    }
}

// Builds a new menu for the current layout on each call. It is deleted on closing, so callers
// should not keep the pointer. The separator after the leading actions appears only if at least
// one of them still exists.
QMenu* ModuleView::makeMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("moduleMenu"));
    bool leading = false;
    for (const QPointer<QAction>& action : leadingActions_) {
        if (action) {
            menu->addAction(action);
            leading = true;
        }
    }
    if (leading) {
        menu->addSeparator();
    }
    auto add = [this, menu](const QString& text, auto slot, const QKeySequence& keys = {}) {
        QAction* action = menu->addAction(text);
        action->setShortcut(keys);
        // The keys belong to the focused module; the menu only shows them.
        action->setShortcutContext(Qt::WidgetShortcut);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    const quorvane::DisplayDescription& desc = layout_->desc();
    // The slots ask for display() when triggered, not when the menu is built: the menu does not
    // block, so the display may move or go while it is open.
    add(QStringLiteral("Fill"), [this] {
        if (display() >= 0) {
            document_->fill(display(), true);
        }
    });
    add(QStringLiteral("Clear"), [this] {
        if (display() >= 0) {
            document_->fill(display(), false);
        }
    });
    if (desc.isGrid()) {
        add(QStringLiteral("Invert"), [this] {
            if (display() >= 0) {
                document_->invert(display());
            }
        });
        menu->addSeparator();
        using quorvane::GridTransform;
        const std::pair<const char*, GridTransform> transforms[] = {
            {"Shift up", GridTransform::ShiftUp},
            {"Shift down", GridTransform::ShiftDown},
            {"Shift left", GridTransform::ShiftLeft},
            {"Shift right", GridTransform::ShiftRight},
            {"Rotate clockwise", GridTransform::RotateClockwise},
            {"Rotate counter-clockwise", GridTransform::RotateCounterClockwise},
        };
        for (const auto& [text, transform] : transforms) {
            if (quorvane::canTransform(desc, transform)) {
                // The transform is copied into the lambda, because the action fires after this
                // method has returned and its local array is gone.
                add(QString::fromLatin1(text), [this, t = transform] { runTransform(t); });
            }
        }
    }
    menu->addSeparator();
    add(
        QStringLiteral("Copy"), [this] { copyValues(); }, QKeySequence::Copy);
    add(
        QStringLiteral("Paste"), [this] { pasteFromClipboard(); }, QKeySequence::Paste);
    return menu;
}
