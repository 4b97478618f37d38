#pragma once

#include <QLabel>
#include <QString>

// A label that acts as a hyperlink: as wide as its caption, underlined with a pointing-hand
// cursor while hovered, and opening Url in the default browser when pressed.
class UrlLink : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString Url MEMBER Url)

  public:
    explicit UrlLink(QWidget* parent = nullptr);

    // Opens Url unchanged; returns false (the press is not consumed as a drag start).
    bool MouseDown(int x, int y);
    void MouseEnter();
    void MouseExit();
    // Sets the caption and Url and fits the width to the caption in the label's own font.
    void Initialize(const QString& caption, const QString& url);

    QString Url;

  protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};
