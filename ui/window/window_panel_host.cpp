#include "window_panel_host.h"

#include <QApplication>

#include "display_view.h"
#include "main_window.h"

WindowPanelHost::WindowPanelHost(Main& window) : PanelHost(&window), window_(window) {
    // The window numbers its displays from 1, the document from 0.
    connect(&window_, &Main::characterTyped, this,
            [this](std::int64_t display, const QString& text) {
                emit characterTyped(static_cast<int>(display - 1), text);
            });
    // Followed from the start, so that a panel built later knows it too.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        for (int display = 0; display < 3; ++display) {
            if (now != nullptr && displayView(display) == now) {
                lastFocused_ = display;
            }
        }
    });
}

void WindowPanelHost::showStatus(const QString& text) {
    window_.showStatus(text);
}

QWidget* WindowPanelHost::displayView(int display) const {
    return window_.displayView(display + 1);
}
