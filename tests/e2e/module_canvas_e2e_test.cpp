// The module canvas on a real X display, driven from outside: presses read back as pixels,
// the keyboard focus moved by clicks and Tab, Ctrl+C and Ctrl+V through the X clipboard, the
// context menu as a real popup, and the elements and the table on the accessibility bus.
#include "e2e_fixture.h"

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

namespace {

using namespace e2e;

constexpr std::uint32_t kLit = 0xFF0000;

// The upper levels of the tree, for a failure message.
std::string outline(const std::vector<A11yNode>& nodes) {
    std::string out;
    for (const A11yNode& n : nodes) {
        if (n.depth <= 8 && n.role != "check box") {
            out += std::string(static_cast<std::size_t>(2 * n.depth), ' ') + n.role + " \"" +
                   n.name + "\" (" + n.window + ")\n";
        }
    }
    return out;
}

class ModuleCanvasE2E : public E2ETest {
  protected:
    // Starts the canvas and reads where its elements are drawn.
    void open(Session& s) {
        Process& client = s.start({E2E_MODULE_CANVAS}, "canvas");
        pid_ = client.pid();
        const auto window = s.waitWindow(pid_, "^Module canvas$", 20s);
        ASSERT_TRUE(window) << "the canvas did not appear";
        window_ = *window;
        log_ = s.dir() + "/canvas.log";
        ASSERT_TRUE(waitUntil([&] { return readCentres(); }, 20s))
            << "the canvas did not say where its elements are";
        geometry_ = s.geometry(window_);
    }
    // The places the canvas told last; true once it has told them.
    bool readCentres() {
        std::ifstream log(log_);
        std::string line;
        bool ready = false;
        while (std::getline(log, line)) {
            std::istringstream words(line);
            std::string word;
            int display = 0, element = 0, x = 0, y = 0;
            if (words >> word && word == "centre" && words >> display >> element >> x >> y) {
                centres_[{display, element}] = {x, y};
            }
            ready = ready || line == "ready";
        }
        return ready;
    }
    std::pair<int, int> at(int display, int element) {
        readCentres();
        const auto& [x, y] = centres_.at({display, element});
        return {geometry_.x + x, geometry_.y + y};
    }
    std::uint32_t pixel(Session& s, int display, int element) {
        const auto [x, y] = at(display, element);
        return s.screenshot().pixel(x, y);
    }
    bool becomes(Session& s, int display, int element, bool lit) {
        return waitUntil([&] { return (pixel(s, display, element) == kLit) == lit; }, 5s);
    }

    pid_t pid_ = -1;
    std::string log_;
    std::string window_;
    Geometry geometry_;
    std::map<std::pair<int, int>, std::pair<int, int>> centres_;
};

TEST_F(ModuleCanvasE2E, PressesFocusClipboardAndTheContextMenuWorkOnARealDisplay) {
    Session& s = newSession();
    open(s);
    ASSERT_FALSE(HasFatalFailure());
    s.activate(window_);
    constexpr int kMatrix = 1;
    constexpr int kStrip = 2;
    ASSERT_NE(pixel(s, kMatrix, 0), kLit);

    // A click lights the LED and gives its module the keyboard: Ctrl+C copies its values.
    auto [x, y] = at(kMatrix, 0);
    s.click(x, y);
    EXPECT_TRUE(becomes(s, kMatrix, 0, true)) << hexColour(pixel(s, kMatrix, 0));
    s.key("ctrl+c");
    EXPECT_TRUE(waitUntil(
        [&] {
            return s.clipboard() ==
                   "0b10000000, 0b00000000, 0b00000000, 0b00000000, 0b00000000, 0b00000000, "
                   "0b00000000, 0b00000000";
        },
        5s))
        << s.clipboard().value_or("(nothing)");

    // Code from another program's clipboard, pasted with Ctrl+V.
    s.setClipboard("const uint8_t ring[8] = {0x3C, 0x42, 0x81, 0x81, 0x81, 0x81, 0x42, 0x3C};");
    s.key("ctrl+v");
    EXPECT_TRUE(becomes(s, kMatrix, 2, true));
    EXPECT_TRUE(becomes(s, kMatrix, 0, false));

    // The context menu is a popup of its own; its first command fills the module.
    const std::size_t windows = s.visibleWindows(pid_).size();
    std::tie(x, y) = at(kMatrix, 2);
    s.check({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "3"});
    EXPECT_TRUE(waitUntil([&] { return s.visibleWindows(pid_).size() > windows; }, 5s))
        << "no menu appeared";
    s.key("Down");
    s.key("Return");
    EXPECT_TRUE(becomes(s, kMatrix, 0, true));
    EXPECT_TRUE(waitUntil([&] { return s.visibleWindows(pid_).size() == windows; }, 5s));

    // The Menu key opens the one menu at the marked element.
    s.key("Menu");
    EXPECT_TRUE(waitUntil([&] { return s.visibleWindows(pid_).size() > windows; }, 5s))
        << "no menu appeared";
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(s.visibleWindows(pid_).size(), windows + 1);
    s.key("Escape");
    EXPECT_TRUE(waitUntil([&] { return s.visibleWindows(pid_).size() == windows; }, 5s));

    // Tab takes the keyboard to the next module, where Space presses its marked LED.
    ASSERT_NE(pixel(s, kStrip, 0), kLit);
    s.key("Tab");
    s.key("space");
    EXPECT_TRUE(becomes(s, kStrip, 0, true));

    // Shift held on the real keyboard: the click darkens the whole of the filled row.
    ASSERT_EQ(pixel(s, kMatrix, 0), kLit);
    std::tie(x, y) = at(kMatrix, 2);
    s.keyDown("shift");
    s.click(x, y);
    s.keyUp("shift");
    EXPECT_TRUE(becomes(s, kMatrix, 2, false));
    EXPECT_TRUE(becomes(s, kMatrix, 0, false)) << "the row took the clicked LED's state";
}

TEST_F(ModuleCanvasE2E, AScreenReaderFindsNamedElementsAndTheTableOfALargeGrid) {
    Session& s = newSession();
    s.listenAccessibilityEvents();
    open(s);
    ASSERT_FALSE(HasFatalFailure());
    std::vector<A11yNode> nodes;
    const A11yNode* cell = nullptr;
    const A11yNode* table = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            nodes = s.accessibility();
            cell = table = nullptr;
            for (const A11yNode& n : nodes) {
                if (n.window != "Module canvas") {
                    continue;
                }
                if (n.role == "check box" && n.name == "row 3, column 17") {
                    cell = &n;
                }
                if (n.role == "table" && n.name == "strip") {
                    table = &n;
                }
            }
            return cell != nullptr && table != nullptr;
        },
        10s))
        << "no table \"strip\" with the element \"row 3, column 17\" on the bus:\n"
        << outline(nodes);
    int digitNames = 0;
    for (const A11yNode& n : nodes) {
        digitNames += n.role == "check box" && n.name == "digit 2, segment a";
    }
    EXPECT_EQ(digitNames, 1);
    EXPECT_FALSE(cell->has("checked"));

    // Toggled from outside: the LED lights, and the screen reader hears it.
    EXPECT_TRUE(s.accessibleAction(cell->ref, "Toggle"));
    EXPECT_TRUE(becomes(s, 2, 2 * 32 + 16, true));
    const std::string ref = cell->ref;
    EXPECT_TRUE(waitUntil(
        [&] {
            for (const A11yEvent& e : s.accessibilityEvents()) {
                if (e.kind == "state-changed:checked" && e.detail == 1 && e.ref == ref) {
                    return true;
                }
            }
            return false;
        },
        5s))
        << "the change was not announced";
}

}  // namespace
