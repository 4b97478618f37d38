#pragma once

#include <QColor>
#include <QPalette>

// WCAG 2 relative luminance of a colour's RGB (0 for black, 1 for white); alpha is ignored.
double relativeLuminance(const QColor& colour);

// WCAG 2 contrast ratio of two colours, from 1 (equal) to 21 (black on white), either order.
double contrastRatio(const QColor& a, const QColor& b);

// `wanted`, or the least change of it towards white or black (whichever gives more contrast)
// that reaches `ratio` against `background`.
QColor readableOn(const QColor& wanted, const QColor& background, double ratio = 4.5);

// `palette` with each text role moved as little as needed (readableOn) to reach 4.5:1 against
// the background it is drawn on, in every group, the disabled one too: WindowText on Window,
// Text and PlaceholderText on Base, ButtonText on Button, HighlightedText on Highlight,
// ToolTipText on ToolTipBase. Backgrounds stay as they are.
QPalette withReadableTexts(QPalette palette);

// The complete palette of our own for the light or the dark appearance: every role of the
// active, inactive and disabled groups. Text roles reach 4.5:1 against the backgrounds they
// are drawn on, and Mid, the edge colour of frames and indicators, 3:1 against Window and Base.
QPalette appearancePalette(bool dark);

// The LED colours that go with an appearance: the unlit fill, and the outline of the drawn
// shapes, which keeps 3:1 against that fill and against the window.
QColor unlitLedColour(bool dark);
QColor outlineColour(bool dark);

// The edge of frames, fields and indicators: the palette's Mid, else the first of its darker
// shades (Dark, Shadow), else Mid moved as far as needed, that keeps 3:1 against the window
// even where antialiasing lets it cover only `coverage` of a pixel (Fusion's own light shades
// fall short). A one-pixel line at scale 1.25 covers at most three quarters of a pixel where
// it falls between pixels; a round indicator's edge, also blended with the base inside, less.
constexpr double kLineEdgeCoverage = 0.7;
constexpr double kRoundEdgeCoverage = 0.6;
QColor frameEdgeColour(const QPalette& palette, double coverage = kLineEdgeCoverage);

// The keyboard focus ring: the palette's Highlight, moved as far as needed to keep 3:1 against
// the window and the button faces it is drawn on, plain or tinted as default buttons are.
QColor focusRingColour(const QPalette& palette);

// True when a palette shows light text on a darker window.
bool isDarkPalette(const QPalette& palette);
