#pragma once

class QPoint;
class QRect;
class QSize;
class QWidget;

// Shows `popup` (a top-level Qt::Popup window) as a popover on the left side of `anchor`,
// vertically centred on it, with its pointer drawn towards the anchor.
void showAsPopover(QWidget* popup, QWidget* anchor);

// Where showAsPopover puts a popup of `size` for an anchor at `anchor` (global coordinates):
// left of the anchor with room for the pointer, vertically centred on it, then moved as
// little as needed to stay inside `screen` (the available area of the anchor's screen).
QPoint popoverPosition(const QSize& size, const QRect& anchor, const QRect& screen);

// The length of the pointer between the popup's right edge and the anchor, in pixels.
int popoverPointerLength();
