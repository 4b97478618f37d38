/*
 * Picks between the two layouts by what the area has left once the frame and the window are taken
 * off, then clamps whole frames and not contents: a content position is shifted out by the frame's
 * margin, passed through keptIn and shifted back.
 */
#include "panel_placement.h"

#include <algorithm>

namespace quorvane {

namespace {

// The start of a length `length` on an axis from `from`, moved as little as it must to lie in
// [start, end); at `start` when it is longer than that.
int keptIn(int from, int length, int start, int end) {
    // The max is applied last, so a length too big for the range overhangs the end and not the
    // start: 50 with length 120 in [0, 100) gives min(50, -20) and then 0.
    return std::max(start, std::min(from, end - length));
}

}  // namespace

PanelPlacement placeSidePanel(const ScreenRect& area, const FrameMargins& frame,
                              const ScreenRect& window, const PanelLayout& panel) {
    const int frameWidth = frame.left + frame.right;
    const int frameHeight = frame.top + frame.bottom;
    const int room = area.width - frameWidth - window.width;
    const bool fitsHeight = window.height + frameHeight <= area.height;
    PanelPlacement placed;
    if (fitsHeight && room >= panel.minWidth) {
        placed.panelWidth = std::min(panel.width, room);
        const int width = window.width + placed.panelWidth;
        placed.window = {
            keptIn(window.x - frame.left, width + frameWidth, area.x, area.right()) + frame.left,
            keptIn(window.y - frame.top, window.height + frameHeight, area.y, area.bottom()) +
                frame.top,
            width, window.height};
        return placed;
    }
    placed.ownWindow = true;
    placed.window = window;
    const int width = std::max(1, std::min(panel.width, area.width - frameWidth));
    const int height = std::max(1, std::min(panel.height, area.height - frameHeight));
    // Two borders lie between the contents: the main window's right one and the panel window's
    // left one.
    int x = window.right() + frame.right + frame.left;
    if (x + width + frame.right > area.right()) {
        x = area.right() - frame.right - width;
    }
    placed.panel = {
        std::max(area.x + frame.left, x),
        keptIn(window.y - frame.top, height + frameHeight, area.y, area.bottom()) + frame.top,
        width, height};
    return placed;
}

}  // namespace quorvane
