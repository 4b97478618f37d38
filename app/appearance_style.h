#pragma once

#include <QProxyStyle>

// Fusion for our own palettes. Fusion draws the edges of line edits, text frames and radio
// indicators in a shade of the window colour, which can never reach 3:1 against that window;
// this style draws those edges in the palette's Mid instead and leaves everything else to
// Fusion.
class AppearanceStyle : public QProxyStyle {
    Q_OBJECT

  public:
    AppearanceStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};
