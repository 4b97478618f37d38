#pragma once

#include <QList>
#include <QPointer>
#include <QScrollArea>
#include <QString>

#include <vector>

#include "document.h"

class ModuleView;
class QVBoxLayout;

// Every display of a document in document order, one under the other, each with its name as a
// caption; the canvas follows displays added, removed, moved and changed. One module is
// selected (a click on it or the keyboard focus in it selects it) and drawn highlighted; the
// first module added to an empty selection is selected, and when the selected one is removed
// the one taking its place is.
//
// Zoom 1 fits: every module as large as the window lets the widest and the tallest be, so the
// content grows and shrinks with the window; zooming in past that scrolls. The drawing is in
// logical units at the zoom, never a scaled picture.
class ModuleCanvas : public QScrollArea {
    Q_OBJECT

  public:
    static constexpr double kMinZoom = 0.25;
    static constexpr double kMaxZoom = 8.0;
    static constexpr double kZoomStep = 1.25;

    explicit ModuleCanvas(Document* document, QWidget* parent = nullptr);
    ~ModuleCanvas() override;

    Document* document() const { return document_; }
    // The views in document order, and the view of one display (null outside).
    QList<ModuleView*> views() const;
    ModuleView* view(int display) const;

    // The selected display's index, -1 when none is.
    int selectedDisplay() const;
    // Selects a display (-1 or an index outside: none) without moving the keyboard focus.
    void selectDisplay(int display);

    // The zoom against the fit, within kMinZoom-kMaxZoom.
    double zoom() const { return zoom_; }
    void setZoom(double zoom);
    void zoomIn();
    void zoomOut();
    void resetZoom();
    // Logical pixels per layout unit now: the fit times the zoom.
    double scale() const { return scale_; }

  signals:
    void selectedChanged(int display);
    void zoomChanged(double zoom);
    // A sentence for the status bar, from any of the views.
    void statusMessage(const QString& text);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    class Item;

    // Makes, drops and orders the items to match the document's displays.
    void sync();
    void removed(int display, const QString& id);
    void applyScale();
    double fitScale() const;
    void select(const QString& id);
    void showSelection();
    Item* itemOf(const QString& id) const;
    void caption(Item& item) const;

    QPointer<Document> document_;
    QWidget* content_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    std::vector<Item*> items_;
    QString selectedId_;
    int announcedSelection_ = -1;
    double zoom_ = 1.0;
    double scale_ = 1.0;
};
