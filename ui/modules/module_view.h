#pragma once

#include <QList>
#include <QPointer>
#include <QRegion>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "display_edit.h"
#include "document.h"
#include "led_board.h"
#include "matrix_transforms.h"
#include "module_description.h"
#include "module_layout.h"
#include "shape_image_cache.h"

class QAction;
class QMenu;

// One display of a document, drawn and edited: segment digits (with a clock colon), grids and
// character cells, laid out by the model (module_layout.h) and drawn with the board's LED
// shapes from kept pictures, in logical units at a zoom, so that it stays sharp at any device
// pixel ratio.
//
// The view follows its display by id: indices shift when displays before it go or move. It
// repaints only the elements a change names. Editing is the main window's: a click presses,
// a drag paints (Shift/Control on a grid: rows/columns), the keyboard moves a focus mark
// (arrows) and presses (Space, Return), the context menu fills, clears and transforms, Ctrl+C
// copies the values and Ctrl+V reads pasted code into the display. Undo and redo are the
// document's.
class ModuleView : public QWidget {
    Q_OBJECT

  public:
    static constexpr double kMinZoom = 1.0 / 64.0;
    static constexpr double kMaxZoom = 64.0;

    ModuleView(Document* document, const QString& id, QWidget* parent = nullptr);
    ~ModuleView() override;

    Document* document() const { return document_; }
    const QString& id() const { return id_; }
    // The display's index in the document now; -1 once the document has no display of the id.
    int display() const;
    // The module of the display; null for a display that is no module.
    const quorvane::ModuleDescription* module() const;
    const quorvane::ModuleLayout& layout() const { return *layout_; }

    // Logical pixels per layout unit, kept within kMinZoom-kMaxZoom (anything that is no
    // number is ignored).
    double zoom() const { return zoom_; }
    void setZoom(double zoom);
    // The view's size at `zoom`, its elements, their outlines and the focus mark included.
    QSize sizeAt(double zoom) const;
    QSize sizeHint() const override { return sizeAt(zoom_); }
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The element the keyboard acts on.
    int markedElement() const { return marked_; }
    // Moves the mark (elements outside the display are ignored).
    void setMarkedElement(int element);

    // Where an element's pixels (its colon's included) may lie, in view coordinates.
    QRegion elementArea(int element) const;
    // The centre of an element's own shape, and of any shape of the layout (the colon's dots
    // are the last two), in view coordinates.
    QPointF elementCentre(int element) const;
    QPointF shapeCentre(int shape) const;
    // Every element whose shape holds the point or paints the pixel it is the top left corner
    // of, ascending.
    std::vector<int> elementsAt(QPointF at) const;
    // What a screen reader says for an element.
    QString elementName(int element) const;
    // True for an element the display never lights (the cursor row of 5 x 7 cells).
    bool alwaysDark(int element) const;

    const LedBoard::Colours& colours() const { return colours_; }

    // Where the live Shift/Control state comes from (tests set it); the keyboard's own by default.
    using ModifierSource = std::function<Qt::KeyboardModifiers()>;
    void setModifierSource(ModifierSource source);

    // The commands, as the keys and the context menu give them.
    void pressElement(int element, quorvane::PressModifiers modifiers = {});
    void copyValues();
    void pasteFromClipboard();
    // Reads pasted code into the display as one step; false, with a message, for what does
    // not fit.
    bool pasteCode(const QString& text);
    // The context menu: `leadingActions` (the window's undo and redo), then the commands.
    QMenu* makeMenu(QWidget* parent);
    void setLeadingMenuActions(const QList<QAction*>& actions);

    // Paints so far and the area of the last one, for checks of partial repaints.
    std::uint64_t paintCount() const { return paints_; }
    const QRegion& lastPaintedArea() const { return lastPainted_; }

  signals:
    // A sentence for the status bar: what a command did or why it did nothing.
    void statusMessage(const QString& text);
    void markMoved(int element);
    void focusChanged(bool focused);
    // The elements whose lit state changed in the display's pattern.
    void litChanged(const QList<int>& elements);
    // Another description: the elements and the size are new.
    void layoutChanged();

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void rebuild();
    // Takes the index the display's id has now, and its layout when it came back.
    void followDisplay();
    void takeColours();
    void elementsChanged(int display, const QList<int>& elements, bool lit);
    // Layout units <-> view coordinates; centres are placed on whole device pixels so that
    // every element of a kind is drawn from the same kept picture.
    QPointF toView(double x, double y) const;
    QPointF toLayout(QPointF at) const;
    QPointF placedCentre(const quorvane::ElementGeometry& geometry, double pixelRatio) const;
    QRect shapeRect(const quorvane::ElementGeometry& geometry) const;
    double layoutMargin() const;
    void strokeTo(QPointF to);
    void runTransform(quorvane::GridTransform transform);
    Qt::KeyboardModifiers liveModifiers() const;
    void status(const QString& text);

    QPointer<Document> document_;
    QString id_;
    mutable int index_ = -1;
    std::optional<quorvane::ModuleDescription> module_;
    std::unique_ptr<quorvane::ModuleLayout> layout_;
    // One shape per kind of element (size and turn), recoloured as each element is drawn.
    std::vector<std::unique_ptr<RectShape>> shapes_;
    std::vector<int> shapeOf_;
    LedBoard::Colours colours_;
    ShapeImageCache pictures_;
    double zoom_ = 1.0;
    int marked_ = 0;
    QPointF strokeAt_;
    int lastEntered_ = -1;
    ModifierSource modifiers_;
    QList<QPointer<QAction>> leadingActions_;
    std::uint64_t paints_ = 0;
    QRegion lastPainted_;
};

// Sets `value` to `wanted` kept within low-high; false, and no change, for what is no number
// or gives the value it has.
bool setWithin(double& value, double wanted, double low, double high);
