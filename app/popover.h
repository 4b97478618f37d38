#pragma once

class QWidget;

// Shows `popup` (a top-level Qt::Popup window) as a popover on the left side of `anchor`,
// vertically centred on it, with its pointer drawn towards the anchor.
void showAsPopover(QWidget* popup, QWidget* anchor);
