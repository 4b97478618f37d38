#include "window_panel_host.h"

#include "display_view.h"
#include "main_window.h"

WindowPanelHost::WindowPanelHost(Main& window) : PanelHost(&window), window_(window) {
    // The window numbers its displays from 1, the document from 0.
    connect(&window_, &Main::characterTyped, this,
            [this](std::int64_t display, const QString& text) {
                emit characterTyped(static_cast<int>(display - 1), text);
            });
}

void WindowPanelHost::showStatus(const QString& text) {
    window_.showStatus(text);
}

QWidget* WindowPanelHost::displayView(int display) const {
    return window_.displayView(display + 1);
}
