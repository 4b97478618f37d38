#pragma once

#include <QPalette>
#include <QProxyStyle>

#include <vector>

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
    // The line edits' clear button gets Qt's own picture: looking it up in the icon theme
    // first costs milliseconds at start-up for the same cross.
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

    // The width of the focus ring in logical pixels.
    static constexpr int kFocusRingWidth = 2;

  private:
    // `palette` with its window colour steered so that Fusion's edge comes out as `edge`.
    // Fusion keys its cached pictures of buttons by the palette's cache key, which a modified
    // copy renews at every paint: that would add a picture (and its key) to the pixmap cache
    // per paint without end. The same steered palette is given out again, key and all, for the
    // same colours.
    const QPalette& steered(const QPalette& palette, const QColor& edge, int factor) const;

    struct Steered {
        QPalette source;
        QRgb edge;
        int factor;
        QPalette palette;
    };
    // The few palettes in use (light and dark, active and disabled windows, a widget's own);
    // the oldest goes first once it is full.
    mutable std::vector<Steered> steered_;
};
