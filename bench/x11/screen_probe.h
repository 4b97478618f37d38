#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorvane::bench {

// A measurement that could not be taken: no window, no change, a program that ended.
class MeasurementFailed : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct Area {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
    bool operator==(const Area&) const = default;
};

// A window that a client made directly below the root (no window manager reparents them),
// as the server's structure events describe it.
struct TopLevel {
    xcb_window_t id = XCB_NONE;
    Area geometry;  // root coordinates, without the border
    bool overrideRedirect = false;
    bool mapped = false;
};

// One connection to an X server that watches the root's children come and go, reads pixels
// from the screen and sends input through XTEST. It paints the root in a colour of its own so
// that a window nobody has drawn into yet (a Qt window has no server-side background) still
// shows that colour.
class ScreenProbe {
  public:
    // `display` as ":N"; `cookie` the MIT-MAGIC-COOKIE-1 bytes the server was given.
    ScreenProbe(const std::string& display, const std::vector<std::uint8_t>& cookie);
    ~ScreenProbe();
    ScreenProbe(const ScreenProbe&) = delete;
    ScreenProbe& operator=(const ScreenProbe&) = delete;

    static constexpr std::uint32_t kRootColour = 0x20C060;

    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }

    // Reads the structure events that arrived; mapped() then tells the current state.
    void update();
    // The mapped top-level windows that are not popups, in the order they were made.
    std::vector<TopLevel> mapped() const;
    // Forgets the windows seen so far (between runs; the server keeps no windows of a program
    // that has ended).
    void forgetWindows() { windows_.clear(); }

    // The pixels of each area as the screen shows them (0xRRGGBB), one request per area and one
    // wait for all of them; areas are clipped to the screen first.
    std::vector<std::uint32_t> pixels(const std::vector<Area>& areas);
    // True when any pixel of the areas differs from the root's colour.
    bool anyPainted(const std::vector<Area>& areas);

    // XTEST: the pointer to a point of the screen, the first button down and up.
    void movePointer(int x, int y);
    void pressButton();
    void releaseButton();

  private:
    void fakeInput(std::uint8_t type, std::uint8_t detail, int x, int y);
    TopLevel& window(xcb_window_t id);

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = XCB_NONE;
    int width_ = 0, height_ = 0;
    std::vector<TopLevel> windows_;
};

}  // namespace quorvane::bench
