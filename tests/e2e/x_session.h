#pragma once

#include "process.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

using namespace std::chrono_literals;

// The tools the suite drives; empty when everything is there.
std::vector<std::string> missingTools();
// True when running under CI (CI set to anything but "", "0" or "false").
bool inCi();

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;  // content area, root coordinates
};

struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    uint32_t pixel(int x, int y) const;  // 0xRRGGBB
};

// One node of the accessibility tree, as e2e_atspi_probe prints it.
struct A11yNode {
    int depth = 0;
    std::string role, name, text, states;
    std::string window;      // name of the enclosing top-level window
    std::string windowRole;  // and its role ("frame", "alert", "dialog", "window" ...)
    int x = 0, y = 0, width = 0, height = 0;
    bool hasExtents = false;
    std::string ref;  // the node on the bus, for accessibleChildren and accessibleAction
    bool has(const std::string& state) const;
};

// One event as a screen reader hears it (see e2e_atspi_probe listen).
struct A11yEvent {
    std::string kind;  // "focus", "state-changed:checked", "text-changed:insert",
                       // "property-change:accessible-name" ...
    int detail = 0;    // for a state: 1 set, 0 cleared
    std::string ref;   // the node it came from (A11yNode::ref)
    std::string text;  // inserted or removed text; else the source's name when heard
};

struct SessionOptions {
    bool accessibility = true;       // AT-SPI bus, so texts can be read from outside
    std::optional<int> colorScheme;  // fake desktop portal: 1 dark, 2 light
    // Xvfb's screen 0, WIDTHxHEIGHTxDEPTH: wide enough for the side panel inside the window;
    // its placement on smaller screens is tested on purpose (appearance_e2e_test.cpp).
    std::string screen = "1920x1080x24";
};

// A private X display (Xvfb, chosen with -displayfd) with openbox, a private D-Bus session
// bus, optionally the accessibility bus and a fake desktop portal, and a fresh HOME and
// XDG_DATA_HOME. Every process it starts is ended by its id when the session ends.
class Session {
  public:
    explicit Session(SessionOptions options = {});
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    const std::string& dir() const { return dir_; }
    std::string dataHome() const { return dir_ + "/data"; }
    const std::string& display() const { return display_; }
    // The environment for X clients and for the program under test.
    const Env& env() const { return env_; }
    // Keeps the session folder (with the logs) instead of removing it.
    void keep() { keep_ = true; }

    // Starts a long-running client; its output goes to <dir>/<logName>.log. `extra` adds to
    // (or replaces in) the session's environment for this client only.
    Process& start(const std::vector<std::string>& argv, const std::string& logName,
                   const Env& extra = {});
    // Runs a short command in the session's environment; throws when it fails.
    std::string check(const std::vector<std::string>& argv,
                      std::chrono::milliseconds timeout = 10s);

    // Windows.
    std::optional<std::string> waitWindow(pid_t pid, const std::string& nameRegex,
                                          std::chrono::milliseconds timeout);
    std::vector<std::string> visibleWindows(pid_t pid);
    Geometry geometry(const std::string& window);
    std::string windowName(const std::string& window);
    void activate(const std::string& window);
    void requestClose(const std::string& window);  // the window manager's close request
    // The window manager's frame around a client window (_NET_FRAME_EXTENTS), once set.
    struct FrameExtents {
        int left = 0, right = 0, top = 0, bottom = 0;
    };
    std::optional<FrameExtents> frameExtents(const std::string& window);
    // What the window manager offers for the window (_NET_WM_ALLOWED_ACTIONS): the atoms'
    // names separated by commas, empty until it has set them.
    std::string allowedActions(const std::string& window);

    // The fake portal's colour scheme while the session runs (it emits SettingChanged).
    void setColorScheme(int scheme);

    // Input through XTEST, at root coordinates.
    void click(int x, int y);
    // Presses the first button at the first point, moves through the others with the button
    // held, and releases it at the last.
    void drag(const std::vector<std::pair<int, int>>& points);
    void key(const std::string& keys);
    void keyDown(const std::string& keys);
    void keyUp(const std::string& keys);
    void type(const std::string& text);

    // Clipboard.
    std::optional<std::string> clipboard();
    void setClipboard(const std::string& text);

    // Pixels.
    Image screenshot();
    void saveWindowPng(const std::string& window, const std::string& path);

    // Accessibility tree of every application on the session (empty without the bus);
    // extents below a top-level window are relative to that window.
    std::vector<A11yNode> accessibility();
    // The direct children of one node (depth 1), with their extents on the screen.
    std::vector<A11yNode> accessibleChildren(const std::string& ref);
    // Runs the node's action of that name (AT-SPI DoAction); false when the node has no such
    // action or the program did not carry it out.
    bool accessibleAction(const std::string& ref, const std::string& action);
    // Registers for focus, checked, focused, showing and selected states, name and text
    // changes of every program on the session, as a screen reader does. Programs started afterwards
    // send them from the start. accessibilityEvents() gives everything heard since, in order.
    void listenAccessibilityEvents();
    std::vector<A11yEvent> accessibilityEvents();

  private:
    void startXvfb(const std::string& screen);
    void startDbus();
    void startWindowManager();
    void startAccessibility();
    void startPortal(int scheme);

    std::string dir_;
    std::string display_;
    Env env_;
    bool keep_ = false;
    std::vector<std::unique_ptr<Process>> processes_;  // ended in reverse order
    Process* clipboardOwner_ = nullptr;
    Process* a11yListener_ = nullptr;
    std::vector<A11yEvent> a11yEvents_;
    int shot_ = 0;
};

// Polls `done` until it is true or `timeout` passes; returns its last answer.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout,
               std::chrono::milliseconds interval = 50ms);

std::string hexColour(uint32_t rgb);

}  // namespace e2e
