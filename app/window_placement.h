#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Where a window frame of `frame` size goes in `area` (a screen's available area): centred on
// each axis on which it fits; on an axis on which it does not, at the area's left or top edge,
// so that the title bar and the start of the content stay on the screen.
QPoint framePosition(const QSize& frame, const QRect& area);

// Places the top-level `window` by framePosition on the primary screen's available area now,
// and again whenever the window manager's frame around it changes size (the frame is not
// known when show() returns; it arrives with the first expose or later). A move by the user
// keeps the frame's size, so it is left alone.
void placeOnPrimaryScreen(QWidget* window);
