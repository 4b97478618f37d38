#pragma once

#include <QColor>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRegion>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "display_state.h"
#include "led_geometry.h"
#include "led_shapes.h"
#include "shape_image_cache.h"

class QPainter;
class QPalette;

// The three LED displays as drawn: one shape per element, placed from the geometry table,
// recoloured from the display state, painted and hit-tested. Knows nothing of the window, so
// that it can be built and tested alone.
class LedBoard {
  public:
    struct Colours {
        QColor lit;
        QColor unlit;
        QColor border;
        bool operator==(const Colours&) const = default;
    };

    // Where an element is: display 1, 2 or 3 and its index there (matrix: row * 8 + column).
    struct ElementRef {
        std::int64_t display = 0;
        int index = 0;
        bool operator==(const ElementRef&) const = default;
    };

    // Every element starts unlit.
    explicit LedBoard(const Colours& colours);
    ~LedBoard();
    LedBoard(const LedBoard&) = delete;
    LedBoard& operator=(const LedBoard&) = delete;

    // Calls visit(display, index, shape, position) for every element: digit 1, digit 2, then
    // the matrix row by row. The one loop over the elements that everything else uses.
    template <typename Visit>
    void forEachElement(Visit&& visit) const {
        for (const Element& element : elements_) {
            visit(element.ref.display, element.ref.index, *element.shape, element.position);
        }
    }

    // Fill colours from `state` for the displays that `which` selects (0 = all).
    void recolour(const quorvane::DisplayState& state, std::int64_t which);
    // New colours for lit, unlit and border (a change of appearance); fills follow `state`.
    void setColours(const Colours& colours, const quorvane::DisplayState& state);
    const Colours& colours() const { return colours_; }

    // The window area of every element whose colours changed since the last call (through
    // recolour or setColours), which it then forgets: what a partial repaint must cover.
    QRegion takeChangedArea();

    // Draws every element, antialiased, from ready-made pictures of their shapes where the
    // painter allows (the pixels are those of drawing each shape directly). With `exposed`,
    // only the elements that reach into it: a partial repaint's clip holds no other pixels.
    void paint(QPainter& painter, const QRect& exposed = {}) const;
    // Whether a repaint of `area` reaches a display: a control's own repaint elsewhere (the
    // status line) needs no board.
    bool touches(const QRect& area) const;
    // Draws the elements of one display scaled to fit `target`, keeping their proportions
    // (small pictures of patterns drawn by the same code as the window).
    void paintDisplay(QPainter& painter, std::int64_t display, const QRectF& target) const;
    // The window area that a display's elements cover.
    QRect displayBounds(std::int64_t display) const;

    // Every element whose rectangle holds the window point (x, y), or that paints the pixel at
    // (x, y), in visiting order.
    std::vector<ElementRef> hitsAt(double x, double y) const;
    // The hits of `display`'s elements (a stroke stays on its display) at each point in turn,
    // one after the other in one list: only the elements near the points are tested.
    std::vector<ElementRef> hitsAlong(const std::vector<QPointF>& points,
                                      std::int64_t display) const;

    // The shape and drawing position of an element (nullptr / (0, 0) when out of range).
    const RectShape* shape(std::int64_t display, int index) const;
    QPoint position(std::int64_t display, int index) const;

    // The window area an element's pixels may cover (its turned rectangle, border and
    // antialiasing included), for partial repaints.
    QRect bounds(std::int64_t display, int index) const;

  private:
    struct Element {
        ElementRef ref;
        std::unique_ptr<RectShape> shape;
        QPoint position;
        // bounds() with a pixel more: no point outside it is a hit, so hitsAt tests the shape
        // only where it may be. The geometry never changes after construction.
        QRectF reach;
    };

    const Element* find(std::int64_t display, int index) const;
    // Whether (x, y) is on the element (see hitsAt).
    static bool hits(const Element& element, double x, double y);
    static int firstIndexOf(std::int64_t display);

    void setFill(Element& element, const QColor& colour);

    Colours colours_;
    std::vector<Element> elements_;
    QRegion changed_;
    // displayBounds of the three displays, which never change.
    std::array<QRect, 3> displayArea_{};
    // Each display's area with the pixel more of its elements' reach.
    std::array<QRectF, 3> displayReach_{};
    // Pictures of the shapes' layers; what is kept depends only on geometry and colours.
    mutable ShapeImageCache pictures_;
};

// The shape of one element as the board draws it: a bar with rounded ends or an oval dot, of
// the element's size and turn, with the board's border, unlit. Any view of displays draws its
// elements with these.
std::unique_ptr<RectShape> makeLedShape(const quorvane::ElementGeometry& geometry,
                                        const LedBoard::Colours& colours);

// The keyboard's focus mark on an element whose pixels lie in `around`: two rings, light
// inside dark, so that it shows on lit, unlit and window colours.
void paintFocusMark(QPainter& painter, const QRect& around, const QPalette& palette);
