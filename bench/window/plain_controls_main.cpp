// The plain-controls window as a program of its own, for start-up and press measured from
// outside the process (bench/x11): the application object and the window with the main
// window's 29 controls as plain Qt widgets, placed on the primary screen as the main window
// places itself, and nothing else.
#include <QApplication>

#include "plain_controls_window.h"
#include "window_placement.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    quorvane::bench::PlainControlsWindow window;
    placeOnPrimaryScreen(&window);
    window.show();
    return QApplication::exec();
}
