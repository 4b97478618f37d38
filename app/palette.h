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

// The complete palette of our own for the light or the dark appearance: every role of the
// active, inactive and disabled groups. Text roles reach 4.5:1 against the backgrounds they
// are drawn on, and Mid, the edge colour of frames and indicators, 3:1 against Window and Base.
QPalette appearancePalette(bool dark);

// The LED colours that go with an appearance: the unlit fill, and the outline of the drawn
// shapes, which keeps 3:1 against that fill and against the window.
QColor unlitLedColour(bool dark);
QColor outlineColour(bool dark);

// The edge of a frame we draw ourselves: the palette's Mid, moved as far as needed to keep
// 3:1 against its Window (Fusion's own light Mid is fainter than that).
QColor frameEdgeColour(const QPalette& palette);

// True when a palette shows light text on a darker window.
bool isDarkPalette(const QPalette& palette);
