#pragma once

namespace quorvane {

// Where the window's side panel goes on a screen, in the screen's logical pixels. The window's
// own part keeps its size; the panel sits to its right inside the window while there is room
// for a useful width of it, and becomes a window of its own beside it otherwise.
struct ScreenRect {
    int x = 0, y = 0, width = 0, height = 0;
    int right() const { return x + width; }    // one past the last column
    int bottom() const { return y + height; }  // one past the last row
    bool operator==(const ScreenRect&) const = default;
};
// The window manager's frame around a window's content.
struct FrameMargins {
    int left = 0, top = 0, right = 0, bottom = 0;
};

struct PanelLayout {
    int width = 0;     // the panel's width inside the window, or of its own window's content
    int height = 0;    // the height of its own window's content
    int minWidth = 0;  // narrower than this inside the window, it gets a window of its own
};

struct PanelPlacement {
    bool ownWindow = false;
    // The window's content: its own part and, inside, the panel `panelWidth` wide to its right.
    ScreenRect window;
    int panelWidth = 0;
    // The panel's own window's content, when it has one.
    ScreenRect panel;
    bool operator==(const PanelPlacement&) const = default;
};

// Inside the window: the panel as wide as it may be up to its width, the window moved (never
// resized) as little as it must to keep its frame in `area`. Its own window: the main window as
// it is, the panel's window as large as the area allows up to the panel's size, right of the
// main window's frame where it fits, else at the area's right edge, level with the window's
// top as far as the area lets it be.
PanelPlacement placeSidePanel(const ScreenRect& area, const FrameMargins& frame,
                              const ScreenRect& window, const PanelLayout& panel);

}  // namespace quorvane
