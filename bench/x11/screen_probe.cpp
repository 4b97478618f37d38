/*
 * Talks to an X server over XCB to tell when windows show and what is on the screen, and to play
 * pointer input into it. The constructor connects, checks the pixel layout, asks for events about
 * the root's children and fills the root with kRootColour, which anyPainted later takes as the
 * sign of an unpainted pixel. update() drains the queued events into windows_, and mapped()
 * answers from that list alone, so it is as fresh as the last update(). pixels() asks the server
 * directly. Failures are thrown as MeasurementFailed.
 */
#include "screen_probe.h"

#include <xcb/xtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace quorvane::bench {
namespace {

// XCB allocates replies and events with malloc and leaves them to the caller, so they must go back
// through free, not delete.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

// On a 1920 x 1080 screen, {-10, 5, 100, 50} becomes {0, 5, 90, 50}. An area wholly outside gets a
// zero or negative size: x 2000 with width 100 gives 1920 - 2000 = -80, so the result must be
// tested before it is used as a size.
Area clipped(const Area& area, int width, int height) {
    const int left = std::max(area.x, 0);
    const int top = std::max(area.y, 0);
    const int right = std::min(area.x + area.width, width);
    const int bottom = std::min(area.y + area.height, height);
    return {left, top, right - left, bottom - top};
}

// The screen's pixels are read as 32-bit words in the client's byte order; anything else
// (another depth, a big-endian server) would need a conversion this probe does not have.
void checkPixelFormat(const xcb_setup_t* setup, const xcb_screen_t* screen) {
    if (screen->root_depth != 24 || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) {
        throw MeasurementFailed("the X screen is not 24 bits deep in LSB-first order");
    }
    // Depth counts only the significant bits; a server may still pack such pixels into 24 bits,
    // which would break the word-by-word reading in pixels().
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem > 0; xcb_format_next(&it)) {
        if (it.data->depth == 24 && it.data->bits_per_pixel != 32) {
            throw MeasurementFailed("the X screen's 24-bit pixels are not 32 bits wide");
        }
    }
}

}  // namespace

ScreenProbe::ScreenProbe(const std::string& display, const std::vector<std::uint8_t>& cookie) {
    static char kCookieName[] = "MIT-MAGIC-COOKIE-1";
    xcb_auth_info_t auth{};
    auth.namelen = static_cast<int>(std::strlen(kCookieName));
    auth.name = kCookieName;
    // The auth structure takes a non-const pointer, hence a copy, which has to live until the
    // connect call returns.
    std::vector<std::uint8_t> data = cookie;
    auth.datalen = static_cast<int>(data.size());
    auth.data = reinterpret_cast<char*>(data.data());
    int screenNumber = 0;
    connection_ = xcb_connect_to_display_with_auth_info(display.c_str(), &auth, &screenNumber);
    // XCB returns a connection object even when connecting fails, and it still has to be released.
    if (xcb_connection_has_error(connection_) != 0) {
        xcb_disconnect(connection_);
        throw MeasurementFailed("could not connect to the X server " + display);
    }
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    // The number comes from the display string: ":0.1" gives 1, so the iterator moves one screen
    // on.
    for (int k = 0; k < screenNumber && screens.rem > 0; ++k) {
        xcb_screen_next(&screens);
    }
    const xcb_screen_t* screen = screens.data;
    root_ = screen->root;
    width_ = screen->width_in_pixels;
    height_ = screen->height_in_pixels;
    // The destructor does not run for an object whose constructor throws, so the connection is
    // closed here before the exception goes on.
    try {
        checkPixelFormat(setup, screen);
        const Reply<xcb_test_get_version_reply_t> version(xcb_test_get_version_reply(
            connection_, xcb_test_get_version(connection_, 2, 2), nullptr));
        if (!version) {
            throw MeasurementFailed("the X server has no XTEST extension");
        }
        // Structure events of the root's children: windows made, mapped, moved, gone.
        const std::uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        const std::uint32_t colour = kRootColour;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &events);
        xcb_change_window_attributes(connection_, root_, XCB_CW_BACK_PIXEL, &colour);
        // A new background pixel does not repaint what is already shown; the clear does, and zero
        // width and height reach to the window's far edges.
        xcb_clear_area(connection_, 0, root_, 0, 0, 0, 0);
        // Requests are handled in order, so the reply to this small query shows that the ones
        // before it have been processed.
        const Reply<xcb_get_input_focus_reply_t> sync(
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
        if (!sync) {
            throw MeasurementFailed("the X server did not answer");
        }
    } catch (...) {
        xcb_disconnect(connection_);
        throw;
    }
}

ScreenProbe::~ScreenProbe() {
    xcb_disconnect(connection_);
}

// Finds the entry for the id or appends an unmapped one with empty geometry. Callers use the
// reference at once, before windows_ changes again.
TopLevel& ScreenProbe::window(xcb_window_t id) {
    for (TopLevel& each : windows_) {
        if (each.id == id) {
            return each;
        }
    }
    return windows_.emplace_back(TopLevel{id, {}, false, false});
}

void ScreenProbe::update() {
    // Polling never blocks; it returns null both when the queue is empty and when the connection
    // has broken, which is why the error is checked after the loop.
    while (xcb_generic_event_t* raw = xcb_poll_for_event(connection_)) {
        const Reply<xcb_generic_event_t> event(raw);
        // Guards window(), which would otherwise add an entry for a window whose creation was not
        // seen.
        auto known = [this](xcb_window_t id) {
            return std::any_of(windows_.begin(), windows_.end(),
                               [id](const TopLevel& each) { return each.id == id; });
        };
        // The top bit only marks events sent by another client: 0x96 masked is 0x16, an ordinary
        // configure notification.
        switch (event->response_type & 0x7F) {
            case 0: {
                // An error of a request without a reply (input, attributes): nothing after it
                // can be trusted.
                const auto* error = reinterpret_cast<const xcb_generic_error_t*>(raw);
                throw MeasurementFailed("the X server reported error " +
                                        std::to_string(error->error_code) + " for request " +
                                        std::to_string(error->major_code));
            }
            case XCB_CREATE_NOTIFY: {
                const auto* made = reinterpret_cast<const xcb_create_notify_event_t*>(raw);
                if (made->parent == root_) {
                    TopLevel& top = window(made->window);
                    // X reports the outer corner but a size without the border, so the border is
                    // added: x 10 with border 2 starts at 12.
                    top.geometry = {made->x + made->border_width, made->y + made->border_width,
                                    made->width, made->height};
                    top.overrideRedirect = made->override_redirect != 0;
                }
                break;
            }
            case XCB_CONFIGURE_NOTIFY: {
                const auto* moved = reinterpret_cast<const xcb_configure_notify_event_t*>(raw);
                if (moved->event == root_ && known(moved->window)) {
                    TopLevel& top = window(moved->window);
                    top.geometry = {moved->x + moved->border_width, moved->y + moved->border_width,
                                    moved->width, moved->height};
                    top.overrideRedirect = moved->override_redirect != 0;
                }
                break;
            }
            case XCB_MAP_NOTIFY: {
                const auto* shown = reinterpret_cast<const xcb_map_notify_event_t*>(raw);
                if (shown->event == root_ && known(shown->window)) {
                    window(shown->window).mapped = true;
                }
                break;
            }
            case XCB_UNMAP_NOTIFY: {
                const auto* hidden = reinterpret_cast<const xcb_unmap_notify_event_t*>(raw);
                if (hidden->event == root_ && known(hidden->window)) {
                    window(hidden->window).mapped = false;
                }
                break;
            }
            case XCB_DESTROY_NOTIFY: {
                const auto* gone = reinterpret_cast<const xcb_destroy_notify_event_t*>(raw);
                std::erase_if(windows_,
                              [gone](const TopLevel& each) { return each.id == gone->window; });
                break;
            }
            default:
                break;
        }
    }
    if (xcb_connection_has_error(connection_) != 0) {
        throw MeasurementFailed("the connection to the X server broke");
    }
}

// Override-redirect windows, typically menus and tooltips, are left out.
std::vector<TopLevel> ScreenProbe::mapped() const {
    std::vector<TopLevel> shown;
    for (const TopLevel& each : windows_) {
        if (each.mapped && !each.overrideRedirect) {
            shown.push_back(each);
        }
    }
    return shown;
}

// Sends every request before reading the first reply, so several areas cost about one round trip.
// The pixels come back joined in the order of the areas, with nothing for those off the screen.
std::vector<std::uint32_t> ScreenProbe::pixels(const std::vector<Area>& areas) {
    std::vector<Area> onScreen;
    std::vector<xcb_get_image_cookie_t> cookies;
    for (const Area& area : areas) {
        const Area visible = clipped(area, width_, height_);
        if (!visible.empty()) {
            onScreen.push_back(visible);
            cookies.push_back(xcb_get_image(
                connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, static_cast<std::int16_t>(visible.x),
                static_cast<std::int16_t>(visible.y), static_cast<std::uint16_t>(visible.width),
                static_cast<std::uint16_t>(visible.height), ~0U));
        }
    }
    std::vector<std::uint32_t> result;
    bool failed = false;
    for (std::size_t k = 0; k < cookies.size(); ++k) {
        const Reply<xcb_get_image_reply_t> image(
            xcb_get_image_reply(connection_, cookies[k], nullptr));
        // For 90 x 50 this is 4500 pixels, so at least 18000 bytes must have arrived.
        const std::size_t count = static_cast<std::size_t>(onScreen[k].width) *
                                  static_cast<std::size_t>(onScreen[k].height);
        if (!image || static_cast<std::size_t>(xcb_get_image_data_length(image.get())) <
                          count * sizeof(std::uint32_t)) {
            failed = true;  // every reply is still read, so that none is left waiting
            continue;
        }
        const std::uint8_t* data = xcb_get_image_data(image.get());
        for (std::size_t p = 0; p < count; ++p) {
            std::uint32_t word = 0;
            // Copying avoids any alignment demand on the reply's bytes; the mask then drops the
            // unused top byte, so 0xFF102030 compares as 0x102030.
            std::memcpy(&word, data + p * sizeof word, sizeof word);
            result.push_back(word & 0xFFFFFFU);
        }
    }
    if (failed) {
        throw MeasurementFailed("the X server refused to give the screen's pixels");
    }
    return result;
}

// False when no area touches the screen; a pixel painted in exactly kRootColour does not count.
bool ScreenProbe::anyPainted(const std::vector<Area>& areas) {
    const std::vector<std::uint32_t> seen = pixels(areas);
    return std::any_of(seen.begin(), seen.end(),
                       [](std::uint32_t pixel) { return pixel != kRootColour; });
}

// The request has no reply, so it is flushed at once rather than left in the output buffer; an
// error comes up in a later update().
void ScreenProbe::fakeInput(std::uint8_t type, std::uint8_t detail, int x, int y) {
    xcb_test_fake_input(connection_, type, detail, XCB_CURRENT_TIME, root_,
                        static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 0);
    xcb_flush(connection_);
}

void ScreenProbe::movePointer(int x, int y) {
    // For motion, detail 0 means that the coordinates are absolute.
    fakeInput(XCB_MOTION_NOTIFY, 0, x, y);
}

void ScreenProbe::pressButton() {
    // Button events ignore the coordinates and land where the pointer is, so movePointer comes
    // first.
    fakeInput(XCB_BUTTON_PRESS, 1, 0, 0);
}

void ScreenProbe::releaseButton() {
    fakeInput(XCB_BUTTON_RELEASE, 1, 0, 0);
}

}  // namespace quorvane::bench
