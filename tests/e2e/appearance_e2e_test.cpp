// The look of the real program on the X server: contrast of its texts and edges measured from
// screenshots in the light and the dark appearance and at several scale factors, a change of
// the portal's colour scheme while it runs, where the window lands on the screen, and presses
// that close the About popover.
#include "quorvane_app.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <thread>
#include <tuple>

namespace {

using namespace e2e;
using namespace e2e::app;
namespace fs = std::filesystem;
namespace table = quorvane::controls;

// A rectangle in content (logical) coordinates of a window.
struct Box {
    double x, y, width, height;
};

Box control(const char* name) {
    const table::Rect g = table::find(name)->geometry;
    return {double(g.x), double(g.y), double(g.width), double(g.height)};
}

Box inset(Box b, double by) {
    return {b.x + by, b.y + by, b.width - 2 * by, b.height - 2 * by};
}

// The top-left matrix LED's centre and the radius of its drawn outline (20 px across, a 2.5 px
// border centred on the edge).
constexpr double kLedX = 550, kLedY = 50, kLedOuter = 11.25;

double channel(uint32_t v) {
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double luminance(uint32_t rgb) {
    return 0.2126 * channel(rgb >> 16 & 0xFF) + 0.7152 * channel(rgb >> 8 & 0xFF) +
           0.0722 * channel(rgb & 0xFF);
}
// WCAG 2 contrast ratio.
double contrast(uint32_t a, uint32_t b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct Measure {
    double ratio = 0;
    uint32_t ink = 0, background = 0;
};

std::string describe(const Measure& m) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.2f:1 (%s on %s)", m.ratio, hexColour(m.ink).c_str(),
                  hexColour(m.background).c_str());
    return buf;
}

// One window's pixels in a screenshot, addressed in the window's content coordinates.
class View {
  public:
    View(Image image, Geometry window, double scale)
        : image_(std::move(image)), window_(window), scale_(scale) {}

    int deviceX(double x) const { return window_.x + int(std::floor(x * scale_)); }
    int deviceY(double y) const { return window_.y + int(std::floor(y * scale_)); }
    // The colour at the centre of a content pixel.
    uint32_t at(double x, double y) const {
        return image_.pixel(deviceX(x + 0.5), deviceY(y + 0.5));
    }

    // The text in a box against its background: the most frequent colour of the box is the
    // background, the pixel farthest from it in contrast is the ink.
    Measure text(Box b) const {
        std::map<uint32_t, int> counts;
        forEach(b, [&](uint32_t c) { ++counts[c]; });
        Measure m;
        m.background = std::max_element(counts.begin(), counts.end(), [](auto& l, auto& r) {
                           return l.second < r.second;
                       })->first;
        for (const auto& [c, n] : counts)
            if (contrast(c, m.background) > m.ratio) {
                m.ratio = contrast(c, m.background);
                m.ink = c;
            }
        return m;
    }

    // An edge crossed by the row or column of device pixels from content pixel (x0, y0), on
    // the background, to content pixel (x1, y1), both included: the colour at the start is the
    // background, the pixel farthest from it is the edge.
    Measure edge(double x0, double y0, double x1, double y1) const {
        Measure m;
        m.background = at(x0, y0);
        const int ax = deviceX(x0 + 0.5), ay = deviceY(y0 + 0.5);
        const int bx = x1 < x0 ? deviceX(x1) : deviceX(x1 + 1) - 1;
        const int by = y1 < y0 ? deviceY(y1) : deviceY(y1 + 1) - 1;
        const int steps = std::max(std::abs(bx - ax), std::abs(by - ay));
        for (int k = 0; k <= steps; ++k) {
            const int px = ax == bx ? ax : ax + (bx > ax ? k : -k);
            const int py = ay == by ? ay : ay + (by > ay ? k : -k);
            const uint32_t c = image_.pixel(px, py);
            if (contrast(c, m.background) > m.ratio) {
                m.ratio = contrast(c, m.background);
                m.ink = c;
            }
        }
        return m;
    }

    // The device pixels of ink (3:1 or more against the box's background) nearest each edge
    // of the box, as gaps to that edge: left, top, right, bottom. -1 when there is no ink.
    std::array<int, 4> inkGaps(Box b) const {
        const uint32_t background = text(b).background;
        const int x0 = deviceX(b.x), y0 = deviceY(b.y);
        const int x1 = deviceX(b.x + b.width) - 1, y1 = deviceY(b.y + b.height) - 1;
        int left = x1 + 1, top = y1 + 1, right = x0 - 1, bottom = y0 - 1;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (contrast(image_.pixel(x, y), background) >= 3.0) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        if (right < left)
            return {-1, -1, -1, -1};
        return {left - x0, top - y0, x1 - right, y1 - bottom};
    }

  private:
    template <typename F>
    void forEach(Box b, F f) const {
        for (int y = deviceY(b.y); y < deviceY(b.y + b.height); ++y)
            for (int x = deviceX(b.x); x < deviceX(b.x + b.width); ++x)
                f(image_.pixel(x, y));
    }

    Image image_;
    Geometry window_;
    double scale_;
};

// Options for a session without the accessibility bus, whose portal reports this colour
// scheme (1 dark, 2 light).
SessionOptions withoutBus(int colorScheme) {
    SessionOptions options;
    options.accessibility = false;
    options.colorScheme = colorScheme;
    return options;
}

std::string scaleText(double scale) {
    std::ostringstream out;
    out << scale;
    return out.str();
}

// One run of the program at a scale factor, with its main window found and painted.
class Program {
  public:
    Program(Session& s, double scale, uint32_t unlit)
        : s_(s),
          scale_(scale),
          p_(s.start({QUORVANE_BIN}, "quorvane-" + std::to_string(++runs_),
                     scale == 1.0 ? Env{} : Env{{"QT_SCALE_FACTOR", scaleText(scale)}})) {
        const int width = int(std::lround(table::kWindowWidth * scale));
        const int height = int(std::lround(table::kWindowHeight * scale));
        window_ = waitMainWindow(s_, p_);
        if (!waitUntil(
                [&] {
                    geometry_ = s_.geometry(window_);
                    return geometry_.width == width && geometry_.height == height &&
                           view().at(kLedX, kLedY) == unlit;
                },
                15s, 100ms))
            throw std::runtime_error("the main window is not " + std::to_string(width) + "x" +
                                     std::to_string(height) + " with unlit LEDs of " +
                                     hexColour(unlit));
    }

    const std::string& window() const { return window_; }
    const Geometry& geometry() const { return geometry_; }
    Process& process() { return p_; }
    double scale() const { return scale_; }

    View view() { return View(s_.screenshot(), geometry_, scale_); }
    View viewOf(const std::string& window) {
        return View(s_.screenshot(), s_.geometry(window), scale_);
    }
    void press(double x, double y) {
        s_.click(geometry_.x + int(std::floor((x + 0.5) * scale_)),
                 geometry_.y + int(std::floor((y + 0.5) * scale_)));
    }
    void press(Box b) { press(b.x + b.width / 2, b.y + b.height / 2); }

    ::testing::AssertionResult shows(double x, double y, uint32_t colour) {
        uint32_t last = 0;
        if (waitUntil([&] { return (last = view().at(x, y)) == colour; }, 5s, 100ms))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "pixel at content (" << x << "," << y << ") is " << hexColour(last)
               << ", expected " << hexColour(colour);
    }

    // The visible About windows of the program.
    std::vector<std::string> aboutWindows() {
        std::vector<std::string> out;
        for (const auto& w : s_.visibleWindows(p_.pid()))
            if (w != window_ && s_.windowName(w) == "About Quorvane")
                out.push_back(w);
        return out;
    }
    // Waits for exactly one About window other than `besides` and returns it.
    std::optional<std::string> waitAbout(const std::string& besides = "") {
        std::optional<std::string> found;
        waitUntil(
            [&] {
                auto shown = aboutWindows();
                found.reset();
                if (shown.size() == 1 && shown.front() != besides)
                    found = shown.front();
                return found.has_value();
            },
            10s);
        if (found)  // mapped is not yet painted: the icon's red shows the content is there
            waitUntil([&] { return (viewOf(*found).at(52, 44) >> 16) > 0xC0; }, 5s);
        return found;
    }

  private:
    static inline int runs_ = 0;
    Session& s_;
    double scale_;
    Process& p_;
    std::string window_;
    Geometry geometry_;
};

struct Threshold {
    const char* what;
    Measure measure;
    double minimum;
    const char* unasserted = nullptr;  // why the figure is only reported
};

::testing::AssertionResult meets(const Threshold& t) {
    if (t.unasserted != nullptr) {
        std::printf("[contrast] %-40s %s (not asserted: %s)\n", t.what, describe(t.measure).c_str(),
                    t.unasserted);
        return ::testing::AssertionSuccess();
    }
    std::printf("[contrast] %-40s %s\n", t.what, describe(t.measure).c_str());
    if (t.measure.ratio + 1e-9 >= t.minimum)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << t.what << ": " << describe(t.measure) << ", below " << t.minimum << ":1";
}

void save(Session& s, const std::string& window, const std::string& name) {
    fs::create_directories(E2E_OUTPUT_DIR);
    s.saveWindowPng(window, std::string(E2E_OUTPUT_DIR) + "/" + name);
}

struct LookCase {
    bool dark;
    double scale;
    const char* screen;
};

void PrintTo(const LookCase& c, std::ostream* out) {
    *out << (c.dark ? "dark" : "light") << " at " << c.scale << " on " << c.screen;
}

std::string lookName(const LookCase& c) {
    std::string scale = scaleText(c.scale);
    std::replace(scale.begin(), scale.end(), '.', '_');
    return std::string(c.dark ? "Dark" : "Light") + "AtScale" + scale;
}

class Look : public E2ETest, public ::testing::WithParamInterface<LookCase> {};

// Every text 4.5:1 against its background and every edge 3:1 against what surrounds it, in
// both appearances and at every scale, measured from the screen; nothing clipped.
TEST_P(Look, TextsAndEdgesAreReadableAndNothingIsClipped) {
    const LookCase c = GetParam();
    SessionOptions options = withoutBus(c.dark ? 1 : 2);
    options.screen = c.screen;
    Session& s = newSession(options);
    const uint32_t unlit = c.dark ? kUnlitDark : kUnlitLight;
    Program app(s, c.scale, unlit);
    View v = app.view();

    const Box mt = control("mtOUt");
    const Box opener = {255, 394, 56, 25};  // "Code", a button that is not a default one
    const std::vector<Threshold> main = {
        {"\"Format:\" label", v.text(control("lOutputRG")), 4.5},
        {"status text", v.text(control("lStatus")), 4.5},
        {"version label", v.text(control("lProgInfo")), 4.5},
        {"notation buttons", v.text(control("rgOutput")), 4.5},
        {"digit 1 field text on its base", v.text(inset(control("d1Out"), 3)), 4.5},
        {"matrix field text on its base", v.text(inset(control("mtOUt"), 3)), 4.5},
        {"button caption on its face", v.text(inset(control("bD1Export"), 3)), 4.5},
        {"button edge on the window",
         v.edge(control("bD1Export").x - 3, 356, control("bD1Export").x + 1, 356), 3.0},
        // At 1.25 this one starts half-way into a device pixel.
        {"button edge at a half pixel",
         v.edge(control("bMtImport").x - 3, 356, control("bMtImport").x + 1, 356), 3.0},
        {"plain button edge on the window", v.edge(opener.x - 3, 406, opener.x + 1, 406), 3.0},
        {"field edge on the window",
         v.edge(control("d1Out").x - 3, 356, control("d1Out").x + 1, 356), 3.0},
        {"matrix field left edge on the window", v.edge(mt.x - 3, 364, mt.x + 1, 364), 3.0},
        {"matrix field top edge on the window", v.edge(700, mt.y - 3, 700, mt.y + 1), 3.0},
        {"matrix field right edge on the window",
         v.edge(mt.x + mt.width + 2, 364, mt.x + mt.width - 2, 364), 3.0},
        {"notation indicator edge on the window",
         v.edge(control("rgOutput").x - 1, 406, control("rgOutput").x + 3, 406), 3.0},
        {"status bar edge on the window", v.edge(300, 420, 300, 425.5), 3.0},
        {"LED outline on the unlit fill", v.edge(kLedX, kLedY, kLedX + kLedOuter + 3, kLedY), 3.0},
        {"LED outline on the window", v.edge(kLedX + kLedOuter + 3, kLedY, kLedX, kLedY), 3.0},
    };
    for (const Threshold& t : main) {
        EXPECT_TRUE(meets(t));
    }
    EXPECT_EQ(v.at(250, 200), v.text(control("lOutputRG")).background)
        << "the label's background is the window's";
    if (c.dark) {
        EXPECT_LT(luminance(v.at(250, 200)), 0.05)
            << "a dark window: " << hexColour(v.at(250, 200));
    }

    // Clipped text touches the box that cuts it: the side its alignment leaves open and the
    // top and bottom keep a gap.
    struct Fit {
        const char* name;
        Box box;
        bool left, right;  // the sides that must keep a gap
    };
    const Fit fits[] = {
        {"lStatus", control("lStatus"), false, true},
        {"lProgInfo", control("lProgInfo"), true, false},
        {"lOutputRG", control("lOutputRG"), false, true},
        {"d2Out", inset(control("d2Out"), 2), true, true},
        {"mtOUt", inset(control("mtOUt"), 2), true, true},
    };
    for (const Fit& f : fits) {
        const auto gaps = v.inkGaps(f.box);
        SCOPED_TRACE(f.name);
        ASSERT_GE(gaps[0], 0) << "no text drawn";
        if (f.left) {
            EXPECT_GT(gaps[0], 0) << "text cut at the left";
        }
        if (f.right) {
            EXPECT_GT(gaps[2], 0) << "text cut at the right";
        }
        EXPECT_GT(gaps[1], 0) << "text cut at the top";
        EXPECT_GT(gaps[3], 0) << "text cut at the bottom";
    }
    save(s, app.window(), "look-" + lookName(c) + ".png");

    // The About box in the same appearance.
    app.press(control("lProgInfo"));
    auto about = app.waitAbout();
    ASSERT_TRUE(about) << "no About window appeared";
    View a = app.viewOf(*about);
    EXPECT_TRUE(meets({"About: product name", a.text({90, 20, 200, 25}), 4.5}));
    EXPECT_TRUE(meets({"About: version", a.text({90, 55, 270, 20}), 4.5}));
    EXPECT_TRUE(meets({"About: link", a.text({90, 180, 90, 20}), 4.5}));
    EXPECT_TRUE(meets({"About: build line", a.text({10, 235, 360, 20}), 4.5}));
    EXPECT_TRUE(meets({"About: its edge", a.edge(6, 130, 0, 130), 3.0}));
    if (c.dark) {
        EXPECT_LT(luminance(a.at(300, 140)), 0.05) << "a dark About box";
    }
    const auto built = a.inkGaps({10, 235, 360, 20});
    EXPECT_GT(built[0], 0) << "the build line is cut at the left";
    save(s, *about, "look-" + lookName(c) + "-about.png");
}

INSTANTIATE_TEST_SUITE_P(
    Appearance, Look,
    ::testing::Values(LookCase{false, 1.0, "1280x800x24"}, LookCase{true, 1.0, "1280x800x24"},
                      LookCase{false, 1.25, "1280x800x24"}, LookCase{true, 1.25, "1280x800x24"},
                      LookCase{false, 1.5, "1920x1080x24"}, LookCase{true, 1.5, "1920x1080x24"},
                      LookCase{false, 2.0, "2560x1600x24"}, LookCase{true, 2.0, "2560x1600x24"}),
    [](const auto& info) { return lookName(info.param); });

// What changed in a box of content pixels between two views of a window at scale 1: how many
// pixels, the most frequent new colour, how many pixels took it, and its lowest contrast
// against a pixel it replaced.
struct Change {
    int differing = 0;
    uint32_t colour = 0;
    int ofColour = 0;
    double weakest = 0;
};

Change changeIn(const View& before, const View& after, Box b) {
    std::map<uint32_t, int> counts;
    Change change;
    for (int y = int(b.y); y < int(b.y + b.height); ++y)
        for (int x = int(b.x); x < int(b.x + b.width); ++x)
            if (before.at(x, y) != after.at(x, y)) {
                ++change.differing;
                ++counts[after.at(x, y)];
            }
    if (counts.empty())
        return change;
    std::tie(change.colour, change.ofColour) = *std::max_element(
        counts.begin(), counts.end(), [](auto& l, auto& r) { return l.second < r.second; });
    change.weakest = 21;
    for (int y = int(b.y); y < int(b.y + b.height); ++y)
        for (int x = int(b.x); x < int(b.x + b.width); ++x)
            if (before.at(x, y) != after.at(x, y) && after.at(x, y) == change.colour)
                change.weakest = std::min(change.weakest, contrast(change.colour, before.at(x, y)));
    return change;
}

std::string describe(const Change& c) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "%d pixels changed, %d of them to %s, at least %.2f:1",
                  c.differing, c.ofColour, hexColour(c.colour).c_str(), c.weakest);
    return buf;
}

// The focused control shows a solid ring that stands out 3:1 from what it covers: the whole
// of what changed, with at least `outline` pixels.
::testing::AssertionResult ringed(const Change& c, int outline) {
    if (c.differing >= outline && c.ofColour == c.differing && c.weakest >= 3.0)
        return ::testing::AssertionSuccess() << describe(c);
    return ::testing::AssertionFailure()
           << describe(c) << "; wanted at least " << outline << ", all of one colour, 3:1";
}

class Focus : public E2ETest, public ::testing::WithParamInterface<bool> {};

// Tab shows a ring on the focused button on the real X server, and Shift+Tab takes it back.
// The window gives its first stop, "F" of the seven-segment display, the focus as it opens,
// without a ring, so the first Tab rings "C" below it. Further on the ring is on the selected
// notation button. Where the focus has left, the controls look as before any Tab, and nothing
// else beside the displays changes.
TEST_P(Focus, TabShowsARingOnTheFocusedButton) {
    const bool dark = GetParam();
    const char* const look = dark ? "dark" : "light";
    Session& s = newSession(withoutBus(dark ? 1 : 2));
    Program app(s, 1.0, dark ? kUnlitDark : kUnlitLight);
    const View plain = app.view();
    const Box fill = control("bD1All"), clear = control("bD1Clear");
    const Box radio = control("rgOutput");
    const Box displays[] = {{38, 36, 425, 267}, {536, 36, 269, 267}};
    // At least a closed outline of a button's own size.
    const int buttonOutline = int(2 * (fill.width + fill.height)) - 4;
    std::optional<View> now;
    auto waitFor = [&](Box box, std::chrono::milliseconds timeout) {
        return waitUntil(
            [&] {
                now = app.view();
                return changeIn(plain, *now, box).differing > 0;
            },
            timeout);
    };

    s.key("Tab");
    ASSERT_TRUE(waitFor(clear, 5s)) << "the first Tab changed nothing on bD1Clear";
    const Change ring = changeIn(plain, *now, clear);
    std::printf("[focus] %s bD1Clear: %s\n", look, describe(ring).c_str());
    EXPECT_TRUE(ringed(ring, buttonOutline));
    EXPECT_EQ(changeIn(plain, *now, fill).differing, 0) << "bD1All, focused without a ring";
    EXPECT_EQ(changeIn(plain, *now, displays[0]).differing, ring.differing)
        << "only the button changed beside the seven-segment display";
    EXPECT_EQ(changeIn(plain, *now, displays[1]).differing, 0);
    save(s, app.window(), std::string("focus-button-") + look + ".png");

    s.key("shift+Tab");
    ASSERT_TRUE(waitFor(fill, 5s)) << "Shift+Tab changed nothing on bD1All";
    const Change back = changeIn(plain, *now, fill);
    std::printf("[focus] %s bD1All: %s\n", look, describe(back).c_str());
    EXPECT_TRUE(ringed(back, buttonOutline));
    EXPECT_EQ(back.colour, ring.colour) << "one focus colour";
    EXPECT_EQ(changeIn(plain, *now, clear).differing, 0) << "bD1Clear once the focus left";

    int tabs = 0;
    while (changeIn(plain, *now, radio).differing == 0 && tabs < 30) {
        s.key("Tab");
        ++tabs;
        waitFor(radio, 500ms);
    }
    const Change radioRing = changeIn(plain, *now, radio);
    std::printf("[focus] %s notation after %d Tabs: %s\n", look, tabs, describe(radioRing).c_str());
    ASSERT_GT(radioRing.differing, 0) << "no Tab reached the notation buttons";
    // At least a closed outline around a three-letter caption.
    EXPECT_TRUE(ringed(radioRing, 2 * (16 + 12)));
    EXPECT_EQ(radioRing.colour, ring.colour) << "one focus colour";
    for (const Box& area : displays) {
        EXPECT_EQ(changeIn(plain, *now, area).differing, 0)
            << "the displays and their buttons once the focus has left them";
    }
    save(s, app.window(), std::string("focus-radio-") + look + ".png");
}

INSTANTIATE_TEST_SUITE_P(Appearance, Focus, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Dark" : "Light"; });

class Appearance : public E2ETest {};

// The portal's colour scheme changes while the program runs: the window, its LEDs and an
// open About box follow at once, and back.
TEST_F(Appearance, FollowsThePortalWhileRunning) {
    Session& s = newSession(withoutBus(2));
    Program app(s, 1.0, kUnlitLight);
    View before = app.view();
    const uint32_t lightWindow = before.at(250, 200);
    const uint32_t lightOutline = before.at(kLedX + 10, kLedY);
    EXPECT_GT(luminance(lightWindow), 0.5);
    EXPECT_EQ(before.text(control("lStatus")).ink, 0x000000u) << "black text in the light";

    app.press(control("lProgInfo"));
    auto about = app.waitAbout();
    ASSERT_TRUE(about);
    const uint32_t lightAbout = app.viewOf(*about).at(300, 140);

    s.setColorScheme(1);
    EXPECT_TRUE(app.shows(kLedX, kLedY, kUnlitDark));
    View dark = app.view();
    EXPECT_LT(luminance(dark.at(250, 200)), 0.05) << hexColour(dark.at(250, 200));
    EXPECT_GE(contrast(dark.at(kLedX + 10, kLedY), kUnlitDark), 3.0)
        << "outline " << hexColour(dark.at(kLedX + 10, kLedY));
    EXPECT_TRUE(meets({"live dark: status text", dark.text(control("lStatus")), 4.5}));
    EXPECT_TRUE(meets({"live dark: field text", dark.text(inset(control("d1Out"), 3)), 4.5}));
    EXPECT_LT(luminance(dark.text(inset(control("d1Out"), 3)).background), 0.05)
        << "the field's base follows";
    EXPECT_TRUE(waitUntil([&] { return luminance(app.viewOf(*about).at(300, 140)) < 0.05; }, 5s))
        << "the open About box stays " << hexColour(app.viewOf(*about).at(300, 140));
    EXPECT_TRUE(
        meets({"live dark: About build line", app.viewOf(*about).text({10, 235, 360, 20}), 4.5}));
    save(s, app.window(), "live-dark.png");

    s.setColorScheme(2);
    EXPECT_TRUE(app.shows(kLedX, kLedY, kUnlitLight));
    View back = app.view();
    EXPECT_EQ(hexColour(back.at(250, 200)), hexColour(lightWindow));
    EXPECT_EQ(hexColour(back.at(kLedX + 10, kLedY)), hexColour(lightOutline));
    EXPECT_EQ(back.text(control("lStatus")).ink, 0x000000u);
    EXPECT_EQ(back.text(inset(control("d1Out"), 3)).background, 0xFFFFFFu);
    EXPECT_TRUE(waitUntil([&] { return app.viewOf(*about).at(300, 140) == lightAbout; }, 5s));
    EXPECT_TRUE(app.process().running());
}

struct PlaceCase {
    double scale;
    const char* screen;
    int width, height;
};

void PrintTo(const PlaceCase& c, std::ostream* out) {
    *out << c.scale << " on " << c.screen;
}

class Placement : public E2ETest, public ::testing::WithParamInterface<PlaceCase> {};

// Centred with its frame where it fits; where it does not, at the screen's edge on that axis
// with its title bar and the start of its status line on the screen; never at a negative
// position.
TEST_P(Placement, OpensOnTheScreen) {
    const PlaceCase c = GetParam();
    SessionOptions options = withoutBus(2);
    options.screen = c.screen;
    Session& s = newSession(options);
    Program app(s, c.scale, kUnlitLight);

    std::optional<Session::FrameExtents> frame;
    ASSERT_TRUE(waitUntil([&] { return (frame = s.frameExtents(app.window())).has_value(); }, 5s))
        << "the window manager set no frame extents";
    const int frameWidth = app.geometry().width + frame->left + frame->right;
    const int frameHeight = app.geometry().height + frame->top + frame->bottom;
    auto expected = [](int size, int screen) { return size > screen ? 0 : (screen - size) / 2; };
    const int wantX = expected(frameWidth, c.width), wantY = expected(frameHeight, c.height);
    Geometry g;
    // The frame arrives after the window is shown; give the program a moment to follow it.
    waitUntil(
        [&] {
            g = s.geometry(app.window());
            return std::abs(g.x - frame->left - wantX) <= 1 &&
                   std::abs(g.y - frame->top - wantY) <= 1;
        },
        5s);
    const int frameX = g.x - frame->left, frameY = g.y - frame->top;
    std::printf("[placement] scale %s on %dx%d: frame %dx%d at (%d,%d), content at (%d,%d)\n",
                scaleText(c.scale).c_str(), c.width, c.height, frameWidth, frameHeight, frameX,
                frameY, g.x, g.y);
    EXPECT_NEAR(frameX, wantX, 1);
    EXPECT_NEAR(frameY, wantY, 1);
    EXPECT_GE(frameX, 0);
    EXPECT_GE(frameY, 0);
    // The status line's start is on the screen wherever the window's height lets it be (the
    // title bar comes first).
    EXPECT_LT(g.x + int(control("lStatus").x * c.scale), c.width);
    if (frameHeight <= c.height) {
        EXPECT_LT(g.y + int((control("lStatus").y + control("lStatus").height) * c.scale),
                  c.height);
    }
    save(s, app.window(), "placement-" + scaleText(c.scale) + "-" + c.screen + ".png");
}

INSTANTIATE_TEST_SUITE_P(Appearance, Placement,
                         ::testing::Values(PlaceCase{1.0, "1280x800x24", 1280, 800},
                                           PlaceCase{1.25, "1280x800x24", 1280, 800},
                                           PlaceCase{1.5, "1280x800x24", 1280, 800},
                                           PlaceCase{2.0, "1280x800x24", 1280, 800},
                                           PlaceCase{2.0, "2560x1600x24", 2560, 1600}),
                         [](const auto& info) {
                             std::string name = "Scale" + scaleText(info.param.scale) + "On" +
                                                std::to_string(info.param.width) + "x" +
                                                std::to_string(info.param.height);
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

struct PanelCase {
    double scale;
    const char* screen;
    int width, height;
    bool ownWindow;  // the panel gets a window of its own (no room for it beside the displays)
};

void PrintTo(const PanelCase& c, std::ostream* out) {
    *out << c.scale << " on " << c.screen;
}

class PanelPlacement : public E2ETest, public ::testing::WithParamInterface<PanelCase> {};

// With the side panel open, what holds it lies with its frame in the screen at every scale:
// the window, moved left as far as it must, or the panel's own window beside it where the
// screen has no room. The fixed-size window offers no maximise, and closing the panel gives it
// back its first size.
TEST_P(PanelPlacement, ThePanelFitsTheScreen) {
    const PanelCase c = GetParam();
    SessionOptions options;
    options.colorScheme = 2;
    options.screen = c.screen;
    Session& s = newSession(options);
    Program app(s, c.scale, kUnlitLight);
    std::optional<Session::FrameExtents> frame;
    ASSERT_TRUE(waitUntil([&] { return (frame = s.frameExtents(app.window())).has_value(); }, 5s));
    std::this_thread::sleep_for(500ms);  // placed again once the frame is known
    const Geometry closed = s.geometry(app.window());
    std::string actions;
    ASSERT_TRUE(waitUntil([&] { return !(actions = s.allowedActions(app.window())).empty(); }, 5s));
    EXPECT_EQ(actions.find("MAXIMIZE"), std::string::npos) << actions;

    std::optional<A11yNode> code;
    ASSERT_TRUE(waitUntil(
        [&] {
            for (auto& n : s.accessibility())
                if (n.window == "Quorvane" && n.name == "Code" && n.role != "page tab")
                    return (code = n).has_value();
            return false;
        },
        10s))
        << "no Code button on the accessibility bus";
    ASSERT_TRUE(s.accessibleAction(code->ref, "Toggle"));

    auto panelWindow = [&]() -> std::optional<std::string> {
        for (const auto& w : s.visibleWindows(app.process().pid()))
            if (w != app.window() && s.windowName(w) == "Code \u2013 Quorvane")
                return w;
        return std::nullopt;
    };
    const int wide = int(std::lround((table::kWindowWidth + 360) * c.scale));
    std::string holder;
    ASSERT_TRUE(waitUntil(
        [&] {
            if (auto w = panelWindow()) {
                holder = *w;
                return true;
            }
            holder = app.window();
            return s.geometry(app.window()).width >= wide;
        },
        10s))
        << "the panel opened neither inside the window nor in a window of its own";
    EXPECT_EQ(holder != app.window(), c.ownWindow);
    std::optional<Session::FrameExtents> holderFrame;
    ASSERT_TRUE(waitUntil([&] { return (holderFrame = s.frameExtents(holder)).has_value(); }, 5s));
    // The frame settles a moment after it is known.
    Geometry g;
    auto inScreen = [&] {
        g = s.geometry(holder);
        return g.x - holderFrame->left >= 0 && g.y - holderFrame->top >= 0 &&
               g.x + g.width + holderFrame->right <= c.width &&
               g.y + g.height + holderFrame->bottom <= c.height;
    };
    EXPECT_TRUE(waitUntil(inScreen, 5s))
        << (holder == app.window() ? "the window" : "the panel's window") << " at (" << g.x << ","
        << g.y << ") " << g.width << "x" << g.height << " leaves the " << c.screen << " screen";
    std::printf("[panel] scale %s on %dx%d: %s at (%d,%d) %dx%d\n", scaleText(c.scale).c_str(),
                c.width, c.height, holder == app.window() ? "inside" : "own window", g.x, g.y,
                g.width, g.height);
    // At a fractional scale a move may round the window's device height by a pixel.
    if (c.ownWindow) {
        const Geometry main = s.geometry(app.window());
        EXPECT_NEAR(main.width, closed.width, 1);
        EXPECT_NEAR(main.height, closed.height, 1);
    } else {
        EXPECT_NEAR(g.height, closed.height, 1);
    }
    const std::string openActions = s.allowedActions(app.window());
    EXPECT_EQ(openActions.find("MAXIMIZE"), std::string::npos) << openActions;
    save(s, holder, "panel-" + scaleText(c.scale) + "-" + c.screen + ".png");

    ASSERT_TRUE(s.accessibleAction(code->ref, "Toggle"));
    EXPECT_TRUE(waitUntil(
        [&] {
            const Geometry now = s.geometry(app.window());
            return std::abs(now.width - closed.width) <= 1 &&
                   std::abs(now.height - closed.height) <= 1 && !panelWindow();
        },
        5s))
        << "closing the panel did not give the window back its first size";
}

INSTANTIATE_TEST_SUITE_P(Appearance, PanelPlacement,
                         ::testing::Values(PanelCase{1.0, "1280x800x24", 1280, 800, false},
                                           PanelCase{1.5, "1280x800x24", 1280, 800, true},
                                           PanelCase{2.0, "1280x800x24", 1280, 800, true},
                                           PanelCase{1.0, "1920x1080x24", 1920, 1080, false},
                                           PanelCase{1.5, "1920x1080x24", 1920, 1080, false},
                                           PanelCase{2.0, "1920x1080x24", 1920, 1080, true}),
                         [](const auto& info) {
                             std::string name = "Scale" + scaleText(info.param.scale) + "On" +
                                                std::to_string(info.param.width) + "x" +
                                                std::to_string(info.param.height);
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

// On X11 the press that closes a popup goes to the popup alone; it must still act on what
// is under the pointer.
TEST_F(Appearance, ThePressThatClosesTheAboutBoxActsOnWhatIsUnderIt) {
    Session& s = newSession(withoutBus(2));
    Program app(s, 1.0, kUnlitLight);

    app.press(control("lProgInfo"));
    auto first = app.waitAbout();
    ASSERT_TRUE(first) << "no About window appeared";
    // A second press on the version label closes this one and opens a fresh one.
    app.press(control("lProgInfo"));
    auto second = app.waitAbout(*first);
    ASSERT_TRUE(second) << "the second press opened no new About window";
    EXPECT_EQ(app.aboutWindows(), std::vector<std::string>{*second});

    // A press on an LED closes it and lights the LED.
    app.press(kLedX, kLedY);
    EXPECT_TRUE(waitUntil([&] { return app.aboutWindows().empty(); }, 5s));
    EXPECT_TRUE(app.shows(kLedX, kLedY, kLit));

    // A press on a push button closes it and clicks the button: "F" lights all of digit 1.
    app.press(control("lProgInfo"));
    ASSERT_TRUE(app.waitAbout());
    app.press(control("bD1All"));
    EXPECT_TRUE(waitUntil([&] { return app.aboutWindows().empty(); }, 5s));
    EXPECT_TRUE(app.shows(110, 50, kLit)) << "digit 1's top bar";
    EXPECT_TRUE(app.shows(kLedX, kLedY, kLit)) << "the LED kept its state";

    // A press on the box itself only closes it.
    app.press(control("lProgInfo"));
    auto third = app.waitAbout();
    ASSERT_TRUE(third);
    const Geometry g = s.geometry(*third);
    s.click(g.x + 300, g.y + 140);
    EXPECT_TRUE(waitUntil([&] { return app.aboutWindows().empty(); }, 5s));
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(app.aboutWindows().empty()) << "a press inside the box opened another";
    EXPECT_TRUE(app.process().running());
}

}  // namespace
