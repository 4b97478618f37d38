// Repainting only what changed, on the real X server with a window manager, at scale 1 and 2:
// the focus mark follows presses and arrow keys, leaves no trace where it was and goes when the
// focus leaves the display, while every pressed LED stays lit. And the window icon, which is
// read only after the first paint, still reaches the window manager.
#include "e2e_fixture.h"

#include <cmath>
#include <string>
#include <vector>

#include "control_table.h"
#include "led_geometry.h"

#ifndef QUORVANE_BIN
#error "QUORVANE_BIN must name the program under test"
#endif

namespace {

using namespace e2e;

constexpr uint32_t kLit = 0xFF0000;

struct Point {
    int x, y;
};

Point led(int i, int j) {
    const auto g = quorvane::board::matrixGeometry(i, j);
    return {g.x, g.y};
}

constexpr Point centreOf(std::string_view name) {
    const quorvane::controls::Control* row = quorvane::controls::find(name);
    return row != nullptr ? Point{row->geometry.centreX(), row->geometry.centreY()} : Point{-1, -1};
}
// A button takes the focus when clicked.
const Point kMtExport = centreOf("bMtExport");
constexpr Point kSegA{110, 50};
// Between the digits: the window's own colour.
constexpr Point kBackground{250, 200};

class Repaint : public E2ETest, public ::testing::WithParamInterface<int> {};
class Startup : public E2ETest {};

// One run of the program at the test's scale with its window found and activated.
class Program {
  public:
    Program(Session& s, int scale)
        : s_(s),
          scale_(scale),
          p_(s.start({QUORVANE_BIN}, "quorvane",
                     scale == 1 ? Env{} : Env{{"QT_SCALE_FACTOR", std::to_string(scale)}})) {
        auto found = s_.waitWindow(p_.pid(), "^Quorvane$", 30s);
        if (!found)
            throw std::runtime_error("the main window did not appear");
        window_ = *found;
        if (!waitUntil(
                [&] {
                    geometry_ = s_.geometry(window_);
                    return geometry_.width == 900 * scale_ && geometry_.height == 450 * scale_;
                },
                15s, 100ms))
            throw std::runtime_error("the main window did not get its size");
        s_.activate(window_);
    }

    void press(Point c) { s_.click(screenX(c.x), screenY(c.y)); }
    const std::string& window() const { return window_; }

    // Window content coordinates, in the window's own pixels.
    int screenX(int x) const { return geometry_.x + x * scale_; }
    int screenY(int y) const { return geometry_.y + y * scale_; }

    // Whether the corners of the mark's square around the LED at `c` show anything but the
    // window's colour: they lie outside the LED, where only the mark is drawn.
    static bool markAt(const Image& shot, const Program& app, Point c, uint32_t background) {
        for (const int dx : {-14, 10}) {
            for (int y = 0; y < 5 * app.scale_; ++y) {
                for (int x = 0; x < 5 * app.scale_; ++x) {
                    if (shot.pixel(app.screenX(c.x + dx) + x, app.screenY(c.y + dx) + y) !=
                        background) {
                        return true;
                    }
                }
            }
        }
        return false;
    }

    // Waits until one screenshot shows the mark around `marked` only (of `leds`), and every
    // LED of `lit` lit.
    ::testing::AssertionResult shows(const std::vector<Point>& leds, const Point* marked,
                                     const std::vector<Point>& lit) {
        std::string wrong;
        const bool ok = waitUntil(
            [&] {
                const Image shot = s_.screenshot();
                const uint32_t background =
                    shot.pixel(screenX(kBackground.x), screenY(kBackground.y));
                wrong.clear();
                for (const Point& c : leds) {
                    const bool expected = marked != nullptr && marked->x == c.x && marked->y == c.y;
                    if (markAt(shot, *this, c, background) != expected)
                        wrong += " (" + std::to_string(c.x) + "," + std::to_string(c.y) + ") " +
                                 (expected ? "lacks the mark;" : "shows a mark;");
                }
                for (const Point& c : lit)
                    if (shot.pixel(screenX(c.x), screenY(c.y)) != kLit)
                        wrong += " (" + std::to_string(c.x) + "," + std::to_string(c.y) +
                                 ") is not lit;";
                return wrong.empty();
            },
            5s, 100ms);
        if (ok)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << wrong;
    }

    std::optional<int> close() {
        s_.requestClose(window_);
        return p_.waitExit(15s);
    }

  private:
    Session& s_;
    int scale_;
    Process& p_;
    std::string window_;
    Geometry geometry_;
};

}  // namespace

TEST_P(Repaint, TheFocusMarkFollowsThePressesAndKeysAndLeavesNoTrace) {
    const int scale = GetParam();
    Session& s = newSession({false, std::nullopt, scale == 1 ? "1280x800x24" : "2560x1600x24"});
    Program app(s, scale);
    const std::vector<Point> watched = {led(2, 2), led(3, 2), led(4, 2), led(5, 5)};

    EXPECT_TRUE(app.shows(watched, nullptr, {})) << "no mark before the displays have the focus";
    app.press(led(2, 2));
    EXPECT_TRUE(app.shows(watched, &watched[0], {led(2, 2)}));
    app.press(led(3, 2));
    EXPECT_TRUE(app.shows(watched, &watched[1], {led(2, 2), led(3, 2)}));
    s.key("Right");
    EXPECT_TRUE(app.shows(watched, &watched[2], {led(2, 2), led(3, 2)}));
    s.key("space");
    EXPECT_TRUE(app.shows(watched, &watched[2], {led(2, 2), led(3, 2), led(4, 2)}));

    // Another display takes the focus, and with it the mark.
    app.press(kSegA);
    EXPECT_TRUE(app.shows(watched, nullptr, {led(2, 2), led(3, 2), led(4, 2), kSegA}));
    app.press(led(5, 5));
    EXPECT_TRUE(app.shows(watched, &watched[3], {led(5, 5)}));
    // A button takes it from the displays.
    app.press(kMtExport);
    EXPECT_TRUE(app.shows(watched, nullptr, {led(2, 2), led(3, 2), led(4, 2), led(5, 5)}));

    const auto status = app.close();
    ASSERT_TRUE(status.has_value()) << "the program did not end";
}

TEST_F(Startup, TheWindowIconArrivesAfterTheFirstPaint) {
    Session& s = newSession({false, std::nullopt, "1280x800x24"});
    Program app(s, 1);
    std::string icon;
    EXPECT_TRUE(waitUntil(
        [&] {
            icon = s.check({"xprop", "-id", app.window(), "_NET_WM_ICON"});
            return icon.find("48 x 48") != std::string::npos;
        },
        5s, 100ms))
        << icon.substr(0, 200);
    const auto status = app.close();
    ASSERT_TRUE(status.has_value()) << "the program did not end";
}

INSTANTIATE_TEST_SUITE_P(Scales, Repaint, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "scale" + std::to_string(info.param);
                         });
