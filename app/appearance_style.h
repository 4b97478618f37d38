#pragma once

#include <QProxyStyle>

// Fusion for our palettes and the platform's. Fusion draws the edges of line edits, text
// frames, radio indicators and plain push buttons in a shade of the window colour, which can
// never reach 3:1 against that window, and its keyboard focus is a faint tint that default
// push buttons lack altogether. This style draws those edges in frameEdgeColour() and the
// focus as a solid ring, keeps plain frames whole at fractional scales, and leaves everything
// else to Fusion.
class AppearanceStyle : public QProxyStyle {
    Q_OBJECT

  public:
    AppearanceStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;

    // The width of the focus ring in logical pixels.
    static constexpr int kFocusRingWidth = 2;
};
