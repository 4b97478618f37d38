#pragma once

#include <QColor>
#include <QWidget>

// A plain painted rectangle: a border and a fill, optionally with rounded corners. It takes no
// focus and no input of its own.
class RectangleControl : public QWidget {
    Q_OBJECT

  public:
    explicit RectangleControl(QWidget* parent = nullptr);
    ~RectangleControl() override;

    QColor fillColor() const { return fillColor_; }
    void setFillColor(const QColor& color);
    QColor borderColor() const { return borderColor_; }
    void setBorderColor(const QColor& color);
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double width);
    // Full size of the arc that rounds each corner.
    double cornerSize() const { return cornerSize_; }
    void setCornerSize(double size);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor fillColor_{0xFF, 0xFF, 0xFF};
    QColor borderColor_{0x00, 0x00, 0x00};
    double borderWidth_ = 1.0;
    double cornerSize_ = 0.0;
};
