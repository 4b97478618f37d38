// Pattern sets through the real window: the side panel opened with its button, frames built
// by pressing LEDs and adding them, the set kept in the preferences file over a restart, and a
// character typed on a focused digit display shown from its set. Everything is found through
// the accessibility bus by the names the panel gives its controls.
#include "quorvane_app.h"

#include <algorithm>
#include <filesystem>
#include <thread>

namespace {

using namespace e2e;
using namespace e2e::app;
namespace fs = std::filesystem;

// One run of the program, with its window found and focused and the helpers to reach the
// panel's controls by their accessible names.
class Running {
  public:
    explicit Running(Session& s, const std::string& log) : s_(s), p_(s.start({QUORVANE_BIN}, log)) {
        const auto found = findMainWindow(
            s_, p_, 30s, [](const Geometry& g) { return g.width >= 900 && g.height == 450; });
        if (!found)
            throw std::runtime_error("the main window did not appear (see " + log + ".log)");
        window_ = *found;
        s_.activate(window_);
        if (!waitUntil([&] { return button("Sets").has_value(); }, 15s))
            throw std::runtime_error("the window has no \"Sets\" button on the accessibility bus");
    }

    // The main window's node with this role and name.
    std::optional<A11yNode> node(const std::string& role, const std::string& name) {
        for (auto& n : s_.accessibility())
            if (n.window == "Quorvane" && n.role == role && n.name == name && n.hasExtents)
                return n;
        return std::nullopt;
    }
    // A button by name, whatever its kind (a checkable one is a "check box" or "toggle
    // button" on the bus).
    std::optional<A11yNode> button(const std::string& name) {
        for (const char* role : {"push button", "toggle button", "check box"})
            if (auto n = node(role, name))
                return n;
        return std::nullopt;
    }

    // Presses a content point of the window (its geometry is read again: it grows and may
    // move when the side panel opens).
    void press(Point c) {
        const Geometry g = s_.geometry(window_);
        s_.click(g.x + c.x, g.y + c.y);
    }
    // Just inside the node's top-left corner: the bus gives its position reliably, but not
    // always its size.
    void pressNode(const A11yNode& n) { press({n.x + 8, n.y + 8}); }
    ::testing::AssertionResult pressButton(const std::string& name) {
        std::optional<A11yNode> b;
        if (!waitUntil([&] { return (b = button(name)) && b->has("showing") && b->has("enabled"); },
                       5s))
            return ::testing::AssertionFailure() << "no enabled, showing button \"" << name << '"';
        pressNode(*b);
        return ::testing::AssertionSuccess();
    }

    // Opens the sets page (unless the window reopened it) and chooses a display's set.
    ::testing::AssertionResult openSet(const std::string& tab) {
        auto shown = [&] {
            auto t = node("page tab", tab);
            return t && t->has("showing");
        };
        if (!shown()) {
            if (auto r = pressButton("Sets"); !r)
                return r;
            if (!waitUntil(shown, 5s))
                return ::testing::AssertionFailure() << "the sets page did not open";
        }
        pressNode(*node("page tab", tab));
        return ::testing::AssertionSuccess();
    }

    // The names of a list's items, in order.
    std::vector<std::string> items(const std::string& list) {
        std::vector<std::string> names;
        const auto nodes = s_.accessibility();
        for (std::size_t k = 0; k < nodes.size(); ++k) {
            if (nodes[k].window != "Quorvane" || nodes[k].role != "list" || nodes[k].name != list)
                continue;
            for (std::size_t c = k + 1; c < nodes.size() && nodes[c].depth > nodes[k].depth; ++c)
                if (nodes[c].depth == nodes[k].depth + 1 && nodes[c].role == "list item")
                    names.push_back(nodes[c].name);
            break;
        }
        return names;
    }
    ::testing::AssertionResult listHolds(const std::string& list,
                                         const std::vector<std::string>& expected) {
        std::vector<std::string> last;
        if (waitUntil([&] { return (last = items(list)) == expected; }, 5s, 100ms))
            return ::testing::AssertionSuccess();
        std::string got;
        for (const auto& n : last)
            got += " \"" + n + '"';
        return ::testing::AssertionFailure() << list << " holds" << got;
    }
    std::optional<A11yNode> item(const std::string& list, const std::string& name) {
        const auto nodes = s_.accessibility();
        for (std::size_t k = 0; k < nodes.size(); ++k) {
            if (nodes[k].window != "Quorvane" || nodes[k].role != "list" || nodes[k].name != list)
                continue;
            for (std::size_t c = k + 1; c < nodes.size() && nodes[c].depth > nodes[k].depth; ++c)
                if (nodes[c].role == "list item" && nodes[c].name == name && nodes[c].hasExtents)
                    return nodes[c];
        }
        return std::nullopt;
    }

    ::testing::AssertionResult hasColour(Point c, uint32_t colour) {
        return waitForColour(c, colour, [&] {
            const Geometry g = s_.geometry(window_);
            return s_.screenshot().pixel(g.x + c.x, g.y + c.y);
        });
    }

    ::testing::AssertionResult close() { return endedCleanly(closeWindow(s_, p_, window_)); }
    ClosedWithMessages closeReadingMessages() { return app::closeReadingMessages(s_, p_, window_); }
    // Brings the window to the front (another one may cover it).
    void activate() { s_.activate(window_); }
    // Moves the window's frame to a point of the screen, and waits until it is there.
    ::testing::AssertionResult moveTo(int x, int y) {
        Geometry g;
        const bool moved = waitUntil(
            [&] {
                s_.check({"xdotool", "windowmove", window_, std::to_string(x), std::to_string(y)});
                g = s_.geometry(window_);
                return g.x >= x && g.x < x + 50 && g.y >= y && g.y < y + 50;
            },
            5s, 300ms);
        return moved ? ::testing::AssertionSuccess()
                     : ::testing::AssertionFailure() << "the window stays at " << g.x << "," << g.y;
    }

    std::string status() { return statusLine(s_); }
    ::testing::AssertionResult showsStatus(const std::string& expected) {
        return waitForStatus([&] { return status(); }, expected);
    }
    ::testing::AssertionResult pressRadio(const std::string& caption) {
        std::optional<A11yNode> b;
        if (!waitUntil([&] { return (b = node("radio button", caption)).has_value(); }, 5s))
            return ::testing::AssertionFailure() << "no radio button " << caption;
        press({b->x + b->width / 2, b->y + b->height / 2});
        return ::testing::AssertionSuccess();
    }

  private:
    Session& s_;
    Process& p_;
    std::string window_;
};

class Sets : public E2ETest {};

}  // namespace

TEST_F(Sets, MatrixFramesMadeInTheWindowAreThereAfterARestart) {
    Session& s = newSession();
    {
        Running app(s, "quorvane-1");
        ASSERT_TRUE(app.openSet("Matrix"));
        ASSERT_TRUE(app.listHolds("Matrix set", {}));
        // Three frames, each one LED more along the diagonal.
        for (int k = 0; k < 3; ++k) {
            app.press(led(k, k));
            ASSERT_TRUE(app.hasColour(led(k, k), kLit));
            ASSERT_TRUE(app.pressButton("Add to matrix set"));
            std::vector<std::string> names;
            for (int n = 1; n <= k + 1; ++n)
                names.push_back("Pattern " + std::to_string(n));
            ASSERT_TRUE(app.listHolds("Matrix set", names));
        }
        ASSERT_TRUE(app.close());
    }

    ASSERT_TRUE(fs::exists(prefsFile(s)));
    EXPECT_EQ(sqlite(s, prefsFile(s), "SELECT value FROM tblPreferences WHERE key='MTSET';"),
              "QVSET1|mt|3|8000000000000000:Pattern 1|8040000000000000:Pattern 2|"
              "8040200000000000:Pattern 3|\n");

    Running again(s, "quorvane-2");
    ASSERT_TRUE(again.openSet("Matrix"));
    ASSERT_TRUE(again.listHolds("Matrix set", {"Pattern 1", "Pattern 2", "Pattern 3"}));
    // The pattern came back with three LEDs; showing the first frame leaves one.
    ASSERT_TRUE(again.hasColour(led(2, 2), kLit));
    const std::optional<A11yNode> first = again.item("Matrix set", "Pattern 1");
    ASSERT_TRUE(first) << "no item \"Pattern 1\" with extents";
    again.pressNode(*first);
    ASSERT_TRUE(again.pressButton("Show on matrix display"));
    EXPECT_TRUE(again.hasColour(led(0, 0), kLit));
    EXPECT_TRUE(again.hasColour(led(1, 1), kUnlitLight));
    EXPECT_TRUE(again.hasColour(led(2, 2), kUnlitLight));
    EXPECT_TRUE(again.close());
}

TEST_F(Sets, CharacterTypedOnAFocusedDigitShowsItsEntry) {
    Session& s = newSession();
    Running app(s, "quorvane-1");
    ASSERT_TRUE(app.openSet("Seven-segment"));
    ASSERT_TRUE(app.pressButton("Load built-in seven-segment set"));
    // A press on the digit gives it the keyboard (and lights the top bar).
    app.press(digit1(0));
    ASSERT_TRUE(app.hasColour(digit1(0), kLit));
    s.key("7");
    // 7 is the top bar and the two right-hand ones; the middle bar stays dark.
    EXPECT_TRUE(app.hasColour(digit1(1), kLit));
    EXPECT_TRUE(app.hasColour(digit1(2), kLit));
    EXPECT_TRUE(app.hasColour(digit1(6), kUnlitLight));
    s.key("8");
    EXPECT_TRUE(app.hasColour(digit1(6), kLit));
    EXPECT_TRUE(app.hasColour(digit1(3), kLit));
    EXPECT_TRUE(app.close());
}

// What a screen reader hears, on the accessibility bus: every status message as a notification
// of the status bar (after Copy, Undo, loading a built-in set and removing an entry), the mask
// a toggle from the keyboard makes, the selected page of the side panel, the Language box's
// value and the names of the clear buttons.
TEST_F(Sets, AScreenReaderHearsWhatTheWindowDoes) {
    Session& s = newSession();
    s.listenAccessibilityEvents();
    Running app(s, "quorvane-1");
    const std::optional<A11yNode> bar =
        app.node("status bar", std::string(quorvane::controls::kWelcomeText));
    ASSERT_TRUE(bar) << "the status line is no status bar on the bus";
    const auto inside = s.accessibleChildren(bar->ref);
    ASSERT_EQ(inside.size(), 1u);
    EXPECT_EQ(inside[0].role, "notification");

    app.press(centreOf("bD1Export"));
    EXPECT_TRUE(announced(s, "Bitmask copied to clipboard."));
    EXPECT_TRUE(heard(s, "the status bar's new name", [&](const A11yEvent& e) {
        return e.kind == "property-change:accessible-name" && e.ref == bar->ref &&
               e.text == "Bitmask copied to clipboard.";
    }));

    // A press gives the digit the keyboard and lights segment a; Space puts it out again.
    app.press(digit1(0));
    ASSERT_TRUE(app.hasColour(digit1(0), kLit));
    s.key("space");
    EXPECT_TRUE(announced(s, "Seven-segment mask 0b00000000"));
    s.key("ctrl+z");
    EXPECT_TRUE(announced(s, "Undid the change to the seven-segment digit."));

    ASSERT_TRUE(app.openSet("Seven-segment"));
    const std::optional<A11yNode> setsTab = app.node("page tab", "Sets");
    ASSERT_TRUE(setsTab);
    EXPECT_TRUE(setsTab->has("selected")) << setsTab->states;
    ASSERT_TRUE(app.pressButton("Load built-in seven-segment set"));
    EXPECT_TRUE(heard(s, "the built-in set loaded", [](const A11yEvent& e) {
        return e.kind == "state-changed:showing" &&
               e.text.rfind("Loaded the built-in seven-segment set: ", 0) == 0;
    }));
    const auto entries = app.items("Seven-segment set");
    ASSERT_FALSE(entries.empty());
    const std::optional<A11yNode> first = app.item("Seven-segment set", entries.front());
    ASSERT_TRUE(first);
    app.pressNode(*first);
    ASSERT_TRUE(app.pressButton("Remove from seven-segment set"));
    EXPECT_TRUE(heard(s, "the entry removed", [](const A11yEvent& e) {
        return e.kind == "state-changed:showing" && e.text.rfind("Removed ", 0) == 0;
    }));

    // The Code page: its tab takes the selection; the Language box reads with its value.
    const std::optional<A11yNode> codeTab = app.node("page tab", "Code");
    ASSERT_TRUE(codeTab);
    app.pressNode(*codeTab);
    EXPECT_TRUE(heard(s, "the Code tab selected", [&](const A11yEvent& e) {
        return e.kind == "state-changed:selected" && e.detail == 1 && e.ref == codeTab->ref;
    }));
    std::optional<A11yNode> language;
    ASSERT_TRUE(
        waitUntil([&] { return (language = app.node("combo box", "Language")).has_value(); }, 5s));
    EXPECT_EQ(language->text, "C/C++");
    for (const char* name : {"Clear seven-segment array name", "Clear fifteen-segment array name",
                             "Clear matrix array name"}) {
        bool found = false;
        for (const A11yNode& n : s.accessibility())
            found = found || (n.window == "Quorvane" && n.name == name);
        EXPECT_TRUE(found) << name;
    }
    EXPECT_TRUE(app.close());
}

namespace {

// The stored value of a key, read with the sqlite3 shell while the program may be writing (or
// making the file again): "(unreadable)" when the shell could not read it then.
std::string storedValue(Session& s, const std::string& key) {
    const RunResult r =
        run({"sqlite3", "-batch", "-noheader", "-readonly", "-cmd", ".timeout 2000", prefsFile(s),
             "SELECT value FROM tblPreferences WHERE key='" + key + "';"},
            s.env());
    return r.ok() ? r.output : "(unreadable)";
}

const std::string kAdded1 = "Added \u201CPattern 1\u201D to the seven-segment set.";
const std::string kAdded2 = "Added \u201CPattern 2\u201D to the seven-segment set.";

}  // namespace

// A set edit on a file that cannot be written (immutable, as a read-only folder would be): the
// status line keeps the failure beside the panel's message until a later save writes it, and a
// close that cannot write names the set. Nothing is lost.
TEST_F(Sets, ASetThatCannotBeSavedSaysSoUntilItIsSavedAndTheCloseNamesIt) {
    Session& s = newSession();
    {
        Running first(s, "quorvane-1");
        ASSERT_TRUE(first.openSet("Seven-segment"));
        ASSERT_TRUE(first.close());
    }
    // The failure names what waits to be saved: the pattern pressed and the set.
    const std::string failed = "The patterns and the seven-segment set could not be saved: ";
    {
        Running app(s, "quorvane-2");
        ASSERT_TRUE(app.openSet("Seven-segment"));
        Unwritable locked(s, prefsFile(s));
        if (!locked.ok()) {
            if (inCi())
                FAIL() << "chattr +i is needed for a file that cannot be written";
            GTEST_SKIP() << "chattr +i is not allowed here (it needs root and ext4 or the like)";
        }
        app.press(digit1(0));
        ASSERT_TRUE(app.pressButton("Add to seven-segment set"));
        std::string status;
        EXPECT_TRUE(waitUntil(
            [&] {
                status = app.status();
                return status.rfind(failed, 0) == 0 && status.ends_with(" " + kAdded1);
            },
            5s))
            << status;
        app.press(digit1(6));  // a press clears the message, not the failure
        EXPECT_TRUE(waitUntil(
            [&] {
                status = app.status();
                return status.rfind(failed, 0) == 0 && status.find("Added") == std::string::npos;
            },
            5s))
            << status;
        // Room again: the next change writes the set with it.
        locked.undo();
        ASSERT_TRUE(app.pressButton("Add to seven-segment set"));
        EXPECT_TRUE(app.showsStatus(kAdded2));
        EXPECT_EQ(storedValue(s, "D1SET"), "QVSET1|d1|2|01:Pattern 1|41:Pattern 2|\n");
        ASSERT_TRUE(app.close());
    }
    {
        Running app(s, "quorvane-3");
        ASSERT_TRUE(app.openSet("Seven-segment"));
        ASSERT_TRUE(app.listHolds("Seven-segment set", {"Pattern 1", "Pattern 2"}));
        Unwritable locked(s, prefsFile(s));
        ASSERT_TRUE(locked.ok());
        ASSERT_TRUE(app.pressButton("Add to seven-segment set"));
        const ClosedWithMessages closed = app.closeReadingMessages();
        EXPECT_TRUE(endedCleanly(closed.status));
        ASSERT_EQ(closed.messages.size(), 1u) << joinRows(closed.messages);
        EXPECT_EQ(closed.messages.front().rfind("The seven-segment set could not be saved: ", 0),
                  0u)
            << closed.messages.front();
        EXPECT_NE(closed.messages.front().find(prefsFile(s)), std::string::npos);
    }
    // The next start has the set as it was saved (and rolls back what the failed write left).
    Running again(s, "quorvane-4");
    ASSERT_TRUE(again.openSet("Seven-segment"));
    EXPECT_TRUE(again.listHolds("Seven-segment set", {"Pattern 1", "Pattern 2"}));
    EXPECT_TRUE(again.close());
}

// The file, and then its folder, removed while the program runs: the next save makes it again
// with the whole state (the notation, the set, the open page), not just the pattern that was
// due.
TEST_F(Sets, AFileRemovedWhileRunningComesBackWhole) {
    Session& s = newSession();
    Running app(s, "quorvane-1");
    ASSERT_TRUE(app.pressRadio("Hex"));
    ASSERT_TRUE(app.openSet("Matrix"));
    app.press(led(0, 0));
    ASSERT_TRUE(app.pressButton("Add to matrix set"));
    ASSERT_TRUE(app.listHolds("Matrix set", {"Pattern 1"}));
    ASSERT_TRUE(
        waitUntil([&] { return storedValue(s, "MTBITMASK") == "128, 0, 0, 0, 0, 0, 0, 0\n"; }, 5s));
    const std::string file = prefsFile(s);
    const std::string set = storedValue(s, "MTSET");
    for (const bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "folder removed" : "file removed");
        fs::remove_all(folder ? fs::path(file).parent_path() : fs::path(file));
        app.press(folder ? led(2, 2) : led(1, 1));
        ASSERT_TRUE(waitUntil([&] { return fs::exists(file); }, 5s)) << "not made again";
        ASSERT_TRUE(waitUntil(
            [&] {
                const std::string value = storedValue(s, "MTBITMASK");
                return !value.empty() && value != "(unreadable)";
            },
            5s));
        EXPECT_EQ(storedValue(s, "BMFORMAT"), "1\n");
        EXPECT_EQ(storedValue(s, "MTSET"), set);
        EXPECT_EQ(storedValue(s, "SIDEPAGE"), "SetPanel\n");
        EXPECT_EQ(storedValue(s, "D1BITMASK"), "0\n");
    }
    EXPECT_TRUE(app.close());
    EXPECT_EQ(storedValue(s, "MTBITMASK"), "128, 64, 32, 0, 0, 0, 0, 0\n");
}

// Two programs on one file add to the same set: each reads the other's entries before it
// writes its own, so the file and both windows end with every entry. Both windows are on the
// accessibility bus under one name, so the second window is driven by the points of the
// first's controls (the two look alike), and its list is read once the first has gone.
TEST_F(Sets, TwoWindowsAddingToOneSetKeepEachOthersEntries) {
    SessionOptions wide;
    wide.screen = "2800x900x24";
    Session& s = newSession(wide);
    Running first(s, "quorvane-1");
    ASSERT_TRUE(first.openSet("Matrix"));
    ASSERT_TRUE(first.moveTo(0, 20));
    Running second(s, "quorvane-2");
    ASSERT_TRUE(second.moveTo(1400, 20));
    const std::optional<A11yNode> opener = first.button("Sets");
    ASSERT_TRUE(opener);
    second.activate();
    second.pressNode(*opener);
    auto setsOpen = [&] {
        int open = 0;
        for (const auto& n : s.accessibility())
            open += n.role == "check box" && n.name == "Sets" && n.has("checked") ? 1 : 0;
        return open;
    };
    // A click that only gave the opener the focus (the window had just moved) is followed by
    // the key that presses it.
    if (!waitUntil([&] { return setsOpen() == 2; }, 3s))
        s.key("space");
    ASSERT_TRUE(waitUntil([&] { return setsOpen() == 2; }, 5s)) << "the panel did not open";
    const std::optional<A11yNode> tab = first.node("page tab", "Matrix");
    const std::optional<A11yNode> add = first.button("Add to matrix set");
    ASSERT_TRUE(tab && add);
    second.pressNode(*tab);

    first.activate();
    first.press(led(0, 0));
    ASSERT_TRUE(first.pressButton("Add to matrix set"));
    ASSERT_TRUE(waitUntil(
        [&] { return storedValue(s, "MTSET") == "QVSET1|mt|1|8000000000000000:Pattern 1|\n"; },
        5s));
    second.activate();
    second.press(led(7, 7));
    second.pressNode(*add);
    ASSERT_TRUE(waitUntil(
        [&] {
            return storedValue(s, "MTSET") ==
                   "QVSET1|mt|2|8000000000000000:Pattern 1|0000000000000001:Pattern 1|\n";
        },
        5s))
        << storedValue(s, "MTSET");
    first.activate();
    first.press(led(1, 1));
    ASSERT_TRUE(first.pressButton("Add to matrix set"));
    const std::string all =
        "QVSET1|mt|3|8000000000000000:Pattern 1|0000000000000001:Pattern 1|"
        "8040000000000000:Pattern 3|\n";
    EXPECT_TRUE(waitUntil([&] { return storedValue(s, "MTSET") == all; }, 5s))
        << storedValue(s, "MTSET");
    // The first window had taken the second's entry by then (its pattern's save read it).
    EXPECT_TRUE(first.listHolds("Matrix set", {"Pattern 1", "Pattern 1", "Pattern 3"}));
    EXPECT_TRUE(first.close());
    // The second window took the first one's entry when it wrote its own.
    EXPECT_TRUE(second.listHolds("Matrix set", {"Pattern 1", "Pattern 1"}));
    EXPECT_TRUE(second.close());
    EXPECT_EQ(storedValue(s, "MTSET"), all);
}
