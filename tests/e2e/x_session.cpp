/*
 * Builds a throwaway desktop for end-to-end tests and drives it through command-line tools instead
 * of linking to X or D-Bus itself. The Session constructor starts the servers in dependency order,
 * and each step writes what later ones need (display, cookie file, bus address) into env_, which
 * is then passed to the processes and commands that follow. Long-running processes sit in
 * processes_ and end in reverse order; short queries and input events are separate tool runs whose
 * text output is parsed by the helpers at the top. Tools answer asynchronously, so readiness is
 * polled with waitUntil or read as a line from the process.
 */
#include "x_session.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

#ifndef E2E_ATSPI_PROBE
#error "E2E_ATSPI_PROBE must name the accessibility probe"
#endif
#ifndef E2E_FAKE_PORTAL
#error "E2E_FAKE_PORTAL must name the fake portal"
#endif

namespace e2e {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const char* const kAtspiLauncher = "/usr/libexec/at-spi-bus-launcher";

// Starts a process that reports one line (a display number, a bus address) on fd 3 and returns
// that line, or empty text when none came within `timeout`. poll() keeps a silent process from
// blocking the read past the deadline.
std::string startReporting(std::vector<std::unique_ptr<Process>>& processes,
                           std::vector<std::string> argv, SpawnOptions options,
                           std::chrono::milliseconds timeout) {
    // Both ends are close-on-exec, so a process spawned later does not inherit them and hold the
    // pipe open.
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe2 failed");
    options.passFd = fds[1];
    try {
        processes.push_back(std::make_unique<Process>(std::move(argv), options));
    } catch (...) {
        // No child exists when the constructor throws, so both ends are still ours to close.
        close(fds[0]);
        close(fds[1]);
        throw;
    }
    // The parent must drop its copy of the write end. Otherwise a child that dies without
    // reporting would never cause end of file, and the loop would wait out the full timeout.
    close(fds[1]);
    std::string line;
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        // The remaining time is worked out afresh on each pass, so `timeout` bounds the whole line
        // and not each byte, and a signal that interrupts poll() does not extend it.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            break;
        pollfd p{fds[0], POLLIN, 0};
        const int r = poll(&p, 1, static_cast<int>(left.count()));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        // Reading single bytes stops exactly at the newline, which is not part of the result. End
        // of file also ends the line, with whatever has arrived by then.
        char c = 0;
        const ssize_t n = read(fds[0], &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n != 1 || c == '\n')
            break;
        line += c;
    }
    close(fds[0]);
    return line;
}

// Gives two lowercase digits per byte, high half first: 0xA7 becomes "a7", and 16 bytes make the
// 32 digits of an X cookie.
std::string randomHex(size_t bytes) {
    std::ifstream in("/dev/urandom", std::ios::binary);
    std::string out;
    static const char* digits = "0123456789abcdef";
    for (size_t i = 0; i < bytes; ++i) {
        unsigned char c = static_cast<unsigned char>(in.get());
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Expects the decimal id that xdotool prints, and pads to eight hex digits: "4194307" becomes
// "0x00400003". std::stoul throws when the text does not begin with a number.
std::string toHexId(const std::string& window) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%08lx", std::stoul(window));
    return buf;
}

// Empty lines are dropped, so blank output yields an empty vector, which waitWindow takes as "no
// window yet".
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty())
            out.push_back(line);
    return out;
}

// Turns \t, \n and \r back into the characters they stand for; after a backslash any other
// character stands for itself, so a doubled backslash gives one. A lone backslash at the end is
// kept. Call it on fields already split at tabs, since it can bring tabs back into the text.
std::string unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            char n = s[++i];
            out += n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n;
        } else {
            out += s[i];
        }
    }
    return out;
}

// One line of e2e_atspi_probe's output; nothing for a line that is not a node.
std::optional<A11yNode> parseNode(const std::string& line) {
    // Empty fields are kept, because the meaning of a field depends on its position:
    // "2\tframe\t\t" gives four fields, the last two empty.
    std::vector<std::string> f;
    size_t start = 0;
    for (;;) {
        size_t tab = line.find('\t', start);
        f.push_back(line.substr(start, tab == std::string::npos ? tab : tab - start));
        if (tab == std::string::npos)
            break;
        start = tab + 1;
    }
    // Six fields are required; the seventh, the node's reference, may be absent and then leaves
    // ref empty.
    if (f.size() < 6)
        return std::nullopt;
    A11yNode n;
    n.depth = std::stoi(f[0]);
    n.role = f[1];
    n.name = unescape(f[2]);
    n.text = unescape(f[3]);
    // Extents count only when all four numbers were read. Without them hasExtents stays false, and
    // a reader must not rely on x, y, width or height.
    if (!f[4].empty() &&
        std::sscanf(f[4].c_str(), "%d,%d,%d,%d", &n.x, &n.y, &n.width, &n.height) == 4)
        n.hasExtents = true;
    n.states = f[5];
    if (f.size() > 6)
        n.ref = unescape(f[6]);
    return n;
}

Image readPpm(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    in >> magic;
    if (magic != "P6")
        throw std::runtime_error("not a binary PPM: " + path);
    // Header numbers may be separated by any whitespace and by '#' comment lines, both skipped
    // here. A number that cannot be read comes back as 0, which the header check below rejects.
    auto number = [&] {
        in >> std::ws;
        while (in.peek() == '#') {
            std::string comment;
            std::getline(in, comment);
            in >> std::ws;
        }
        int v = 0;
        in >> v;
        return v;
    };
    Image img;
    img.width = number();
    img.height = number();
    int maxval = number();
    in.get();  // the single whitespace after the header
    // A maximum of 255 means one byte per sample, which the size computed next depends on; larger
    // maxima use two bytes. At 1920x1080 the pixel data is 1920 * 1080 * 3 = 6220800 bytes.
    if (img.width <= 0 || img.height <= 0 || maxval != 255)
        throw std::runtime_error("unexpected PPM header in " + path);
    img.rgb.resize(static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 3);
    in.read(reinterpret_cast<char*>(img.rgb.data()), static_cast<std::streamsize>(img.rgb.size()));
    if (in.gcount() != static_cast<std::streamsize>(img.rgb.size()))
        throw std::runtime_error("short PPM " + path);
    return img;
}

}  // namespace

std::vector<std::string> missingTools() {
    std::vector<std::string> missing;
    for (const char* tool : {"Xvfb", "openbox", "xdotool", "xclip", "wmctrl", "xwininfo", "xprop",
                             "xauth", "import", "sqlite3", "dbus-daemon"})
        if (findInPath(tool).empty())
            missing.push_back(tool);
    // The launcher is named by its full path, so it is tested directly instead of being searched
    // for in PATH.
    if (access(kAtspiLauncher, X_OK) != 0)
        missing.push_back(kAtspiLauncher);
    return missing;
}

bool inCi() {
    const char* ci = std::getenv("CI");
    if (!ci)
        return false;
    std::string v(ci);
    return !v.empty() && v != "0" && v != "false";
}

// Rows are stored top to bottom with three bytes per pixel and no padding. With width 1920, pixel
// (10, 2) starts at (2 * 1920 + 10) * 3 = 11550. Coordinates outside the image throw instead of
// wrapping into a neighbouring row.
uint32_t Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height)
        throw std::out_of_range("pixel outside");
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
    return (uint32_t(rgb[i]) << 16) | (uint32_t(rgb[i + 1]) << 8) | uint32_t(rgb[i + 2]);
}

// Compares whole comma-separated entries, so asking for "checked" does not match "unchecked", as a
// substring search would.
bool A11yNode::has(const std::string& state) const {
    std::istringstream in(states);
    std::string s;
    while (std::getline(in, s, ','))
        if (s == state)
            return true;
    return false;
}

std::string hexColour(uint32_t rgb) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%06X", rgb);
    return buf;
}

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout,
               std::chrono::milliseconds interval) {
    // The condition is tested before the clock, so it runs at least once even with a zero timeout,
    // and once more after the last sleep. A call can therefore outlast `timeout` by one interval
    // plus the time `done` takes.
    auto deadline = Clock::now() + timeout;
    for (;;) {
        if (done())
            return true;
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(interval);
    }
}

Session::Session(SessionOptions options) {
    // mkdtemp replaces the six X characters in place, so it needs this writable buffer; afterwards
    // `base` holds the real folder name.
    std::string base = fs::temp_directory_path().string() + "/quorvane-e2e-XXXXXX";
    if (!mkdtemp(base.data()))
        throw std::runtime_error("mkdtemp failed");
    dir_ = base;
    for (const char* sub : {"home", "data", "config", "cache", "runtime"})
        fs::create_directories(dir_ + "/" + sub);
    // The XDG specification requires the runtime folder to be accessible to its owner alone (mode
    // 0700).
    fs::permissions(dir_ + "/runtime", fs::perms::owner_all, fs::perm_options::replace);

    const char* path = std::getenv("PATH");
    // Built from fixed values and the session's own folders; from the caller come PATH, the
    // temporary folder and the sanitizer options below. dataHome() is usable here because dir_ is
    // already set. NO_AT_BRIDGE stays until startAccessibility removes it.
    env_ = {{"PATH", path ? path : "/usr/local/bin:/usr/bin:/bin"},
            {"HOME", dir_ + "/home"},
            {"XDG_DATA_HOME", dataHome()},
            {"XDG_CONFIG_HOME", dir_ + "/config"},
            {"XDG_CACHE_HOME", dir_ + "/cache"},
            {"XDG_RUNTIME_DIR", dir_ + "/runtime"},
            {"LANG", "C.UTF-8"},
            {"LC_ALL", "C.UTF-8"},
            {"TMPDIR", fs::temp_directory_path().string()},
            {"QT_QPA_PLATFORM", "xcb"},
            {"NO_AT_BRIDGE", "1"}};
    // A sanitizer build of the program reads its options from these.
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (const char* value = std::getenv(name))
            env_[name] = value;
    // The order matters: the window manager needs DISPLAY from startXvfb, and the accessibility
    // launcher and the portal need the bus address from startDbus. Each step copies env_ as it
    // stands when it spawns.
    try {
        startXvfb(options.screen);
        startDbus();
        startWindowManager();
        if (options.accessibility)
            startAccessibility();
        if (options.colorScheme)
            startPortal(*options.colorScheme);
    } catch (...) {
        keep_ = true;
        // The destructor does not run for an object whose constructor throws, so the processes are
        // ended here. The folder stays on disk with its logs.
        for (auto it = processes_.rbegin(); it != processes_.rend(); ++it)
            (*it)->terminate();
        processes_.clear();
        throw;
    }
}

Session::~Session() {
    // Newest first, so clients end before the bus and X server they are connected to. Clearing the
    // vector alone would not promise that order.
    for (auto it = processes_.rbegin(); it != processes_.rend(); ++it)
        (*it)->terminate();
    processes_.clear();
    if (keep_) {
        std::fprintf(stderr, "[e2e] session kept in %s (logs: *.log)\n", dir_.c_str());
    } else {
        // The error_code overload reports a failed removal instead of throwing, which in a
        // destructor would end the test program.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
}

// The session owns the process. The returned reference survives later starts, because growing the
// vector moves the unique_ptrs and not the Process objects, but it must not be used after the
// session is gone.
Process& Session::start(const std::vector<std::string>& argv, const std::string& logName,
                        const Env& extra) {
    SpawnOptions o;
    o.env = env_;
    for (const auto& [name, value] : extra)
        o.env[name] = value;
    o.logFile = dir_ + "/" + logName + ".log";
    processes_.push_back(std::make_unique<Process>(argv, o));
    return *processes_.back();
}

// For commands that must succeed: the exception carries the exit status and the full command line.
// Methods for which failure is an ordinary answer call run() directly.
std::string Session::check(const std::vector<std::string>& argv,
                           std::chrono::milliseconds timeout) {
    RunResult r = run(argv, env_, timeout);
    if (!r.ok()) {
        std::string cmd;
        for (const auto& a : argv)
            cmd += a + " ";
        throw std::runtime_error("command failed (" + describeStatus(r.status) + "): " + cmd);
    }
    return r.output;
}

void Session::startXvfb(const std::string& screen) {
    // The server accepts only clients with our cookie; its file entry's display is not used.
    const std::string cookie = randomHex(16);
    const std::string serverAuth = dir_ + "/server.auth";
    const std::string clientAuth = dir_ + "/client.auth";
    // The server needs its cookie file at launch, before it has chosen a display, so clients get a
    // second file once the number is known. "." is xauth's short form for MIT-MAGIC-COOKIE-1.
    check({"xauth", "-q", "-f", serverAuth, "add", ":0", ".", cookie});

    SpawnOptions o;
    o.env = env_;
    o.logFile = dir_ + "/Xvfb.log";
    o.captureStdout = false;
    // With -displayfd the server picks a free display itself, so parallel sessions do not collide.
    // -noreset keeps it from resetting when its last client disconnects, which could happen
    // between two short tool runs.
    const std::string number =
        startReporting(processes_,
                       {"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp",
                        "-dpi", "96", "-auth", serverAuth, "-noreset"},
                       o, 15s);
    if (number.empty())
        throw std::runtime_error("Xvfb did not report a display number");
    display_ = ":" + number;
    env_["DISPLAY"] = display_;
    check({"xauth", "-q", "-f", clientAuth, "add", display_, ".", cookie});
    env_["XAUTHORITY"] = clientAuth;
}

void Session::startDbus() {
    SpawnOptions o;
    o.env = env_;
    o.logFile = dir_ + "/dbus.log";
    // --nofork keeps the daemon in the process held by processes_, so terminating that entry ends
    // the bus itself.
    const std::string address =
        startReporting(processes_,
                       {"dbus-daemon", "--session", "--nofork", "--nopidfile",
                        "--address=unix:path=" + dir_ + "/runtime/bus", "--print-address=3"},
                       o, 10s);
    if (address.empty())
        throw std::runtime_error("dbus-daemon did not report its address");
    env_["DBUS_SESSION_BUS_ADDRESS"] = address;
}

void Session::startWindowManager() {
    start({"openbox", "--sm-disable"}, "openbox");
    // A window manager following EWMH sets this root property once it runs. xprop can succeed even
    // while the property is unset, so the text "window id" is checked as well as the exit status.
    bool ready = waitUntil(
        [&] {
            RunResult r = run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, env_, 2s);
            return r.ok() && r.output.find("window id") != std::string::npos;
        },
        10s, 100ms);
    if (!ready)
        throw std::runtime_error("openbox did not come up");
}

void Session::startAccessibility() {
    start({kAtspiLauncher, "--launch-immediately"}, "at-spi");
    // The probe doubles as the readiness test: its first successful run shows that the
    // accessibility bus answers.
    bool ready = waitUntil([&] { return run({E2E_ATSPI_PROBE}, env_, 5s).ok(); }, 10s, 100ms);
    if (!ready)
        throw std::runtime_error("the accessibility bus did not come up");
    // Qt's own switch: expose the widgets on the accessibility bus without a screen reader.
    env_["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1";
    // Changed only now, so openbox and the launcher ran with the bridge disabled, while programs
    // started from here on expose their widgets.
    env_.erase("NO_AT_BRIDGE");
}

void Session::startPortal(int scheme) {
    SpawnOptions o;
    o.env = env_;
    o.captureStdout = true;
    o.logFile = dir_ + "/portal.log";
    processes_.push_back(std::make_unique<Process>(
        std::vector<std::string>{E2E_FAKE_PORTAL, std::to_string(scheme)}, o));
    // The portal announces itself with a line on its captured output; waiting for it keeps the
    // constructor from returning too early.
    auto line = processes_.back()->readLine(10s);
    if (!line || *line != "ready")
        throw std::runtime_error("the fake portal did not start");
}

std::optional<std::string> Session::waitWindow(pid_t pid, const std::string& nameRegex,
                                               std::chrono::milliseconds timeout) {
    std::optional<std::string> found;
    // The result of waitUntil is not needed, since `found` stays empty on timeout. --all makes
    // xdotool require both the process id and the name; by default it accepts a window matching
    // either. When several match, the first listed is taken.
    waitUntil(
        [&] {
            RunResult r = run({"xdotool", "search", "--all", "--onlyvisible", "--pid",
                               std::to_string(pid), "--name", nameRegex},
                              env_, 3s);
            auto ids = lines(r.output);
            if (r.ok() && !ids.empty())
                found = ids.front();
            return found.has_value();
        },
        timeout, 100ms);
    return found;
}

std::vector<std::string> Session::visibleWindows(pid_t pid) {
    // The exit status is ignored on purpose: a search without matches simply gives an empty list.
    RunResult r =
        run({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid)}, env_, 3s);
    return lines(r.output);
}

Geometry Session::geometry(const std::string& window) {
    std::string out = check({"xwininfo", "-id", window});
    Geometry g;
    // std::stoi skips the spaces after the label and stops at the line's end. The search is
    // case-sensitive, so "Width:" does not hit xwininfo's "Border width:" line.
    auto field = [&](const std::string& label) {
        auto at = out.find(label);
        if (at == std::string::npos)
            throw std::runtime_error("xwininfo lacks " + label);
        return std::stoi(out.substr(at + label.size()));
    };
    g.x = field("Absolute upper-left X:");
    g.y = field("Absolute upper-left Y:");
    g.width = field("Width:");
    g.height = field("Height:");
    return g;
}

std::string Session::windowName(const std::string& window) {
    std::string out = check({"xdotool", "getwindowname", window});
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

void Session::activate(const std::string& window) {
    // --sync waits until the window is active, for at most 3 s here. Failure is not reported,
    // unlike with check().
    run({"xdotool", "windowactivate", "--sync", window}, env_, 3s);
}

void Session::requestClose(const std::string& window) {
    // -i makes wmctrl read the argument as a window id and not as a title. The call returns once
    // the request is sent; the window may still be open then.
    check({"wmctrl", "-i", "-c", toHexId(window)});
}

std::optional<Session::FrameExtents> Session::frameExtents(const std::string& window) {
    RunResult r = run({"xprop", "-id", window, "_NET_FRAME_EXTENTS"}, env_, 3s);
    FrameExtents e;
    // A set property prints as "... = 1, 1, 20, 5", in the order left, right, top, bottom. An
    // unset one has no '=', which gives nullopt.
    const auto at = r.output.find('=');
    if (!r.ok() || at == std::string::npos ||
        std::sscanf(r.output.c_str() + at + 1, " %d, %d, %d, %d", &e.left, &e.right, &e.top,
                    &e.bottom) != 4)
        return std::nullopt;
    return e;
}

std::string Session::allowedActions(const std::string& window) {
    RunResult r = run({"xprop", "-id", window, "_NET_WM_ALLOWED_ACTIONS"}, env_, 3s);
    // The text after '=' is returned as printed, with its leading space and final newline, so
    // search it for an atom's name instead of comparing it whole.
    const auto at = r.output.find('=');
    return r.ok() && at != std::string::npos ? r.output.substr(at + 1) : std::string();
}

void Session::setColorScheme(int scheme) {
    check({E2E_FAKE_PORTAL, "--set", std::to_string(scheme)});
}

void Session::click(int x, int y) {
    // XTEST events are queued in order, so the motion arrives before the press.
    check({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "1"});
}

void Session::drag(const std::vector<std::pair<int, int>>& points) {
    if (points.empty())
        return;
    // One xdotool run: the events reach the server in order, a little apart so that the
    // program sees the pointer pass every point with the button held.
    std::vector<std::string> argv = {"xdotool"};
    auto moveTo = [&](const std::pair<int, int>& p) {
        argv.insert(argv.end(), {"mousemove", std::to_string(p.first), std::to_string(p.second),
                                 "sleep", "0.05"});
    };
    // For (10,10) and (50,10) the run is: move to 10 10, press, move to 50 10, release, with a
    // pause after each step but the last. A single point gives a press and release in place.
    moveTo(points.front());
    argv.insert(argv.end(), {"mousedown", "1", "sleep", "0.05"});
    for (size_t k = 1; k < points.size(); ++k)
        moveTo(points[k]);
    argv.insert(argv.end(), {"mouseup", "1"});
    // The pauses add up to 0.05 s times the number of points plus one, so 100 points take just
    // over 5 s; hence more than the default timeout.
    check(argv, 20s);
}

void Session::key(const std::string& keys) {
    check({"xdotool", "key", keys});
}
// The key stays down in the X server after xdotool exits, so later clicks and keys see it held
// until keyUp is called with the same keys.
void Session::keyDown(const std::string& keys) {
    check({"xdotool", "keydown", keys});
}
void Session::keyUp(const std::string& keys) {
    check({"xdotool", "keyup", keys});
}
void Session::type(const std::string& text) {
    // "--" lets the text begin with a dash without being read as an option. At 20 ms per
    // character, 1000 characters take about 20 s, which the longer timeout allows for.
    check({"xdotool", "type", "--delay", "20", "--", text}, 30s);
}

std::optional<std::string> Session::clipboard() {
    RunResult r = run({"xclip", "-selection", "clipboard", "-o"}, env_, 3s);
    // Nothing is returned when xclip fails, for instance because no program owns the clipboard;
    // that differs from an empty text.
    if (!r.ok())
        return std::nullopt;
    return r.output;
}

void Session::setClipboard(const std::string& text) {
    // The old owner goes first, so the check below cannot be satisfied by its copy of the same
    // text.
    if (clipboardOwner_)
        clipboardOwner_->terminate(200ms);
    SpawnOptions o;
    o.env = env_;
    o.stdinData = text;
    o.logFile = dir_ + "/xclip.log";
    // X keeps no clipboard contents: the owning program serves each paste, so xclip must stay
    // alive. -quiet keeps it in the foreground, which makes this process the owner and lets
    // terminate() reach it.
    processes_.push_back(std::make_unique<Process>(
        std::vector<std::string>{"xclip", "-selection", "clipboard", "-i", "-quiet"}, o));
    clipboardOwner_ = processes_.back().get();
    if (!waitUntil([&] { return clipboard() == text; }, 5s))
        throw std::runtime_error("xclip did not take the clipboard");
}

Image Session::screenshot() {
    // File names alternate between shot0 and shot1, so the two latest screenshots stay in the
    // session folder and older ones are overwritten. -depth 8 yields the maximum of 255 that
    // readPpm insists on.
    const std::string path = dir_ + "/shot" + std::to_string(shot_++ % 2) + ".ppm";
    check({"import", "-window", "root", "-depth", "8", "ppm:" + path});
    return readPpm(path);
}

void Session::saveWindowPng(const std::string& window, const std::string& path) {
    check({"import", "-window", window, "png:" + path});
}

std::vector<A11yNode> Session::accessibility() {
    std::vector<A11yNode> nodes;
    RunResult r = run({E2E_ATSPI_PROBE}, env_, 20s);
    if (!r.ok())
        return nodes;
    // Keeps the raw output of the latest successful probe next to the logs, for looking into a
    // failed test.
    std::ofstream(dir_ + "/a11y-last.txt") << r.output;
    std::string window, windowRole;
    int winX = 0, winY = 0;
    for (const auto& line : lines(r.output)) {
        std::optional<A11yNode> parsed = parseNode(line);
        if (!parsed)
            continue;
        A11yNode& n = *parsed;
        // Depth 2 is a top-level window. The probe must print it before its descendants, since its
        // name, role and position are carried over to the deeper lines that follow. With the
        // window at (100, 50), a button read at (130, 90) becomes (30, 40); the window itself
        // keeps its screen position.
        if (n.depth == 2) {
            window = n.name;
            windowRole = n.role;
            winX = n.x;
            winY = n.y;
        } else if (n.depth > 2 && n.hasExtents) {
            // The probe reads screen coordinates: make them window-relative.
            n.x -= winX;
            n.y -= winY;
        }
        // Above depth 2 the fields are emptied, because `window` may still hold the last window of
        // the previous application.
        n.window = n.depth >= 2 ? window : "";
        n.windowRole = n.depth >= 2 ? windowRole : "";
        nodes.push_back(std::move(n));
    }
    return nodes;
}

std::vector<A11yNode> Session::accessibleChildren(const std::string& ref) {
    std::vector<A11yNode> nodes;
    RunResult r = run({E2E_ATSPI_PROBE, "children", ref}, env_, 20s);
    if (!r.ok())
        return nodes;
    // No window is tracked here, so window and windowRole stay empty in these nodes.
    for (const auto& line : lines(r.output))
        if (std::optional<A11yNode> n = parseNode(line))
            nodes.push_back(std::move(*n));
    return nodes;
}

void Session::listenAccessibilityEvents() {
    // A second call changes nothing. The pointer is set only after "ready" arrives, so after a
    // failed start another call tries again.
    if (a11yListener_)
        return;
    SpawnOptions o;
    o.env = env_;
    o.captureStdout = true;
    o.logFile = dir_ + "/a11y-listener.log";
    processes_.push_back(
        std::make_unique<Process>(std::vector<std::string>{E2E_ATSPI_PROBE, "listen"}, o));
    auto line = processes_.back()->readLine(10s);
    if (!line || *line != "ready")
        throw std::runtime_error("the accessibility listener did not start");
    a11yListener_ = processes_.back().get();
}

std::vector<A11yEvent> Session::accessibilityEvents() {
    if (!a11yListener_)
        return a11yEvents_;
    // Reads until no line arrives for 20 ms, so a steady stream of events keeps the loop going.
    // The events gather in a11yEvents_, and each call returns the whole history, not just the new
    // part.
    while (auto line = a11yListener_->readLine(20ms)) {
        std::vector<std::string> f;
        size_t start = 0;
        for (;;) {
            const size_t tab = line->find('\t', start);
            f.push_back(line->substr(start, tab == std::string::npos ? tab : tab - start));
            if (tab == std::string::npos)
                break;
            start = tab + 1;
        }
        if (f.size() < 4)
            continue;
        a11yEvents_.push_back({f[0], std::atoi(f[1].c_str()), unescape(f[2]), unescape(f[3])});
    }
    return a11yEvents_;
}

bool Session::accessibleAction(const std::string& ref, const std::string& action) {
    RunResult r = run({E2E_ATSPI_PROBE, "action", ref, action}, env_, 10s);
    // Needs both a successful exit and output beginning with "true"; rfind with position 0 tests
    // only the start, so a final newline does no harm.
    return r.ok() && r.output.rfind("true", 0) == 0;
}

}  // namespace e2e
