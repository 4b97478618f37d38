// Start-up and press of the real program on X11, measured from outside the process up to the
// pixels on the screen, against the plain-controls window (the main window's 29 controls as
// plain Qt widgets, bench/window/plain_controls_main.cpp) in the same run.
//
// The harness starts its own Xvfb (1920 x 1080 x 24, chosen with -displayfd, local only, with
// a cookie) and a private D-Bus session bus, so that it never touches a display or bus the
// machine may have and runs the same in CI; no window manager runs, so the programs' windows
// are the root's own children and nothing but the programs draws them.
//
// Start-up: from just before the spawn to the first pixel the program painted. The harness
// paints the root in a colour no palette uses (ScreenProbe::kRootColour). Qt creates its X
// windows without a background (background pixmap None): the server fills nothing when such
// a window is mapped, and the window keeps showing the root's colour until Qt puts its first
// frame there (checked on this Xvfb with a window whose first paint waits 1.5 s: it showed the
// root's colour all that time at scale 1 and 2). So "painted" is: a pixel inside a mapped
// top-level window of the program differs from the root's colour. Eight full-width rows of
// each window are read per poll. The resident set (VmRSS) is read at that moment. Variants:
// fresh preferences (empty XDG folders), preferences stored by an earlier run, and the Code
// page stored open, for which the time to the panel's first pixel (the window's part right of
// its first 900 x 450, or a window of its own) is reported as well.
//
// Press: a real press through XTEST at the first digit's top bar, and for the baseline at its
// push button ">" (copy) below the digit (its "F" buttons lie under the placeholder frames);
// from just before the press is sent to the first changed pixel at that place (the bar lit or
// dark, the button's pressed look). The release follows once the change showed; the place
// settles before the next press, which toggles the bar back.
//
// Polling: the screen is read, then the harness sleeps 200 us; the mean period printed at the
// end (sleep plus one round trip to the server) is the resolution of every time. Settling
// waits are no measurement. Scale 2 gives QT_SCALE_FACTOR=2 to both programs. A measurement
// that could not be taken (no window, no paint, a press that never shows, a program that
// ended) ends the run with status 1 and no numbers; the folder with the programs' logs is
// kept then. Without Xvfb the run is skipped (status 77), except under CI.
//
// Usage (--presses 0 measures the start-up only):
//        x11_bench [--rounds N] [--presses K] [--scales 1,2] [--quorvane PATH] [--plain PATH]
//                  [--keep]
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "control_table.h"
#include "led_geometry.h"
#include "process.h"
#include "screen_probe.h"

#ifndef X11_BENCH_QUORVANE
#error "X11_BENCH_QUORVANE must name the program"
#endif
#ifndef X11_BENCH_PLAIN
#error "X11_BENCH_PLAIN must name the plain-controls window"
#endif

namespace {

namespace fs = std::filesystem;
using quorvane::bench::Area;
using quorvane::bench::MeasurementFailed;
using quorvane::bench::ScreenProbe;
using quorvane::bench::TopLevel;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto kPollSleep = 200us;
constexpr auto kWindowTimeout = 20s;
constexpr auto kChangeTimeout = 3s;
constexpr auto kSettleQuiet = 300ms;
constexpr auto kSettleLimit = 5s;
constexpr int kSampleRows = 8;

// The side panel's "Code" opener, right of the Format row (its place in the main window).
constexpr int kCodeButtonX = 283;
constexpr int kCodeButtonY = 406;

double millisecondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// How long the polls took, for the resolution printed with the results.
struct PollCount {
    long intervals = 0;
    Clock::duration spent{};
    double meanMs() const {
        return intervals > 0 ? std::chrono::duration<double, std::milli>(spent).count() /
                                   static_cast<double>(intervals)
                             : 0.0;
    }
};
PollCount pollCount;

// Ctrl+C or a SIGTERM ends the run at its next poll, so that the servers and programs it
// started are still ended by their ids.
volatile std::sig_atomic_t interrupted = 0;

void checkInterrupted() {
    if (interrupted != 0) {
        throw MeasurementFailed("interrupted");
    }
}

// Calls `done` every poll period until it is true; the moment it was, or nullopt after
// `timeout`. `alive` is asked first each time, so that a program that ended fails at once.
std::optional<Clock::time_point> pollUntil(const std::function<bool()>& done,
                                           Clock::duration timeout,
                                           const std::function<void()>& alive = {}) {
    const Clock::time_point start = Clock::now();
    for (long polls = 1;; ++polls) {
        checkInterrupted();
        if (alive) {
            alive();
        }
        const bool finished = done();
        const Clock::time_point now = Clock::now();
        if (finished || now - start > timeout) {
            pollCount.intervals += polls - 1;
            pollCount.spent += now - start;
            return finished ? std::optional(now) : std::nullopt;
        }
        std::this_thread::sleep_for(kPollSleep);
    }
}

std::string readLine(int fd, Clock::duration timeout) {
    std::string line;
    const Clock::time_point deadline = Clock::now() + timeout;
    while (Clock::now() < deadline) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd ready{fd, POLLIN, 0};
        const int r = ::poll(&ready, 1, static_cast<int>(std::max<long>(left.count(), 1)));
        if (r < 0 && errno == EINTR) {
            checkInterrupted();
            continue;
        }
        if (r <= 0) {
            break;
        }
        char c = 0;
        const ssize_t n = ::read(fd, &c, 1);
        if (n <= 0 || c == '\n') {
            break;
        }
        line += c;
    }
    return line;
}

std::vector<std::uint8_t> randomBytes(std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    std::ifstream random("/dev/urandom", std::ios::binary);
    random.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
    if (!random) {
        throw MeasurementFailed("could not read /dev/urandom");
    }
    return bytes;
}

std::string hex(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    for (std::uint8_t b : bytes) {
        constexpr const char* kDigits = "0123456789abcdef";
        text += kDigits[b >> 4];
        text += kDigits[b & 0xF];
    }
    return text;
}

// The private X server and session bus; both end with this object.
class Server {
  public:
    explicit Server(const std::string& dir) : cookie_(randomBytes(16)) {
        const std::string serverAuth = dir + "/server.auth";
        clientAuth_ = dir + "/client.auth";
        xauth(serverAuth, ":0");
        display_ = ":" + startReporting(
                             {"Xvfb", "-displayfd", "3", "-screen", "0", "1920x1080x24",
                              "-nolisten", "tcp", "-dpi", "96", "-auth", serverAuth, "-noreset"},
                             dir + "/Xvfb.log");
        if (display_ == ":") {
            throw MeasurementFailed("Xvfb did not report a display number");
        }
        xauth(clientAuth_, display_);
        busAddress_ = startReporting({"dbus-daemon", "--session", "--nofork", "--nopidfile",
                                      "--address=unix:path=" + dir + "/bus", "--print-address=3"},
                                     dir + "/dbus.log");
        if (busAddress_.empty()) {
            throw MeasurementFailed("dbus-daemon did not report its address");
        }
    }

    const std::string& display() const { return display_; }
    const std::vector<std::uint8_t>& cookie() const { return cookie_; }
    const std::string& clientAuth() const { return clientAuth_; }
    const std::string& busAddress() const { return busAddress_; }

    ~Server() {
        // The bus before the display it may serve, each by its id.
        while (!processes_.empty()) {
            processes_.pop_back();
        }
    }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

  private:
    void xauth(const std::string& file, const std::string& display) const {
        const e2e::RunResult added =
            e2e::run({"xauth", "-q", "-f", file, "add", display, ".", hex(cookie_)},
                     e2e::currentEnvironment());
        if (!added.ok()) {
            throw MeasurementFailed("xauth could not write " + file);
        }
    }

    // Starts a process that reports one line on fd 3 and returns that line.
    std::string startReporting(std::vector<std::string> argv, const std::string& log) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) {
            throw MeasurementFailed("pipe2 failed");
        }
        e2e::SpawnOptions options;
        options.logFile = log;
        options.passFd = fds[1];
        try {
            processes_.push_back(std::make_unique<e2e::Process>(argv, options));
        } catch (...) {
            close(fds[0]);
            close(fds[1]);
            throw;
        }
        close(fds[1]);
        std::string line = readLine(fds[0], 15s);
        close(fds[0]);
        return line;
    }

    std::vector<std::uint8_t> cookie_;
    std::string clientAuth_;
    std::string display_;
    std::string busAddress_;
    std::vector<std::unique_ptr<e2e::Process>> processes_;  // ended in reverse order
};

enum class Program { Quorvane, Plain };
enum class Stored { Nothing, Preferences, CodePage };

struct Variant {
    const char* name;
    Program program;
    Stored stored;
    bool presses;
};

constexpr std::array<Variant, 4> kVariants = {{
    {"quorvane, fresh preferences", Program::Quorvane, Stored::Nothing, true},
    {"plain controls window", Program::Plain, Stored::Nothing, true},
    {"quorvane, stored preferences", Program::Quorvane, Stored::Preferences, false},
    {"quorvane, stored Code page", Program::Quorvane, Stored::CodePage, false},
}};

struct Options {
    int rounds = 15;
    int presses = 3;
    std::vector<int> scales{1, 2};
    std::string quorvane = X11_BENCH_QUORVANE;
    std::string plain = X11_BENCH_PLAIN;
    bool keep = false;
};

// One program on the screen, from its spawn to its end.
class Run {
  public:
    Run(ScreenProbe& probe, const Server& server, const Options& options, const Variant& variant,
        int scale, const std::string& dir)
        : probe_(probe), variant_(variant), scale_(scale), dir_(dir) {
        e2e::SpawnOptions spawn;
        const char* path = std::getenv("PATH");
        spawn.env = {{"PATH", path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin"},
                     {"HOME", dir + "/home"},
                     {"XDG_DATA_HOME", dir + "/data"},
                     {"XDG_CONFIG_HOME", dir + "/config"},
                     {"XDG_CACHE_HOME", dir + "/cache"},
                     {"XDG_RUNTIME_DIR", dir + "/runtime"},
                     {"DISPLAY", server.display()},
                     {"XAUTHORITY", server.clientAuth()},
                     {"DBUS_SESSION_BUS_ADDRESS", server.busAddress()},
                     {"LANG", "C.UTF-8"},
                     {"LC_ALL", "C.UTF-8"},
                     {"QT_QPA_PLATFORM", "xcb"}};
        if (scale != 1) {
            spawn.env["QT_SCALE_FACTOR"] = std::to_string(scale);
        }
        spawn.logFile = dir + "/program.log";
        const std::string& binary =
            variant.program == Program::Quorvane ? options.quorvane : options.plain;

        // A clean screen and the pointer out of the way, so that only this program draws and
        // no hover effect of a control under the pointer shows.
        probe_.movePointer(0, 0);
        const Area wholeScreen{0, 0, probe_.screenWidth(), probe_.screenHeight()};
        if (!pollUntil([&] { return !probe_.anyPainted(rows(wholeScreen, 16)); }, kSettleLimit)) {
            throw MeasurementFailed("the screen still shows the previous program");
        }
        probe_.update();
        probe_.forgetWindows();

        started_ = Clock::now();
        process_ = std::make_unique<e2e::Process>(std::vector<std::string>{binary}, spawn);
    }

    ~Run() = default;
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    // Milliseconds from the spawn to the first painted pixel.
    double firstPixel() {
        const auto at = pollUntil([&] { return probe_.anyPainted(windowRows()); }, kWindowTimeout,
                                  [&] { alive(); });
        if (!at) {
            throw failure("painted no window within " + seconds(kWindowTimeout));
        }
        rssMiB_ = residentMiB();
        return millisecondsBetween(started_, *at);
    }
    double rssMiB() const { return rssMiB_; }

    // Milliseconds from the spawn to the first pixel of the side panel.
    double panelPixel() {
        const auto at = pollUntil(
            [&] {
                const std::vector<Area> areas = panelRows();
                return !areas.empty() && probe_.anyPainted(areas);
            },
            kWindowTimeout, [&] { alive(); });
        if (!at) {
            throw failure("showed no side panel within " + seconds(kWindowTimeout));
        }
        return millisecondsBetween(started_, *at);
    }

    // Waits until the windows stop changing; a window that keeps changing (a blinking cursor)
    // is waited for no longer than the limit.
    void settle() {
        waitQuiet([&] { return windowRows(); });
    }

    // Press and release at a point of the first window (its own coordinates before scaling),
    // `count` times; the milliseconds from each press to the first changed pixel of `look`
    // (an area in the same coordinates).
    std::vector<double> presses(int x, int y, const Area& look, int count) {
        const TopLevel window = first();
        const Area at{window.geometry.x + look.x * scale_, window.geometry.y + look.y * scale_,
                      look.width * scale_, look.height * scale_};
        probe_.movePointer(window.geometry.x + x * scale_, window.geometry.y + y * scale_);
        if (!waitQuiet([&] { return std::vector<Area>{at}; })) {
            throw failure("kept changing under the pointer before the press");
        }
        std::vector<double> times;
        for (int k = 0; k < count; ++k) {
            const std::vector<std::uint32_t> before = probe_.pixels({at});
            const Clock::time_point pressed = Clock::now();
            probe_.pressButton();
            const auto changed = pollUntil([&] { return probe_.pixels({at}) != before; },
                                           kChangeTimeout, [&] { alive(); });
            probe_.releaseButton();
            if (!changed) {
                throw failure("showed no change within " + seconds(kChangeTimeout) + " of a press");
            }
            times.push_back(millisecondsBetween(pressed, *changed));
            if (!waitQuiet([&] { return std::vector<Area>{at}; })) {
                throw failure("kept changing after a press");
            }
        }
        return times;
    }

    // A click that the run does not time (opening a page before the program is ended).
    void click(int x, int y) {
        const TopLevel window = first();
        probe_.movePointer(window.geometry.x + x * scale_, window.geometry.y + y * scale_);
        probe_.pressButton();
        probe_.releaseButton();
    }

    // SIGTERM, as at a logout: the program closes its windows (storing what they hold) and ends.
    void stop() {
        const int status = process_->terminate(10000ms);
        const bool clean = (WIFEXITED(status) && WEXITSTATUS(status) == 0) ||
                           (WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
        if (!clean) {
            throw failure("did not end cleanly after SIGTERM (" + e2e::describeStatus(status) +
                          ")");
        }
    }

  private:
    static std::string seconds(Clock::duration d) {
        return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(d).count()) + " s";
    }

    MeasurementFailed failure(const std::string& what) const {
        return MeasurementFailed(std::string(variant_.name) + " at scale " +
                                 std::to_string(scale_) + " " + what + " (log: " + dir_ +
                                 "/program.log)");
    }

    void alive() {
        probe_.update();
        if (!process_->running()) {
            throw failure("ended early (" + e2e::describeStatus(process_->terminate()) + ")");
        }
    }

    // `count` full-width rows spread over the area, one pixel high.
    static std::vector<Area> rows(const Area& area, int count) {
        std::vector<Area> result;
        for (int k = 0; k < count; ++k) {
            result.push_back(
                {area.x, area.y + (2 * k + 1) * area.height / (2 * count), area.width, 1});
        }
        return result;
    }

    // The program's mapped windows, the one mapped first (its main window) in front.
    std::vector<TopLevel> windows() const { return probe_.mapped(); }

    TopLevel first() const {
        const std::vector<TopLevel> shown = windows();
        if (shown.empty()) {
            throw failure("has no window on the screen");
        }
        return shown.front();
    }

    std::vector<Area> windowRows() const {
        std::vector<Area> result;
        for (const TopLevel& window : windows()) {
            const std::vector<Area> some = rows(window.geometry, kSampleRows);
            result.insert(result.end(), some.begin(), some.end());
        }
        return result;
    }

    // The main window's part beyond its first 900 pixels and every further window.
    std::vector<Area> panelRows() const {
        const std::vector<TopLevel> shown = windows();
        std::vector<Area> result;
        for (std::size_t k = 0; k < shown.size(); ++k) {
            Area area = shown[k].geometry;
            if (k == 0) {
                const int beside = quorvane::controls::kWindowWidth * scale_;
                area.x += beside;
                area.width -= beside;
            }
            if (!area.empty()) {
                const std::vector<Area> some = rows(area, kSampleRows);
                result.insert(result.end(), some.begin(), some.end());
            }
        }
        return result;
    }

    bool waitQuiet(const std::function<std::vector<Area>()>& areas) {
        std::vector<Area> lastAreas = areas();
        std::vector<std::uint32_t> last = probe_.pixels(lastAreas);
        Clock::time_point lastChange = Clock::now();
        return pollUntil(
                   [&] {
                       std::vector<Area> now = areas();
                       std::vector<std::uint32_t> seen = probe_.pixels(now);
                       if (now != lastAreas || seen != last) {
                           lastAreas = std::move(now);
                           last = std::move(seen);
                           lastChange = Clock::now();
                       }
                       return Clock::now() - lastChange >= kSettleQuiet;
                   },
                   kSettleLimit, [&] { alive(); })
            .has_value();
    }

    double residentMiB() const {
        std::ifstream status("/proc/" + std::to_string(process_->pid()) + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("VmRSS:", 0) == 0) {
                std::istringstream fields(line.substr(6));
                long kib = 0;
                fields >> kib;
                if (fields && kib > 0) {
                    return static_cast<double>(kib) / 1024.0;
                }
            }
        }
        throw failure("has no resident set in /proc");
    }

    ScreenProbe& probe_;
    const Variant& variant_;
    int scale_;
    std::string dir_;
    Clock::time_point started_;
    std::unique_ptr<e2e::Process> process_;
    double rssMiB_ = 0;
};

struct Series {
    std::vector<double> values;
    double median() const {
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t n = sorted.size();
        return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2.0;
    }
    double min() const { return *std::min_element(values.begin(), values.end()); }
    double max() const { return *std::max_element(values.begin(), values.end()); }
};

struct Results {
    Series startup, rss, panel, press;
};

class Bench {
  public:
    Bench(const Options& options, const std::string& dir)
        : options_(options), dir_(dir), server_(dir), probe_(server_.display(), server_.cookie()) {}

    void run() {
        prepareStored();
        for (int scale : options_.scales) {
            for (int round = 0; round < options_.rounds; ++round) {
                // The order turns each round, so that no variant always follows the same one.
                for (std::size_t k = 0; k < kVariants.size(); ++k) {
                    measure(kVariants[(k + static_cast<std::size_t>(round)) % kVariants.size()],
                            scale);
                }
            }
        }
        report();
    }

  private:
    std::string freshFolder(const char* what) {
        const std::string dir = dir_ + "/" + what + "-" + std::to_string(++runs_);
        for (const char* sub : {"home", "data", "config", "cache", "runtime"}) {
            fs::create_directories(dir + "/" + sub);
        }
        fs::permissions(dir + "/runtime", fs::perms::owner_all, fs::perm_options::replace);
        return dir;
    }

    std::string folderFor(Stored stored) {
        const std::string dir = freshFolder("run");
        if (stored != Stored::Nothing) {
            const std::string& from = stored == Stored::CodePage ? codeTemplate_ : storedTemplate_;
            for (const char* sub : {"home", "data", "config", "cache"}) {
                fs::copy(from + "/" + sub, dir + "/" + sub,
                         fs::copy_options::recursive | fs::copy_options::overwrite_existing);
            }
        }
        return dir;
    }

    // Two earlier runs of the program on fresh folders: one that only opened and closed, one
    // in which the user opened the Code page and closed the program with it open.
    void prepareStored() {
        const Variant& fresh = kVariants[0];
        storedTemplate_ = freshFolder("stored");
        {
            Run run(probe_, server_, options_, fresh, 1, storedTemplate_);
            run.firstPixel();
            run.settle();
            run.stop();
        }
        codeTemplate_ = freshFolder("code");
        {
            Run run(probe_, server_, options_, fresh, 1, codeTemplate_);
            run.firstPixel();
            run.settle();
            run.click(kCodeButtonX, kCodeButtonY);
            run.panelPixel();
            run.settle();
            run.stop();
        }
    }

    void measure(const Variant& variant, int scale) {
        Results& results = results_[{scale, variant.name}];
        Run run(probe_, server_, options_, variant, scale, folderFor(variant.stored));
        results.startup.values.push_back(run.firstPixel());
        results.rss.values.push_back(run.rssMiB());
        if (variant.stored == Stored::CodePage) {
            // Also proves that the stored page opened again.
            results.panel.values.push_back(run.panelPixel());
        }
        run.settle();
        if (variant.presses && options_.presses > 0) {
            std::vector<double> times;
            if (variant.program == Program::Quorvane) {
                const auto& bar = quorvane::board::kDigit1Geometry[0];
                times = run.presses(bar.x, bar.y, {bar.x - 2, bar.y - 2, 5, 5}, options_.presses);
            } else {
                const auto& button = quorvane::controls::find("bD1Export")->geometry;
                times =
                    run.presses(button.centreX(), button.centreY(),
                                {button.x + 3, button.y + 3, button.width - 6, button.height - 6},
                                options_.presses);
            }
            results.press.values.insert(results.press.values.end(), times.begin(), times.end());
        }
        run.stop();
    }

    void report() const {
        std::printf(
            "\nX11 start-up and press: Xvfb %s 1920x1080x24, no window manager; rounds: %d,"
            " presses per run of each program pressed: %d\n",
            server_.display().c_str(), options_.rounds, options_.presses);
        std::printf(
            "Resolution: one poll every %.3f ms on average (200 us sleep and one round "
            "trip to the server)\n",
            pollCount.meanMs());
        for (int scale : options_.scales) {
            auto of = [&](std::size_t k) -> const Results& {
                return results_.at({scale, kVariants[k].name});
            };
            std::printf("\nscale %d%-33s %10s %10s %10s %11s\n", scale, "", "median", "min", "max",
                        "RSS median");
            auto line = [](const char* what, const char* name, const Series& s, const Series* rss) {
                std::printf("  %-9s %-30s %7.2f ms %7.2f ms %7.2f ms", what, name, s.median(),
                            s.min(), s.max());
                if (rss != nullptr) {
                    std::printf(" %7.1f MiB", rss->median());
                }
                std::printf("\n");
            };
            for (std::size_t k = 0; k < kVariants.size(); ++k) {
                line("start-up", kVariants[k].name, of(k).startup, &of(k).rss);
            }
            line("panel", kVariants[3].name, of(3).panel, nullptr);
            if (options_.presses > 0) {
                line("press", "quorvane, digit 1's top bar", of(0).press, nullptr);
                line("press", "plain controls, button >", of(1).press, nullptr);
            }
        }
        std::printf("\nRatios (medians):\n");
        for (int scale : options_.scales) {
            auto of = [&](std::size_t k) -> const Results& {
                return results_.at({scale, kVariants[k].name});
            };
            auto ratio = [&](const char* what, const Series& a, const Series& b, const Series* rssA,
                             const Series* rssB) {
                std::printf("  scale %d  %-66s %5.2f", scale, what, a.median() / b.median());
                if (rssA != nullptr && rssB != nullptr) {
                    std::printf("   RSS %+.1f MiB", rssA->median() - rssB->median());
                }
                std::printf("\n");
            };
            ratio("start-up quorvane (fresh) / plain controls", of(0).startup, of(1).startup,
                  &of(0).rss, &of(1).rss);
            ratio("start-up quorvane (stored) / plain controls", of(2).startup, of(1).startup,
                  &of(2).rss, &of(1).rss);
            ratio("start-up stored Code page / stored preferences", of(3).startup, of(2).startup,
                  &of(3).rss, &of(2).rss);
            ratio("panel of the stored Code page / start-up, stored preferences", of(3).panel,
                  of(2).startup, nullptr, nullptr);
            if (options_.presses > 0) {
                ratio("press quorvane bar / plain button", of(0).press, of(1).press, nullptr,
                      nullptr);
            }
        }
    }

    const Options& options_;
    std::string dir_;
    Server server_;
    ScreenProbe probe_;
    std::string storedTemplate_, codeTemplate_;
    int runs_ = 0;
    std::map<std::pair<int, std::string>, Results> results_;
};

std::optional<Options> readOptions(int argc, char** argv) {
    Options options;
    auto number = [](const std::string& text, int& into, int least = 1) {
        try {
            std::size_t used = 0;
            into = std::stoi(text, &used);
            return used == text.size() && into >= least;
        } catch (const std::exception&) {
            return false;
        }
    };
    for (int k = 1; k < argc; ++k) {
        const std::string arg = argv[k];
        const bool hasValue = k + 1 < argc;
        if (arg == "--rounds" && hasValue && number(argv[k + 1], options.rounds)) {
            ++k;
        } else if (arg == "--presses" && hasValue && number(argv[k + 1], options.presses, 0)) {
            ++k;
        } else if (arg == "--scales" && hasValue) {
            options.scales.clear();
            std::istringstream list(argv[++k]);
            std::string item;
            while (std::getline(list, item, ',')) {
                int scale = 0;
                if (!number(item, scale) || scale > 2) {
                    return std::nullopt;  // 1800 x 900 at scale 2 is what the screen holds
                }
                options.scales.push_back(scale);
            }
            if (options.scales.empty()) {
                return std::nullopt;
            }
        } else if (arg == "--quorvane" && hasValue) {
            options.quorvane = argv[++k];
        } else if (arg == "--plain" && hasValue) {
            options.plain = argv[++k];
        } else if (arg == "--keep") {
            options.keep = true;
        } else {
            return std::nullopt;
        }
    }
    return options;
}

bool inCi() {
    const char* ci = std::getenv("CI");
    const std::string value = ci != nullptr ? ci : "";
    return !value.empty() && value != "0" && value != "false";
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = readOptions(argc, argv);
    if (!options) {
        std::fprintf(stderr,
                     "usage: x11_bench [--rounds N] [--presses K] [--scales 1,2] "
                     "[--quorvane PATH] [--plain PATH] [--keep]\n");
        return 2;
    }
    for (const char* tool : {"Xvfb", "xauth", "dbus-daemon"}) {
        if (e2e::findInPath(tool).empty()) {
            std::fprintf(stderr, "x11_bench: %s is not installed\n", tool);
            return inCi() ? 1 : 77;
        }
    }
    std::string dir = (fs::temp_directory_path() / "quorvane-x11bench-XXXXXX").string();
    if (mkdtemp(dir.data()) == nullptr) {
        std::perror("x11_bench: mkdtemp");
        return 1;
    }
    for (int signal : {SIGINT, SIGTERM}) {
        std::signal(signal, [](int) { interrupted = 1; });
    }
    bool keep = options->keep;
    int status = 0;
    try {
        Bench bench(*options, dir);
        bench.run();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "x11_bench: FAILED: %s\n", error.what());
        keep = true;
        status = 1;
    }
    if (keep) {
        std::fprintf(stderr, "x11_bench: the run's folder is kept: %s\n", dir.c_str());
    } else {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    return status;
}
