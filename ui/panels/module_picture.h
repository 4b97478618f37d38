#pragma once

#include <QPointF>
#include <QRectF>
#include <QTransform>
#include <QWidget>

#include "module_layout.h"

// A small drawing of a module whose elements can be clicked: the wiring wizard asks which one
// lit. The arrow keys move a mark over the elements and Space or Return picks the marked one.
class ModulePicture : public QWidget {
    Q_OBJECT

  public:
    explicit ModulePicture(const quorvane::ModuleLayout& layout, QWidget* parent = nullptr);

    // The element drawn at a point of the widget, -1 where there is none.
    int elementAt(const QPointF& point) const;
    // Where element `element`'s shape is drawn, in the widget; the centre of nothing outside.
    QPointF centreOf(int element) const;
    int marked() const { return marked_; }
    void setMarked(int element);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  signals:
    void elementPicked(int element);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    // Layout units to widget pixels, the module centred with a margin.
    QTransform toWidget() const;
    // The shapes' rectangles in their own frame, turned into place.
    static QTransform shapeFrame(const quorvane::ElementGeometry& geometry);

    quorvane::ModuleLayout layout_;
    int marked_ = -1;
};
