#pragma once

class QApplication;

// The window manager's close of a window that a modal dialog blocks closes that window: Qt
// drops such a request, which leaves a program the user asked to close running behind a
// question. The dialogs in the way are dismissed first (as Escape would), then the window
// closes through its normal closing path. Only the X11 platform sends such requests; elsewhere
// this does nothing and returns false. Installs once per process, after `app` exists.
bool installCloseUnderDialog(QApplication& app);
