// What the user made survives the ways a run can end and the ways text can arrive: logout,
// shutdown and Ctrl+C signals, a kill after the automatic save, a first start cut short, two
// windows on one preferences file, a clipboard without text, presses on the border of an
// element and a megabyte pasted into a mask field. The real binary on its own display, driven
// from outside; the file read with the sqlite3 shell.
#include "quorvane_app.h"

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

namespace {

using namespace e2e;
using namespace e2e::app;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kUnlit = 0xDBDBDB;
constexpr uint32_t kBorder = 0x000000;
const std::string kNoText = "The clipboard holds no text.";
const std::string kAppliedAtOnce = "Applied the pasted text at once";

constexpr Point kD1Top = centreOf(board::kDigit1Geometry[0]);
constexpr Point kD1Middle = centreOf(board::kDigit1Geometry[6]);

// The rows of tblPreferences, by key.
std::map<std::string, std::string> storedRows(Session& s) {
    std::map<std::string, std::string> rows;
    std::istringstream table(sqlite(s, prefsFile(s), "SELECT key, value FROM tblPreferences;"));
    std::string line;
    while (std::getline(table, line)) {
        const auto bar = line.find('|');
        if (bar != std::string::npos)
            rows[line.substr(0, bar)] = line.substr(bar + 1);
    }
    return rows;
}

// The eight decimal rows of the matrix as the file keeps them, from LEDs lit as (column, row).
std::string matrixText(const std::vector<std::pair<int, int>>& lit) {
    int rows[8] = {};
    for (auto [i, j] : lit)
        rows[j] |= 0x80 >> i;
    std::string out;
    for (int j = 0; j < 8; ++j)
        out += (j ? ", " : "") + std::to_string(rows[j]);
    return out;
}

// One run of the program: its main window found and focused, its status line on the
// accessibility bus.
class Program {
  public:
    explicit Program(Session& s, const Env& extra = {})
        : s_(s), p_(s.start({QUORVANE_BIN}, nextLogName(), extra)) {
        const auto found =
            findMainWindow(s_, p_, 30s, [](const Geometry& g) { return g.width == 900; });
        if (!found)
            throw std::runtime_error("the main window did not appear");
        window_ = *found;
        geometry_ = s_.geometry(window_);
        s_.activate(window_);
        if (!waitUntil([&] { return statusLabel().has_value(); }, 15s))
            throw std::runtime_error("the status line is not on the accessibility bus");
    }

    Process& process() { return p_; }
    const std::string& window() const { return window_; }
    Point root(Point c) const { return {geometry_.x + c.x, geometry_.y + c.y}; }

    void press(Point c) {
        const Point r = root(c);
        s_.click(r.x, r.y);
    }
    uint32_t pixel(const Image& shot, Point c) const {
        const Point r = root(c);
        return shot.pixel(r.x, r.y);
    }
    // Waits until every point shows its colour (the window repaints a little after a change).
    ::testing::AssertionResult shows(const std::vector<std::pair<Point, uint32_t>>& expected,
                                     std::chrono::milliseconds timeout = 5s) {
        std::string last;
        const bool ok = waitUntil(
            [&] {
                const Image shot = s_.screenshot();
                last.clear();
                for (const auto& [c, colour] : expected)
                    if (pixel(shot, c) != colour)
                        last += " (" + std::to_string(c.x) + "," + std::to_string(c.y) + ") is " +
                                hexColour(pixel(shot, c)) + " not " + hexColour(colour);
                return last.empty();
            },
            timeout, 30ms);
        return ok ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << last;
    }

    // One pixel read straight from the server, quicker than a whole screenshot.
    uint32_t pixelNow(Point c) {
        const Point r = root(c);
        const std::string out = s_.check({"import", "-window", "root", "-crop",
                                          "1x1+" + std::to_string(r.x) + "+" + std::to_string(r.y),
                                          "-depth", "8", "txt:-"});
        // "# ImageMagick pixel enumeration: ...", then "0,0: (255,0,0)  #FF0000  red".
        const auto hash = out.find('#', out.find('\n'));
        return hash == std::string::npos
                   ? 0xFFFFFFFF
                   : static_cast<uint32_t>(std::stoul(out.substr(hash + 1, 6), nullptr, 16));
    }

    std::optional<A11yNode> statusLabel() {
        for (auto& n : s_.accessibility())
            if (n.window == "Quorvane" && n.role == "status bar" && n.hasExtents && n.x == 9 &&
                n.y == 427 && n.width == 493)
                return n;
        return std::nullopt;
    }
    std::string status() {
        auto n = statusLabel();
        return n ? n->name : "(no status line on the accessibility bus)";
    }
    // Waits for a status line that starts with `prefix`.
    ::testing::AssertionResult showsStatus(const std::string& prefix,
                                           std::chrono::milliseconds timeout = 5s) {
        return waitForStatus([&] { return status(); }, prefix, true, timeout);
    }

    void signal(int number) { ::kill(p_.pid(), number); }
    std::optional<int> close() { return closeWindow(s_, p_, window_); }

  private:
    static std::string nextLogName() { return app::nextLogName("quorvane"); }

    Session& s_;
    Process& p_;
    std::string window_;
    Geometry geometry_;
};

// The program inherits an ignored signal from whoever starts it; these tests start it with
// the default action, as a desktop session does, unless they ask for the ignored one.
class SignalDisposition {
  public:
    SignalDisposition(int number, void (*handler)(int)) : number_(number) {
        struct sigaction action {};
        action.sa_handler = handler;
        sigemptyset(&action.sa_mask);
        ::sigaction(number_, &action, &previous_);
    }
    ~SignalDisposition() { ::sigaction(number_, &previous_, nullptr); }
    SignalDisposition(const SignalDisposition&) = delete;
    SignalDisposition& operator=(const SignalDisposition&) = delete;

  private:
    int number_;
    struct sigaction previous_ {};
};

class Durability : public E2ETest {};

}  // namespace

// A logout (SIGHUP), a shutdown (SIGTERM) and Ctrl+C (SIGINT) sent at once after a change,
// before the automatic save: the window closes as the user would close it, the change is in the
// file, the program ends with status 0, and the next start shows it. A second signal during the
// close changes nothing.
TEST_F(Durability, TerminationSignalsCloseTheWindowAndKeepTheChange) {
    Session& s = newSession();
    struct Case {
        const char* name;
        std::vector<int> signals;
    };
    const Case cases[] = {
        {"SIGTERM", {SIGTERM}},
        {"SIGHUP", {SIGHUP}},
        {"SIGINT", {SIGINT}},
        {"SIGTERM twice", {SIGTERM, SIGTERM}},
        {"SIGINT then SIGHUP", {SIGINT, SIGHUP}},
    };
    // Matrix LEDs in reading order, a new one for every press.
    std::vector<std::pair<int, int>> lit;
    auto nextLed = [&] {
        const int k = static_cast<int>(lit.size());
        lit.emplace_back(k % 8, k / 8);
        return led(k % 8, k / 8);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            const SignalDisposition hangUp(SIGHUP, SIG_DFL);
            Program app(s);
            // The automatic save comes 500 ms after a change, so only the close can have
            // written a change signalled sooner; the press counts once it is on the screen. A
            // machine too loaded to show it in time gets another press.
            Clock::duration shown{};
            for (int attempt = 0; attempt < 4; ++attempt) {
                const Point at = nextLed();
                const auto pressed = Clock::now();
                app.press(at);
                ASSERT_TRUE(waitUntil([&] { return app.pixelNow(at) == kLit; }, 3s, 10ms));
                shown = Clock::now() - pressed;
                if (shown < 400ms)
                    break;
            }
            ASSERT_LT(shown, 400ms) << "the press never showed soon enough to beat the save";
            for (int number : c.signals)
                app.signal(number);
            const auto status = app.process().waitExit(15s);
            ASSERT_TRUE(status) << "the program did not end";
            EXPECT_TRUE(exitedCleanly(*status)) << describeStatus(*status);
        }
        EXPECT_EQ(storedRows(s)["MTBITMASK"], matrixText(lit));
    }

    // The next start shows all of it.
    const SignalDisposition hangUp(SIGHUP, SIG_DFL);
    Program again(s);
    std::vector<std::pair<Point, uint32_t>> expected;
    for (auto [i, j] : lit)
        expected.emplace_back(led(i, j), kLit);
    expected.emplace_back(led(7, 7), kUnlit);
    EXPECT_TRUE(again.shows(expected));
    ASSERT_TRUE(endedCleanly(again.close()));
}

// A shutdown while a start-up message is up (a preferences file that is not a database): the
// message and the window that follows close, the program ends with status 0, the messages
// are in its standard error, and the file is kept as it was, set aside.
TEST_F(Durability, ATerminationSignalDuringAStartUpMessageEndsTheProgram) {
    Session& s = newSession();
    const std::string file = prefsFile(s);
    const std::string junk = writeNotADatabase(file);

    Process& p = s.start({QUORVANE_BIN}, "broken-file");
    ASSERT_TRUE(
        waitUntil([&] { return !s.visibleWindows(p.pid()).empty() || !p.running(); }, 30s, 100ms));
    ASSERT_TRUE(p.running());
    for (const auto& w : s.visibleWindows(p.pid()))
        ASSERT_NE(s.geometry(w).width, 900) << "the main window came before the message";
    ::kill(p.pid(), SIGTERM);
    const auto status = p.waitExit(15s);
    ASSERT_TRUE(status) << "the program did not end (a message box left open?)";
    EXPECT_TRUE(exitedCleanly(*status)) << describeStatus(*status);

    std::ifstream log(s.dir() + "/broken-file.log");
    const std::string logged((std::istreambuf_iterator<char>(log)), {});
    EXPECT_NE(logged.find("file is not a database"), std::string::npos) << logged;
    // The file was set aside unchanged before the message came up.
    const std::vector<std::string> aside = filesSetAside(file);
    ASSERT_EQ(aside.size(), 1U);
    std::ifstream in(aside[0], std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), junk);
}

// Started with SIGHUP ignored (nohup), the program keeps running through a hang-up.
TEST_F(Durability, AnIgnoredHangUpStaysIgnored) {
    Session& s = newSession();
    const SignalDisposition ignored(SIGHUP, SIG_IGN);
    Program app(s);
    app.signal(SIGHUP);
    std::this_thread::sleep_for(1s);
    ASSERT_TRUE(app.process().running()) << "a hang-up ignored at the start ended the program";
    app.press(kD1Top);
    EXPECT_TRUE(app.shows({{kD1Top, kLit}}));
    ASSERT_TRUE(endedCleanly(app.close()));
}

// Killed outright (SIGKILL) once the automatic save has had its half second: the change is in
// the file, and the next start shows it.
TEST_F(Durability, AKillAfterTheAutomaticSaveKeepsTheChange) {
    Session& s = newSession();
    {
        Program app(s);
        app.press(kD1Top);
        app.press(led(7, 7));
        ASSERT_TRUE(app.shows({{kD1Top, kLit}, {led(7, 7), kLit}}));
        std::this_thread::sleep_for(700ms);
        app.signal(SIGKILL);
        const auto status = app.process().waitExit(5s);
        ASSERT_TRUE(status);
        ASSERT_TRUE(WIFSIGNALED(*status)) << describeStatus(*status);
    }
    auto rows = storedRows(s);
    EXPECT_EQ(rows["D1BITMASK"], "1");
    EXPECT_EQ(rows["MTBITMASK"], matrixText({{7, 7}}));

    Program again(s);
    EXPECT_TRUE(again.shows({{kD1Top, kLit}, {led(7, 7), kLit}, {kD1Middle, kUnlit}}));
    ASSERT_TRUE(endedCleanly(again.close()));
}

// A first start cut short at any step leaves the folder alone, an empty file, a database
// without any table, or one in the middle of its creation. The next start saves a change and closes
// cleanly, and the table then holds it. The steps are made both by preparing the files and by
// killing real first starts at several moments.
TEST_F(Durability, AFirstStartKilledAtAnyStepIsMendedByTheNext) {
    Session& s = newSession();
    const std::string file = prefsFile(s);
    auto startSaveAndCheck = [&](const std::string& what) {
        SCOPED_TRACE(what);
        {
            Program app(s);
            EXPECT_EQ(s.visibleWindows(app.process().pid()).size(), 1u) << "a message box?";
            app.press(kD1Middle);
            ASSERT_TRUE(app.shows({{kD1Middle, kLit}}));
            auto status = app.close();
            ASSERT_TRUE(status);
            EXPECT_TRUE(exitedCleanly(*status)) << describeStatus(*status);
        }
        auto rows = storedRows(s);
        EXPECT_EQ(rows["D1BITMASK"], "64");
        EXPECT_EQ(rows["MTBITMASK"], matrixText({}));
        EXPECT_EQ(s.check({"sqlite3", "-batch", "-noheader", "-readonly", file,
                           "SELECT count(*) FROM tblPreferences WHERE key='D1BITMASK';"}),
                  "1\n");
    };

    struct Prepared {
        const char* name;
        bool file;
        const char* sql;  // run on the empty file; nullptr leaves it at zero bytes
    };
    const Prepared prepared[] = {
        {"the folder only", false, nullptr},
        {"zero bytes", true, nullptr},
        {"a database without any table", true, "CREATE TABLE scratch(x); DROP TABLE scratch;"},
    };
    for (const Prepared& p : prepared) {
        fs::remove_all(s.dataHome() + "/Tandrel");
        fs::create_directories(s.dataHome() + "/Tandrel");
        if (p.file)
            std::ofstream(file, std::ios::binary).close();
        if (p.sql)
            s.check({"sqlite3", "-batch", file, p.sql});
        startSaveAndCheck(p.name);
    }

    // Real first starts, killed right after exec, a little later, and once the window is up.
    for (const auto delay : {0ms, 40ms, 150ms, 400ms}) {
        fs::remove_all(s.dataHome() + "/Tandrel");
        {
            Process& cut = s.start({QUORVANE_BIN}, "cut-" + std::to_string(delay.count()));
            std::this_thread::sleep_for(delay);
            ::kill(cut.pid(), SIGKILL);
            ASSERT_TRUE(cut.waitExit(5s));
        }
        startSaveAndCheck("killed " + std::to_string(delay.count()) + " ms after exec");
    }
    fs::remove_all(s.dataHome() + "/Tandrel");
    {
        Process& cut = s.start({QUORVANE_BIN}, "cut-window");
        ASSERT_TRUE(s.waitWindow(cut.pid(), "^Quorvane$", 30s)) << "no window";
        ::kill(cut.pid(), SIGKILL);
        ASSERT_TRUE(cut.waitExit(5s));
    }
    startSaveAndCheck("killed once the window appeared");
}

// Two windows (two programs) on one file. Each edits another display and both close, in
// either order: the file holds the work of both. Both edit the same display: the later change
// wins, whichever window closes last.
TEST_F(Durability, TwoWindowsOnOneFileKeepEachOthersWork) {
    Session& s = newSession();
    // The first window lights the first digit's top segment.
    auto firstLightsTop = [&](Program& first) {
        s.activate(first.window());
        first.press(kD1Top);
        return first.shows({{kD1Top, kLit}});
    };
    for (bool firstClosesFirst : {true, false}) {
        SCOPED_TRACE(firstClosesFirst ? "first closes first" : "second closes first");
        fs::remove_all(s.dataHome() + "/Tandrel");
        Program first(s);
        Program second(s);
        ASSERT_TRUE(firstLightsTop(first));
        s.activate(second.window());
        second.press(led(6, 1));
        ASSERT_TRUE(second.shows({{led(6, 1), kLit}}));
        Program& a = firstClosesFirst ? first : second;
        Program& b = firstClosesFirst ? second : first;
        for (Program* p : {&a, &b}) {
            auto status = p->close();
            ASSERT_TRUE(status);
            EXPECT_TRUE(exitedCleanly(*status)) << describeStatus(*status);
        }
        auto rows = storedRows(s);
        EXPECT_EQ(rows["D1BITMASK"], "1");
        EXPECT_EQ(rows["MTBITMASK"], matrixText({{6, 1}}));
    }

    // The same display: the first window changes it, then (after its save) the second; the
    // first closes last and must not bring its older pattern back.
    fs::remove_all(s.dataHome() + "/Tandrel");
    Program first(s);
    Program second(s);
    ASSERT_TRUE(firstLightsTop(first));
    std::this_thread::sleep_for(800ms);
    EXPECT_EQ(storedRows(s)["D1BITMASK"], "1") << "the first window's automatic save";
    s.activate(second.window());
    second.press(kD1Middle);
    ASSERT_TRUE(second.shows({{kD1Middle, kLit}}));
    for (Program* p : {&second, &first}) {
        auto status = p->close();
        ASSERT_TRUE(status);
        EXPECT_TRUE(exitedCleanly(*status)) << describeStatus(*status);
    }
    EXPECT_EQ(storedRows(s)["D1BITMASK"], "64") << "the later change (the second window's)";
}

// Nothing on the clipboard, an empty text, and a picture only: the import buttons leave the
// displays as they are and say so.
TEST_F(Durability, ImportsFromAClipboardWithoutTextChangeNothing) {
    Session& s = newSession();
    Program app(s);
    const Point d1Import = centreOf("bD1Import"), mtImport = centreOf("bMtImport");
    app.press(kD1Top);
    app.press(led(0, 0));
    const std::vector<std::pair<Point, uint32_t>> pattern = {
        {kD1Top, kLit}, {kD1Middle, kUnlit}, {led(0, 0), kLit}, {led(1, 0), kUnlit}};
    ASSERT_TRUE(app.shows(pattern));
    const std::string picture = s.dir() + "/picture.png";
    s.saveWindowPng(app.window(), picture);

    struct Case {
        const char* name;
        std::function<void()> prepare;
    };
    std::unique_ptr<Process> owner;
    const Case cases[] = {
        {"no owner", [] {}},
        {"an empty text", [&] { s.setClipboard(""); }},
        {"a picture only",
         [&] {
             SpawnOptions o;
             o.env = s.env();
             o.logFile = s.dir() + "/xclip-picture.log";
             owner = std::make_unique<Process>(
                 std::vector<std::string>{"xclip", "-selection", "clipboard", "-t", "image/png",
                                          "-i", picture, "-quiet"},
                 o);
             ASSERT_TRUE(waitUntil(
                 [&] {
                     const RunResult r =
                         run({"xclip", "-selection", "clipboard", "-o", "-t", "TARGETS"}, s.env());
                     return r.ok() && r.output.find("image/png") != std::string::npos &&
                            r.output.find("UTF8_STRING") == std::string::npos;
                 },
                 5s))
                 << "xclip did not offer the picture";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        for (Point button : {d1Import, mtImport}) {
            app.press(kD1Top);  // clears the status line, and back
            app.press(kD1Top);
            ASSERT_TRUE(app.showsStatus(""));
            app.press(button);
            EXPECT_TRUE(app.showsStatus(kNoText));
            EXPECT_EQ(app.status(), kNoText);
            EXPECT_TRUE(app.shows(pattern));
        }
    }
}

// A program that took the clipboard and then stopped answering (xclip, stopped with SIGSTOP):
// an import waits about a second, says so and changes nothing, instead of freezing the window
// for many seconds; once the owner answers again, the import works.
TEST_F(Durability, AClipboardOwnerThatNeverAnswersCostsAboutASecond) {
    Session& s = newSession();
    Program app(s);
    SpawnOptions o;
    o.env = s.env();
    o.stdinData = "0x3F";
    o.logFile = s.dir() + "/xclip-silent.log";
    Process owner({"xclip", "-selection", "clipboard", "-i", "-quiet"}, o);
    ASSERT_TRUE(waitUntil([&] { return s.clipboard() == std::optional<std::string>("0x3F"); }, 5s))
        << "xclip did not take the clipboard";
    ::kill(owner.pid(), SIGSTOP);
    const std::string silent = "The program that holds the clipboard did not answer.";
    for (Point button : {centreOf("bD1Import"), centreOf("bMtImport")}) {
        const auto pressed = std::chrono::steady_clock::now();
        app.press(button);
        EXPECT_TRUE(app.showsStatus(silent, 10s));
        // The program waits about a second; the rest is the press and the reading of the status
        // line from outside, which take seconds of their own on a loaded machine. A window that
        // waited for the owner as before froze for 11 s.
        EXPECT_LT(std::chrono::steady_clock::now() - pressed, 6s);
        EXPECT_TRUE(app.shows({{kD1Top, kUnlit}, {led(0, 0), kUnlit}}));
    }
    ::kill(owner.pid(), SIGCONT);
    app.press(centreOf("bD1Import"));
    EXPECT_TRUE(app.showsStatus("Bitmask successfully imported from clipboard."));
    EXPECT_TRUE(app.shows({{kD1Top, kLit}}));
    EXPECT_TRUE(endedCleanly(app.close()));
}

// A press on a solid border pixel just outside an element's rectangle toggles that element:
// a bar of digit 1, a diagonal of digit 2, a matrix LED. The pixels come from the screen.
TEST_F(Durability, APressOnTheBorderTogglesTheElement) {
    Session& s = newSession();
    Program app(s);
    struct Target {
        const char* name;
        board::ElementGeometry element;
        std::vector<board::ElementGeometry> neighbours;  // the others of its display
    };
    auto others = [](auto& all, std::size_t k) {
        std::vector<board::ElementGeometry> out;
        for (std::size_t n = 0; n < all.size(); ++n)
            if (n != k)
                out.push_back(all[n]);
        return out;
    };
    std::vector<board::ElementGeometry> matrixNeighbours;
    for (int i = 2; i <= 4; ++i)
        for (int j = 2; j <= 4; ++j)
            if (i != 3 || j != 3)
                matrixNeighbours.push_back(board::matrixGeometry(i, j));
    const Target targets[] = {
        {"top bar of digit 1", board::kDigit1Geometry[0], others(board::kDigit1Geometry, 0)},
        {"upper left diagonal of digit 2", board::kDigit2Geometry[8],
         others(board::kDigit2Geometry, 8)},
        {"matrix LED (3, 3)", board::matrixGeometry(3, 3), matrixNeighbours},
    };
    // How far outside its bare shape a pixel's centre lies (negative inside): the rotated
    // rectangle of a bar along its straight sides, the circle of an LED.
    auto outside = [](const board::ElementGeometry& e, double px, double py) {
        const double dx = px - e.x, dy = py - e.y;
        const double c = std::cos(e.rotation), sn = std::sin(e.rotation);
        const double lx = c * dx + sn * dy, ly = -sn * dx + c * dy;
        if (e.kind == board::ElementKind::Dot)
            return std::hypot(lx, ly) - e.width / 2;
        return std::max(std::abs(lx) - e.width / 2, std::abs(ly) - e.height / 2);
    };
    // Along the bar's length, away from its rounded ends.
    auto onStraightSide = [](const board::ElementGeometry& e, double px, double py) {
        if (e.kind == board::ElementKind::Dot)
            return true;
        const double dx = px - e.x, dy = py - e.y;
        const double ly = -std::sin(e.rotation) * dx + std::cos(e.rotation) * dy;
        return std::abs(ly) < e.height / 2 - board::kBarCorner;
    };

    const Image shot = s.screenshot();
    for (const Target& t : targets) {
        SCOPED_TRACE(t.name);
        std::optional<Point> border;
        double farthest = 0;
        const int reach = static_cast<int>(std::max(t.element.width, t.element.height)) / 2 + 4;
        for (int y = t.element.y - reach; y <= t.element.y + reach; ++y)
            for (int x = t.element.x - reach; x <= t.element.x + reach; ++x) {
                const double d = outside(t.element, x + 0.5, y + 0.5);
                if (d <= 0.25 || d > board::kBorderWidth / 2 ||
                    !onStraightSide(t.element, x + 0.5, y + 0.5))
                    continue;
                if (app.pixel(shot, {x, y}) != kBorder)
                    continue;
                bool nearer = true;
                for (const auto& n : t.neighbours)
                    if (outside(n, x + 0.5, y + 0.5) <= d + 1.0)
                        nearer = false;
                if (nearer && d > farthest) {
                    farthest = d;
                    border = Point{x, y};
                }
            }
        ASSERT_TRUE(border) << "no solid border pixel outside the shape on the screen";
        const Point centre = centreOf(t.element);
        std::vector<std::pair<Point, uint32_t>> neighboursUnlit;
        for (const auto& n : t.neighbours)
            neighboursUnlit.emplace_back(centreOf(n), kUnlit);
        std::ostringstream where;
        where << "pressed at (" << border->x << "," << border->y << "), " << farthest
              << " px outside";
        SCOPED_TRACE(where.str());

        app.press(*border);
        auto lit = neighboursUnlit;
        lit.emplace_back(centre, kLit);
        EXPECT_TRUE(app.shows(lit));
        app.press(*border);
        auto unlit = neighboursUnlit;
        unlit.emplace_back(centre, kUnlit);
        EXPECT_TRUE(app.shows(unlit));
    }
}

// A megabyte on the X clipboard pasted with Ctrl+V into the matrix field, and one in the
// primary selection pasted with the middle button into the digit field: both are applied at
// once and the window stays responsive.
TEST_F(Durability, AMegabytePastedIntoAMaskFieldIsAppliedAtOnce) {
    Session& s = newSession();
    Program app(s);
    const Point mtOut = centreOf("mtOUt"), d1Out = centreOf("d1Out");

    s.setClipboard(std::string(1'000'000, '1') + ",0,0,0,0,0,0,1");
    app.press(mtOut);
    s.key("ctrl+a");
    auto start = Clock::now();
    s.key("ctrl+v");
    EXPECT_TRUE(app.showsStatus(kAppliedAtOnce, 10s));
    EXPECT_TRUE(app.shows({{led(0, 0), kLit},
                           {led(7, 0), kLit},
                           {led(7, 7), kLit},
                           {led(6, 7), kUnlit},
                           {led(0, 3), kUnlit}}));
    const auto viaClipboard = Clock::now() - start;

    // The digit field emptied first (a selection made there would take the primary
    // selection), and the status line cleared by a press.
    app.press(kD1Top);
    ASSERT_TRUE(app.showsStatus(""));
    app.press(d1Out);
    s.key("ctrl+a");
    s.key("Delete");
    SpawnOptions o;
    o.env = s.env();
    o.stdinData = std::string(1'000'000, '7');
    o.logFile = s.dir() + "/xclip-primary.log";
    Process primary({"xclip", "-selection", "primary", "-i", "-quiet"}, o);
    ASSERT_TRUE(waitUntil(
        [&] {
            const RunResult r =
                run({"xclip", "-selection", "primary", "-o", "-t", "TARGETS"}, s.env());
            return r.ok() && r.output.find("UTF8_STRING") != std::string::npos;
        },
        5s));
    const Point r = app.root(d1Out);
    start = Clock::now();
    s.check({"xdotool", "mousemove", std::to_string(r.x), std::to_string(r.y), "click", "2"});
    EXPECT_TRUE(app.showsStatus(kAppliedAtOnce, 10s));
    EXPECT_TRUE(app.shows({{kD1Top, kLit}, {kD1Middle, kLit}}));
    const auto viaSelection = Clock::now() - start;

    // Generous bounds for loaded machines; the transfer of a megabyte between X clients is in
    // them. Before, the matrix field took minutes for this.
    EXPECT_LT(viaClipboard, 5s);
    EXPECT_LT(viaSelection, 5s);
    RecordProperty(
        "clipboard_ms",
        static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(viaClipboard).count()));
    RecordProperty(
        "selection_ms",
        static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(viaSelection).count()));

    auto status = app.close();
    ASSERT_TRUE(status);
    EXPECT_TRUE(exitedCleanly(*status)) << describeStatus(*status);
    EXPECT_EQ(storedRows(s)["D1BITMASK"], "255");
}
