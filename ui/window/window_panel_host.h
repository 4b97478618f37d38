#pragma once

#include "panel_host.h"

class Main;

// The main window as its side panels see it: its status line, its display views and the
// characters typed on them.
class WindowPanelHost : public PanelHost {
    Q_OBJECT

  public:
    // A child of `window`, which it serves while both live.
    explicit WindowPanelHost(Main& window);

    void showStatus(const QString& text) override;
    QWidget* displayView(int display) const override;
    std::optional<int> lastFocusedDisplay() const override { return lastFocused_; }

  private:
    Main& window_;
    std::optional<int> lastFocused_;
};
