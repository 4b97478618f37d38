// The real program on a real X display connected through its board dock to the simulated board
// (the built AVR firmware in simavr): what its TM1637 shows while the user draws and plays
// frames, and a board unplugged (the simulator ended) and plugged back with nothing lost.
#include "e2e_fixture.h"

#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#ifndef QUORVANE_BIN
#error "QUORVANE_BIN must name the program under test"
#endif

namespace {

using namespace e2e;

// simavr links the board's serial port here, whichever pseudo-terminal it gets.
const std::string kBoardPath = "/tmp/simavr-uart0";

SpawnOptions capturing(const std::string& log) {
    SpawnOptions options;
    options.captureStdout = true;
    options.logFile = log;
    return options;
}

// The simulated board, its driver reports read line by line.
class SimulatedBoard {
  public:
    SimulatedBoard(const std::string& eeprom, const std::string& log)
        : process_({QUORVANE_SIM_BOARD, QUORVANE_FIRMWARE_ELF, "--eeprom", eeprom}, capturing(log)),
          log_(log) {
        ready_ = waitFor({"\"event\":\"ready\""}, 20s).has_value();
    }
    bool ready() const { return ready_; }
    // The first line from now on that holds every fragment.
    std::optional<std::string> waitFor(const std::vector<std::string>& fragments,
                                       std::chrono::milliseconds within = 20s) {
        const auto until = std::chrono::steady_clock::now() + within;
        while (std::chrono::steady_clock::now() < until) {
            const auto line = process_.readLine(250ms);
            if (!line) {
                if (!process_.running())
                    return std::nullopt;
                continue;
            }
            seen_.push_back(*line);
            bool all = true;
            for (const auto& f : fragments)
                all = all && line->find(f) != std::string::npos;
            if (all)
                return line;
        }
        return std::nullopt;
    }
    // Ends the simulator as a board is unplugged; its exit status.
    int unplug() { return process_.terminate(); }
    ~SimulatedBoard() {
        std::ofstream lines(log_ + ".lines");
        for (const auto& line : seen_)
            lines << line << "\n";
    }
    std::string lastLines() const {
        std::string text;
        for (std::size_t i = seen_.size() > 10 ? seen_.size() - 10 : 0; i < seen_.size(); ++i)
            text += seen_[i] + "\n";
        return text;
    }

  private:
    Process process_;
    std::string log_;
    std::vector<std::string> seen_;
    bool ready_ = false;
};

std::string tm1637Shows(const std::vector<int>& segments) {
    std::string text = "\"segments\":[";
    for (std::size_t i = 0; i < 6; ++i)
        text += (i ? "," : "") + std::to_string(i < segments.size() ? segments[i] : 0);
    return text + "]";
}

class BoardE2E : public E2ETest {
  protected:
    // A project of one four-digit clock module with two frames in its set.
    std::string writeProject(Session& s) {
        const std::string path = s.dir() + "/clock.quorvane";
        std::ofstream(path) << R"({
  "format": "quorvane-project",
  "version": 1,
  "code": {"language": "c", "progmem": false, "notation": "hex", "export": "patterns"},
  "frameRate": 10,
  "modules": [
    {
      "name": "clock",
      "kind": "segments",
      "segments": "seven",
      "digits": 4,
      "pattern": "0, 0, 0, 0",
      "set": [
        {"name": "one", "values": "6, 6, 6, 6"},
        {"name": "seven", "values": "7, 7, 7, 7"}
      ]
    }
  ]
}
)";
        return path;
    }

    std::optional<A11yNode> node(Session& s, const std::string& name, const std::string& role) {
        for (auto& n : s.accessibility())
            if (n.name == name && n.role == role && n.hasExtents && n.width > 0 && n.has("showing"))
                return n;
        return std::nullopt;
    }
    // Clicks the middle of a named control of the module window (the bus gives places inside
    // the window).
    void press(Session& s, const std::string& name, const std::string& role) {
        std::optional<A11yNode> n;
        ASSERT_TRUE(waitUntil([&] { return (n = node(s, name, role)).has_value(); }, 10s))
            << "no visible " << role << " named " << name;
        const Geometry g = s.geometry(window_);
        s.click(g.x + n->x + n->width / 2, g.y + n->y + n->height / 2);
    }

    std::string window_;
    // Runs a control's accessible action ("Press", "SetFocus"): the dock's controls report no
    // usable place on the screen over AT-SPI, so they are reached the way a screen reader does.
    void act(Session& s, const std::string& name, const std::string& role,
             const std::string& action) {
        std::optional<A11yNode> n;
        ASSERT_TRUE(waitUntil([&] { return (n = node(s, name, role)).has_value(); }, 10s))
            << "no " << role << " named " << name;
        ASSERT_TRUE(s.accessibleAction(n->ref, action)) << action << " on " << name;
        std::this_thread::sleep_for(200ms);
    }
    std::string boardStatus(Session& s) {
        const auto n = node(s, "Board status", "label");
        return n ? n->text : "(no board status)";
    }
    ::testing::AssertionResult statusSays(Session& s, const std::string& part,
                                          std::chrono::milliseconds within = 10s) {
        std::string last;
        if (waitUntil([&] { return (last = boardStatus(s)).find(part) != std::string::npos; },
                      within, 200ms))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the board status is \"" << last << "\"";
    }
};

TEST_F(BoardE2E, DrawPlayUnplugAndPlugBackWithNothingLost) {
    Session& s = newSession();
    const std::string eeprom = s.dir() + "/eeprom.bin";
    std::optional<SimulatedBoard> board;
    board.emplace(eeprom, s.dir() + "/board-1.log");
    ASSERT_TRUE(board->ready()) << "the simulated board did not start";

    const std::string project = writeProject(s);
    Process& app = s.start({QUORVANE_BIN, project}, "quorvane-board");
    const auto window = s.waitWindow(app.pid(), "Quorvane Modules", 30s);
    ASSERT_TRUE(window) << "the module window did not appear";
    window_ = *window;
    s.activate(window_);

    // Choosing the module: a click on one of its segments lights it and selects the module.
    press(s, "digit 1, segment a", "check box");
    ASSERT_FALSE(HasFatalFailure());

    // The board dock is a tab beside the sets: the port is typed, the TM1637 chosen, then
    // Connect.
    press(s, "Board", "page tab");
    act(s, "Board port", "combo box", "SetFocus");
    s.key("ctrl+a");
    s.type(kBoardPath);
    act(s, "Board driver", "combo box", "SetFocus");
    s.key("Down");
    s.key("Down");
    act(s, "Connect", "push button", "Press");
    EXPECT_TRUE(statusSays(s, "; the board answered."));
    EXPECT_TRUE(board->waitFor({"\"device\":\"tm1637\"", tm1637Shows({1, 0, 0, 0}), "\"on\":true"}))
        << board->lastLines();

    // Text shown on the module and a segment drawn reach the board as they are made.
    press(s, "Show text", "text");
    s.key("ctrl+a");
    s.type("1234");
    s.key("Return");
    EXPECT_TRUE(board->waitFor({tm1637Shows({6, 91, 79, 102})})) << board->lastLines();
    press(s, "digit 4, decimal point", "check box");
    EXPECT_TRUE(board->waitFor({tm1637Shows({6, 91, 79, 230})})) << board->lastLines();

    // The module's frames play on the board, then Stop shows the drawing again.
    press(s, "Sets", "page tab");
    act(s, "Play", "push button", "Press");
    EXPECT_TRUE(board->waitFor({tm1637Shows({6, 6, 6, 6})})) << board->lastLines();
    EXPECT_TRUE(board->waitFor({tm1637Shows({7, 7, 7, 7})})) << board->lastLines();
    act(s, "Stop", "push button", "Press");
    EXPECT_TRUE(board->waitFor({tm1637Shows({6, 91, 79, 230})})) << board->lastLines();

    // Unplugged: the program goes on and says so; what is drawn meanwhile is kept.
    EXPECT_EQ(board->unplug(), 0);
    board.reset();
    EXPECT_TRUE(statusSays(s, "connects again as soon as " + kBoardPath + " is back"));
    press(s, "digit 1, decimal point", "check box");
    ASSERT_FALSE(HasFatalFailure());

    // Plugged back: the board keeps its driver and gets the module as it is now.
    board.emplace(eeprom, s.dir() + "/board-2.log");
    ASSERT_TRUE(board->ready());
    EXPECT_TRUE(statusSays(s, "; the board answered.", 15s));
    EXPECT_TRUE(board->waitFor({tm1637Shows({134, 91, 79, 230})})) << board->lastLines();

    // Nothing of the drawing depended on the board: saved, the project holds it.
    EXPECT_TRUE(app.running());
    s.activate(window_);
    s.key("ctrl+s");
    EXPECT_TRUE(waitUntil(
        [&] {
            std::ifstream file(project);
            const std::string text{std::istreambuf_iterator<char>(file), {}};
            return text.find("\"pattern\": \"134, 91, 79, 230\"") != std::string::npos;
        },
        10s))
        << "the saved project does not hold the drawing";
    // Both windows closed, the program ends cleanly.
    s.requestClose(window_);
    std::this_thread::sleep_for(500ms);
    const auto main = s.waitWindow(app.pid(), "^Quorvane$", 10s);
    ASSERT_TRUE(main) << "no main window";
    s.requestClose(*main);
    const auto status = app.waitExit(15s);
    ASSERT_TRUE(status.has_value()) << "the program did not end";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << describeStatus(*status);
}

}  // namespace
