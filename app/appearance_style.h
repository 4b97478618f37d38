#pragma once

#include <QPalette>
#include <QProxyStyle>

#include <deque>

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
    // What the style draws with for one palette in one of its colour groups, worked out once
    // rather than at every paint: the edge of plain frames, the focus ring, and the palette with
    // its window colour steered so that Fusion's edge of line edits and plain push buttons
    // (and, in another, of radio indicators) comes out in frameEdgeColour(). Fusion keys its
    // cached pictures of buttons by the palette's cache key, which a modified copy renews: made
    // anew at every paint, it would add a picture (and its key) to the pixmap cache per paint
    // without end. The same steered palette is given out again, key and all, for the same
    // colours.
    struct Edges {
        qint64 key;
        QPalette::ColorGroup group;
        QPalette source;
        QColor frame;
        QColor ring;
        QPalette lineSteered;
        QPalette roundSteered;
    };
    const Edges& edgesFor(const QPalette& palette) const;

    // The few palettes in use (light and dark, active and disabled windows, a widget's own),
    // newest last; the oldest goes first once it is full. A deque, so that what edgesFor()
    // returned stays where it is while more come in.
    mutable std::deque<Edges> edges_;
};
