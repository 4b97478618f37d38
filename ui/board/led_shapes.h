#pragma once

#include <QColor>
#include <QObject>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QTransform>

#include <array>

class QPainter;

// The rectangle every LED shape is laid out in: size, rotation about the centre (radians,
// positive clockwise on screen), border and fill. Every setting is a property, so that
// App::CloneInto can copy a configured shape into a new one.
class RectShape : public QObject {
    Q_OBJECT
    Q_PROPERTY(double width READ width WRITE setWidth)
    Q_PROPERTY(double height READ height WRITE setHeight)
    Q_PROPERTY(double rotation READ rotation WRITE setRotation)
    Q_PROPERTY(double scale READ scale WRITE setScale)
    Q_PROPERTY(double opacity READ opacity WRITE setOpacity)
    Q_PROPERTY(QPointF offset READ offset WRITE setOffset)
    Q_PROPERTY(double borderWidth READ borderWidth WRITE setBorderWidth)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor)
    Q_PROPERTY(QColor fillColor READ fillColor WRITE setFillColor)

  public:
    explicit RectShape(QObject* parent = nullptr);
    ~RectShape() override;

    double width() const { return width_; }
    void setWidth(double value) { width_ = value; }
    double height() const { return height_; }
    void setHeight(double value) { height_ = value; }
    double rotation() const { return rotation_; }
    void setRotation(double value) { rotation_ = value; }
    double scale() const { return scale_; }
    void setScale(double value) { scale_ = value; }
    double opacity() const { return opacity_; }
    void setOpacity(double value) { opacity_ = value; }
    QPointF offset() const { return offset_; }
    void setOffset(QPointF value) { offset_ = value; }
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double value) { borderWidth_ = value; }
    QColor borderColor() const { return borderColor_; }
    void setBorderColor(const QColor& value) { borderColor_ = value; }
    QColor fillColor() const { return fillColor_; }
    void setFillColor(const QColor& value) { fillColor_ = value; }

    // True when (x, y), relative to the drawing position, lies in the turned rectangle
    // (boundary included). Both shape kinds use this one test.
    bool contains(double x, double y) const;
    // True when (x, y), relative to the drawing position, lies where the shape paints: its
    // outline grown by half the border width, since the border is centred on the outline.
    bool containsDrawn(double x, double y) const;

    // Draws the shape centred on (x, y), turned about that centre: fill, then border.
    void draw(QPainter& painter, double x, double y) const;

    // One painting operation of draw(): the outline grown by `grow` (shrunk when negative),
    // filled with `brush` when `filled`, and outlined by a pen of `penWidth` in `pen` when
    // penWidth > 0.
    struct Layer {
        double grow = 0.0;
        bool filled = false;
        QColor brush;
        QColor pen;
        double penWidth = 0.0;
    };
    // The layers draw() paints, bottom first, under a painter whose opacity (the shape's own
    // included) is `opacity`: two plain fills when nothing shows through, else the fill and
    // then the pen (the two calls that one fill-and-pen drawing makes).
    struct Layers {
        std::array<Layer, 2> items{};
        int count = 0;
        const Layer* begin() const { return items.data(); }
        const Layer* end() const { return items.data() + count; }
    };
    Layers layers(double opacity) const;
    // The world transform under which draw() paints the shape centred on (x, y) over `base`.
    QTransform placement(const QTransform& base, double x, double y) const;
    // Paints one layer; the painter is already placed and has its opacity.
    void drawLayer(QPainter& painter, const Layer& layer) const;
    // The area, in the shape's own unturned coordinates, that a layer's pixels lie in, with
    // room for the pen's joins; antialiasing may add one device pixel around it.
    QRectF layerBounds(const Layer& layer) const;

    // Everything besides size that decides the outline: its kind and corner sizes. A subclass
    // that draws another outline reports its own kind and settings, so that pictures made of
    // one outline are never taken for another's.
    struct Outline {
        int kind = 0;
        double width = 0.0;
        double height = 0.0;
        double cornerWidth = 0.0;
        double cornerHeight = 0.0;
    };
    virtual Outline outline() const;

  protected:
    // Draws the outline centred on (0, 0), grown by `grow` on every side (shrunk when
    // negative), with the painter already placed and turned.
    virtual void drawOutline(QPainter& painter, double grow) const;
    // The same outline as a path, in the shape's own unturned coordinates.
    virtual QPainterPath outlinePath(double grow) const;

  private:
    double width_ = 0.0;
    double height_ = 0.0;
    double rotation_ = 0.0;
    double scale_ = 1.0;
    double opacity_ = 1.0;
    QPointF offset_{0.0, 0.0};
    double borderWidth_ = 1.0;
    QColor borderColor_{0x00, 0x00, 0x00};
    QColor fillColor_{0xFF, 0xFF, 0xFF};
};

// A rectangle with corners rounded by an ellipse arc of cornerWidth × cornerHeight.
class RoundRectShape : public RectShape {
    Q_OBJECT
    Q_PROPERTY(double cornerWidth READ cornerWidth WRITE setCornerWidth)
    Q_PROPERTY(double cornerHeight READ cornerHeight WRITE setCornerHeight)

  public:
    explicit RoundRectShape(QObject* parent = nullptr);
    ~RoundRectShape() override;

    double cornerWidth() const { return cornerWidth_; }
    void setCornerWidth(double value) { cornerWidth_ = value; }
    double cornerHeight() const { return cornerHeight_; }
    void setCornerHeight(double value) { cornerHeight_ = value; }

    Outline outline() const override;

  protected:
    void drawOutline(QPainter& painter, double grow) const override;
    QPainterPath outlinePath(double grow) const override;

  private:
    double cornerWidth_ = 0.0;
    double cornerHeight_ = 0.0;
};

// An ellipse filling the shape's rectangle.
class OvalShape : public RectShape {
    Q_OBJECT

  public:
    explicit OvalShape(QObject* parent = nullptr);
    ~OvalShape() override;

    Outline outline() const override;

  protected:
    void drawOutline(QPainter& painter, double grow) const override;
    QPainterPath outlinePath(double grow) const override;
};
