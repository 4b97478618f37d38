// The code panel of the real binary, driven from outside: opened with its button, a wiring
// chosen in its controls, code and masks read from the X clipboard, declarations pasted back
// and seen in the painted LEDs, and the choices found again after a restart.
#include "quorvane_app.h"

#include <functional>
#include <thread>

namespace {

using namespace e2e;
using namespace e2e::app;

constexpr uint32_t kUnlit = 0xDBDBDB;
constexpr int kWidth = 900;
constexpr int kWidthWithPanel = 900 + 470;

const Point kCode{283, 406};  // the side panel's "Code" opener, right of the Format row

// One run of the program with its main window (with or without the side panel) found.
class Running {
  public:
    explicit Running(Session& s) : s_(s), p_(s.start({QUORVANE_BIN}, nextLogName())) {
        if (!waitUntil([&] { return findWindow(); }, 30s, 100ms))
            throw std::runtime_error("the main window did not appear");
        s_.activate(window_);
        // The panel's page is built when it is first opened; its opener is there from the start.
        if (!waitUntil([&] { return node("Code", "check box", false).has_value(); }, 15s))
            throw std::runtime_error("the window is not on the accessibility bus");
    }

    Process& process() { return p_; }
    // The content geometry now (the window grows while the side panel is open).
    Geometry geometry() { return s_.geometry(window_); }
    ::testing::AssertionResult hasWidth(int width) {
        int last = 0;
        if (waitUntil([&] { return (last = geometry().width) == width; }, 5s, 100ms))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "the window is " << last << " px wide, not " << width;
    }

    void press(Point c) {
        const Geometry g = geometry();
        s_.click(g.x + c.x, g.y + c.y);
    }

    // The visible node of the main window with this name (and role, when given).
    std::optional<A11yNode> node(const std::string& name, const std::string& role = "",
                                 bool mustShow = true) {
        for (auto& n : s_.accessibility())
            if (n.depth > 2 && n.window == "Quorvane" && n.name == name &&
                (role.empty() || n.role == role) &&
                (!mustShow || (n.hasExtents && n.width > 0 && n.has("showing"))))
                return n;
        return std::nullopt;
    }
    // Presses the middle of a named control.
    void pressNamed(const std::string& name, const std::string& role = "") {
        std::optional<A11yNode> n;
        if (!waitUntil([&] { return (n = node(name, role)).has_value(); }, 5s))
            throw std::runtime_error("no visible control named " + name);
        press({n->x + n->width / 2, n->y + n->height / 2});
    }
    // Opens a combo box's list with the pointer and moves down to the wanted item.
    void chooseInCombo(const std::string& name, int stepsDown) {
        pressNamed(name, "combo box");
        std::this_thread::sleep_for(300ms);  // the list is up
        for (int k = 0; k < stepsDown; ++k)
            s_.key("Down");
        s_.key("Return");
        std::this_thread::sleep_for(200ms);
    }

    uint32_t pixel(Point c) {
        const Geometry g = geometry();
        return s_.screenshot().pixel(g.x + c.x, g.y + c.y);
    }
    ::testing::AssertionResult hasColour(Point c, uint32_t colour) {
        return waitForColour(c, colour, [&] { return pixel(c); });
    }

    // The code's earlier forms: 0b literals in C and every array on one line.
    void chooseOneLineGnuC() {
        pressNamed("Wrap arrays at 80 columns", "check box");
        waitUntil(
            [&] {
                const auto box = node("Wrap arrays at 80 columns", "check box");
                return box && !box->has("checked");
            },
            5s);
        chooseInCombo("C standard", 1);
    }
    // Types into a named field over what it holds, and ends with Return.
    void typeInto(const std::string& name, const std::string& text) {
        pressNamed(name, "text");
        s_.key("ctrl+a");
        s_.type(text);
        s_.key("Return");
    }
    // The middle of the seven-segment set's entry with this name (the combo boxes' lists hold
    // items of the same names).
    std::optional<Point> listItem(const std::string& name) {
        const std::vector<A11yNode> nodes = s_.accessibility();
        std::optional<A11yNode> list;
        for (const A11yNode& n : nodes)
            if (n.window == "Quorvane" && n.name == "Seven-segment set" && n.hasExtents)
                list = n;
        if (!list)
            return std::nullopt;
        for (const A11yNode& n : nodes)
            if (n.role == "list item" && n.name == name && n.hasExtents && n.x >= list->x &&
                n.y >= list->y && n.x + n.width <= list->x + list->width &&
                n.y + n.height <= list->y + list->height)
                return Point{n.x + n.width / 2, n.y + n.height / 2};
        return std::nullopt;
    }

    // Presses a button that copies, and returns what it put on the clipboard.
    std::string copied(const std::function<void()>& pressIt) {
        return clipboardAfter(s_, pressIt).value_or("(the clipboard did not change)");
    }
    std::string exportMask(Point button) {
        return copied([&] { press(button); });
    }

    // lStatus (a status bar to assistive technology), by its place.
    std::string status() {
        for (auto& n : s_.accessibility())
            if (n.depth > 2 && n.window == "Quorvane" && n.role == "status bar" && n.hasExtents &&
                n.x == 9 && n.y == 427 && n.width == 493)
                return n.name;
        return "(no status line)";
    }
    ::testing::AssertionResult showsStatus(const std::string& expected) {
        return waitForStatus([&] { return status(); }, expected);
    }

    std::optional<int> close() { return closeWindow(s_, p_, window_); }

  private:
    bool findWindow() {
        const auto found = findMainWindow(s_, p_, 0ms, [](const Geometry& g) {
            return g.height == 450 && (g.width == kWidth || g.width == kWidthWithPanel);
        });
        if (found)
            window_ = *found;
        return found || !p_.running();
    }
    static std::string nextLogName() { return app::nextLogName("quorvane-code"); }

    Session& s_;
    Process& p_;
    std::string window_;
};

class CodePanelE2E : public E2ETest {};

}  // namespace

TEST_F(CodePanelE2E, WiringCodePasteAndRestart) {
    Session& s = newSession();
    {
        Running app(s);
        ASSERT_TRUE(app.hasWidth(kWidth));
        app.press(kCode);
        ASSERT_TRUE(app.hasWidth(kWidthWithPanel));
        ASSERT_TRUE(app.node("Generated code").has_value());
        app.chooseOneLineGnuC();

        // Seven-segment bit order: Built-in, Reversed, Custom. Reversed puts a in bit 7.
        app.chooseInCombo("Seven-segment bit order", 1);
        app.press(digit1(0));
        EXPECT_TRUE(app.hasColour(digit1(0), kLit));
        EXPECT_EQ(app.exportMask(centreOf("bD1Export")), "0b10000000");
        const std::string code = app.copied([&] { app.pressNamed("Copy code", "push button"); });
        EXPECT_NE(code.find("const uint8_t seven_segment = 0b10000000;\n"), std::string::npos)
            << code;
        EXPECT_TRUE(app.showsStatus("Code copied to clipboard."));

        // A whole declaration with a comment and a trailing comma, pasted into the matrix.
        s.setClipboard(
            "const uint8_t arrow[8] PROGMEM = { 0x18, /* top */ 0x3C, 0x7E, 0xFF, 0x18, 0x18, "
            "0x18, 0x18, };");
        app.pressNamed("Paste code", "push button");
        EXPECT_TRUE(app.showsStatus("Pasted 8 values into the matrix."));
        for (const Point p : {led(3, 0), led(4, 0), led(2, 1), led(0, 3), led(7, 3), led(4, 7)})
            EXPECT_TRUE(app.hasColour(p, kLit));
        for (const Point p : {led(0, 0), led(2, 0), led(0, 4), led(7, 7)})
            EXPECT_TRUE(app.hasColour(p, kUnlit));
        EXPECT_EQ(app.exportMask(centreOf("bMtExport")),
                  "0b00011000, 0b00111100, 0b01111110, 0b11111111, 0b00011000, 0b00011000, "
                  "0b00011000, 0b00011000");

        // One value goes to the digit display that had the focus before Paste code took it.
        app.press(digit2(0));  // lights the top bar and focuses the display
        s.setClipboard("0x2D00");
        app.pressNamed("Paste code", "push button");
        EXPECT_TRUE(app.showsStatus("Pasted 0x2D00 into the fifteen-segment digit."));
        EXPECT_TRUE(app.hasColour(digit2(8), kLit));
        EXPECT_TRUE(app.hasColour(digit2(0), kUnlit));
        EXPECT_EQ(app.exportMask(centreOf("bD2Export")), "0b0010110100000000");

        // A count no display takes changes nothing and says why.
        s.setClipboard("{1, 2, 3, 4, 5, 6, 7}");
        app.pressNamed("Language", "combo box");  // away from the digits
        s.key("Escape");
        app.pressNamed("Paste code", "push button");
        EXPECT_TRUE(app.showsStatus("found 7 values; the matrix needs 8"));
        EXPECT_TRUE(app.hasColour(led(3, 0), kLit));

        // Closed again, the window is its own size.
        app.press(kCode);
        EXPECT_TRUE(app.hasWidth(kWidth));
        EXPECT_TRUE(endedCleanly(app.close()));
    }
    {
        Running again(s);
        ASSERT_TRUE(again.hasWidth(kWidth));
        // The wiring came back: the mark above the field, and the mask of a alone.
        EXPECT_TRUE(waitUntil(
            [&] { return again.node("Seven-segment mask wiring", "label").has_value(); }, 5s))
            << "no wiring mark above the seven-segment field";
        EXPECT_FALSE(again.node("Matrix mask wiring", "label").has_value());
        EXPECT_EQ(again.exportMask(centreOf("bD1Export")), "0b10000000");
        again.press(kCode);
        ASSERT_TRUE(again.hasWidth(kWidthWithPanel));
        const std::string code =
            again.copied([&] { again.pressNamed("Copy code", "push button"); });
        EXPECT_EQ(code.rfind("const uint8_t seven_segment = 0b10000000;\n", 0), 0u) << code;
        EXPECT_TRUE(endedCleanly(again.close()));
    }
}

// Three frames pasted as one grouped array replace the matrix set after a real message box,
// and the panel's set export writes them back as one array.
TEST_F(CodePanelE2E, MatrixSetPastedAndExported) {
    Session& s = newSession();
    Running app(s);
    app.press(kCode);
    ASSERT_TRUE(app.hasWidth(kWidthWithPanel));
    app.chooseOneLineGnuC();
    s.setClipboard(
        "uint8_t frames[3][8] = {\n"
        "  {0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18},  // up\n"
        "  {0x18, 0x18, 0x18, 0x18, 0xFF, 0x7E, 0x3C, 0x18},  // down\n"
        "  {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // cross\n"
        "};");
    app.pressNamed("Paste code", "push button");
    // The question is a window of its own; Replace is pressed on it.
    std::optional<A11yNode> replace;
    ASSERT_TRUE(waitUntil(
        [&] {
            for (auto& n : s.accessibility())
                if (n.role == "push button" && n.name == "Replace" && n.window != "Quorvane" &&
                    n.hasExtents)
                    return (replace = n).has_value();
            return false;
        },
        10s))
        << "no question before the set is replaced";
    std::optional<A11yNode> dialog;
    for (auto& n : s.accessibility())
        if (n.depth == 2 && n.name == replace->window)
            dialog = n;
    ASSERT_TRUE(dialog.has_value());
    s.click(dialog->x + replace->x + replace->width / 2,
            dialog->y + replace->y + replace->height / 2);
    EXPECT_TRUE(app.showsStatus("The matrix set now holds the 3 entries pasted."));

    app.chooseInCombo("Code for current patterns or sets", 1);
    const std::string code = app.copied([&] { app.pressNamed("Copy code", "push button"); });
    EXPECT_NE(code.find("const uint8_t matrix_row_frames[3][8] = {\n"
                        "    {0b00011000, 0b00111100, 0b01111110, 0b11111111, 0b00011000, "
                        "0b00011000, 0b00011000, 0b00011000},  // Pattern 1\n"),
              std::string::npos)
        << code;
    EXPECT_NE(code.find("0b10000001},  // Pattern 3\n};\n"), std::string::npos) << code;
    EXPECT_TRUE(endedCleanly(app.close()));
}

// A digit's table pasted with the focus away from the digits: a real menu offers the digits
// (ten values make no matrix frames), a real message box the names of the code's comments, and
// the set then holds entries that typing finds.
TEST_F(CodePanelE2E, DigitTablePastedWithTheNamesOfItsComments) {
    Session& s = newSession();
    Running app(s);
    app.press(kCode);
    ASSERT_TRUE(app.hasWidth(kWidthWithPanel));
    std::string table = "const uint8_t digits[10] = {\n";
    const char* values[] = {"0x3F", "0x06", "0x5B", "0x4F", "0x66",
                            "0x6D", "0x7D", "0x07", "0x7F", "0x6F"};
    for (int k = 0; k < 10; ++k)
        table += std::string("    ") + values[k] + ",  // " + std::to_string(k) + "\n";
    table += "};";
    s.setClipboard(table);
    app.pressNamed("Language", "combo box");
    s.key("Escape");
    const std::size_t windows = s.visibleWindows(app.process().pid()).size();
    app.pressNamed("Paste code", "push button");
    // The menu's first line is the question; its first choice the seven-segment digit.
    ASSERT_TRUE(
        waitUntil([&] { return s.visibleWindows(app.process().pid()).size() > windows; }, 10s))
        << "no digit menu; the status line says " << app.status();
    s.key("Down");
    s.key("Return");
    // Presses a control of the question's own window.
    auto pressInQuestion = [&](const std::string& name, const std::string& role) {
        std::optional<A11yNode> control;
        const bool found = waitUntil(
            [&] {
                for (auto& n : s.accessibility())
                    if (n.role == role && n.name == name && n.window != "Quorvane" &&
                        n.hasExtents && n.width > 0)
                        return (control = n).has_value();
                return false;
            },
            10s);
        if (!found)
            return false;
        std::optional<A11yNode> window;
        for (auto& n : s.accessibility())
            if (n.depth == 2 && n.name == control->window)
                window = n;
        const int x = (window ? window->x : 0) + control->x + control->width / 2;
        const int y = (window ? window->y : 0) + control->y + control->height / 2;
        s.click(x, y);
        return true;
    };
    ASSERT_TRUE(pressInQuestion("Replace, named from the code's comments", "push button"))
        << "no question before the set is replaced; the status line says " << app.status();
    EXPECT_TRUE(app.showsStatus("The seven-segment set now holds the 10 entries pasted."));

    for (const char* role : {"toggle button", "check box", "push button"})
        if (app.node("Sets", role)) {
            app.pressNamed("Sets", role);
            break;
        }
    EXPECT_TRUE(waitUntil([&] { return app.listItem("2").has_value(); }, 5s))
        << "the set has no entry named 2";
    EXPECT_FALSE(app.listItem("Pattern 1").has_value());
    EXPECT_TRUE(endedCleanly(app.close()));
}

// A screen reader's Toggle action on the Code button (which checks it without a click) opens
// the panel, and closes it again.
// The code as chosen in the panel, copied through the real clipboard: only the matrix, in ISO
// C's hexadecimal with the binary digits beside each value; a name two displays share shows
// its problem on the bus.
TEST_F(CodePanelE2E, ChosenDisplaysAndNamesThatClash) {
    Session& s = newSession();
    Running app(s);
    app.press(kCode);
    ASSERT_TRUE(app.hasWidth(kWidthWithPanel));
    app.pressNamed("Seven-segment in the code", "check box");
    app.pressNamed("Fifteen-segment in the code", "check box");
    app.press(led(0, 0));
    EXPECT_TRUE(app.hasColour(led(0, 0), kLit));
    const std::string code = app.copied([&] { app.pressNamed("Copy code", "push button"); });
    EXPECT_EQ(code.rfind("const uint8_t matrix_rows[8] = {\n    0x80,  // 0b10000000\n", 0), 0u)
        << code;
    EXPECT_EQ(code.find("seven_segment"), std::string::npos) << code;

    app.typeInto("Seven-segment array name", "digit");
    app.typeInto("Fifteen-segment array name", "digit");
    EXPECT_TRUE(waitUntil(
        [&] { return app.node("Fifteen-segment array name problem", "label").has_value(); }, 5s))
        << "the clash is not on the bus";
    EXPECT_TRUE(endedCleanly(app.close()));
}

// Three entries of the built-in set picked with a click and a Shift+click and removed with
// Delete, with the real pointer and keyboard.
TEST_F(CodePanelE2E, SetEntriesPickedWithShiftAndRemovedTogether) {
    Session& s = newSession();
    Running app(s);
    app.pressNamed("Sets", "check box");
    ASSERT_TRUE(app.hasWidth(kWidthWithPanel));
    app.pressNamed("Load built-in seven-segment set", "push button");
    EXPECT_TRUE(app.showsStatus("Loaded the built-in seven-segment set: 23 entries."));
    std::optional<Point> one;
    std::optional<Point> three;
    ASSERT_TRUE(
        waitUntil([&] { return (one = app.listItem("1")) && (three = app.listItem("3")); }, 5s));
    app.press(*one);
    s.keyDown("shift");
    app.press(*three);
    s.keyUp("shift");
    s.key("Delete");
    EXPECT_TRUE(app.showsStatus("Removed 3 entries from the seven-segment set."));
    EXPECT_FALSE(app.listItem("2").has_value());
    EXPECT_TRUE(app.listItem("0").has_value());
    EXPECT_TRUE(endedCleanly(app.close()));
}

TEST_F(CodePanelE2E, ToggleActionOfTheCodeButtonOpensAndClosesThePanel) {
    Session& s = newSession();
    Running app(s);
    ASSERT_TRUE(app.hasWidth(kWidth));
    std::optional<A11yNode> code;
    ASSERT_TRUE(waitUntil(
        [&] {
            for (auto& n : s.accessibility())
                if (n.depth > 2 && n.window == "Quorvane" && n.name == "Code" &&
                    n.role != "page tab" && n.has("showing"))
                    return (code = n).has_value();
            return false;
        },
        10s))
        << "no Code button on the accessibility bus";
    EXPECT_FALSE(code->has("checked")) << code->states;

    ASSERT_TRUE(s.accessibleAction(code->ref, "Toggle"));
    EXPECT_TRUE(app.hasWidth(kWidthWithPanel));
    EXPECT_TRUE(waitUntil([&] { return app.node("Generated code").has_value(); }, 5s))
        << "the code panel's text is not shown";

    ASSERT_TRUE(s.accessibleAction(code->ref, "Toggle"));
    EXPECT_TRUE(app.hasWidth(kWidth));
    EXPECT_TRUE(waitUntil([&] { return !app.node("Generated code").has_value(); }, 5s))
        << "the code panel's text is still shown";
    EXPECT_TRUE(endedCleanly(app.close()));
}

// The window manager's close while a question of the panels is up (a menu or a message box of
// their own) ends the program at once and cleanly, and what was made before is kept.
TEST_F(CodePanelE2E, TheWindowClosesUnderEveryQuestion) {
    struct Case {
        const char* name;
        std::function<void(Session&, Running&)> ask;
    };
    // Paste code with the focus away from the digits, so that it asks which digit.
    auto pasteAway = [](Session& s, Running& app, const std::string& clipboard) {
        app.press(kCode);
        ASSERT_TRUE(app.hasWidth(kWidthWithPanel));
        s.setClipboard(clipboard);
        app.pressNamed("Language", "combo box");
        s.key("Escape");
        app.pressNamed("Paste code", "push button");
    };
    auto openSets = [](Session&, Running& app) {
        for (const char* role : {"toggle button", "check box", "push button"})
            if (app.node("Sets", role)) {
                app.pressNamed("Sets", role);
                break;
            }
        ASSERT_TRUE(app.hasWidth(kWidthWithPanel));
    };
    const Case cases[] = {
        {"the digit menu of Paste code",
         [&](Session& s, Running& app) { pasteAway(s, app, "0x2D"); }},
        {"the digit menu, with NUL bytes on the clipboard",
         [&](Session& s, Running& app) { pasteAway(s, app, std::string("0x2D\0", 5)); }},
        {"the question before a pasted set replaces the matrix set",
         [&](Session& s, Running& app) {
             pasteAway(s, app, "uint8_t f[2][8] = {{1,2,3,4,5,6,7,8},{8,7,6,5,4,3,2,1}};");
         }},
        {"the question before the built-in set is loaded over entries",
         [&](Session& s, Running& app) {
             openSets(s, app);
             app.pressNamed("Load built-in seven-segment set", "push button");
             ASSERT_TRUE(
                 waitUntil([&] { return app.node("Seven-segment set", "list").has_value(); }, 5s));
             std::this_thread::sleep_for(300ms);
             app.pressNamed("Load built-in seven-segment set", "push button");
         }},
        {"the context menu of a set list",
         [&](Session& s, Running& app) {
             openSets(s, app);
             std::optional<A11yNode> list;
             ASSERT_TRUE(waitUntil(
                 [&] { return (list = app.node("Seven-segment set", "list")).has_value(); }, 5s));
             const Geometry g = app.geometry();
             s.check({"xdotool", "mousemove", std::to_string(g.x + list->x + 20),
                      std::to_string(g.y + list->y + 20), "click", "3"});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session& s = newSession();
        Running app(s);
        // A change made before the question: the close keeps it.
        app.press(digit1(0));
        ASSERT_TRUE(app.hasColour(digit1(0), kLit));
        c.ask(s, app);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(
            waitUntil([&] { return s.visibleWindows(app.process().pid()).size() >= 2; }, 10s))
            << "the question did not come up; the status line says " << app.status();
        const auto asked = std::chrono::steady_clock::now();
        const std::optional<int> status = app.close();
        EXPECT_TRUE(endedCleanly(status));
        EXPECT_LT(std::chrono::steady_clock::now() - asked, 5s);
        EXPECT_EQ(
            sqlite(s, prefsFile(s), "SELECT value FROM tblPreferences WHERE key='D1BITMASK';"),
            "1\n");
    }
}

// The custom bit order typed as people write it, from bit 7 down, once the panel is told so:
// segment a on bit 7 gives 0b10000000, and the bit positions and the mask beside them say so
// on the bus.
TEST_F(CodePanelE2E, ABitOrderWrittenFromTheHighestBitGivesTheMasksItMeans) {
    Session& s = newSession();
    Running app(s);
    app.press(kCode);
    ASSERT_TRUE(waitUntil(
        [&] { return app.node("Bit orders written from", "combo box").has_value(); }, 5s));
    app.chooseInCombo("Bit orders written from", 1);
    EXPECT_TRUE(waitUntil(
        [&] {
            return app
                .node(
                    "Seven-segment bits: bit 7 dp, bit 6 g, bit 5 f, bit 4 e, bit 3 d, "
                    "bit 2 c, bit 1 b, bit 0 a",
                    "label")
                .has_value();
        },
        5s));
    app.chooseInCombo("Seven-segment bit order", 2);  // Custom, with the field focused
    s.key("ctrl+a");
    s.type("a b c d e f g dp");
    s.key("Return");
    app.press(digit1(0));  // segment a
    EXPECT_EQ(app.exportMask(centreOf("bD1Export")), "0b10000000");
    EXPECT_TRUE(waitUntil(
        [&] {
            return app.node("Seven-segment mask through the wiring: 0b10000000", "label")
                .has_value();
        },
        5s));
    EXPECT_TRUE(
        app.node("Seven-segment bits: bit 7 a, bit 6 b, bit 5 c, bit 4 d, bit 3 e, bit 2 f, "
                 "bit 1 g, bit 0 dp",
                 "label")
            .has_value());
    EXPECT_TRUE(endedCleanly(app.close()));
}

// The page open at the last close comes back at the next start, built after the window's
// first frame, and shows the code of what the window holds.
TEST_F(CodePanelE2E, TheStoredOpenPageComesBackAfterTheFirstFrame) {
    Session& s = newSession();
    {
        Running app(s);
        ASSERT_TRUE(app.hasWidth(kWidth));
        app.press(kCode);
        ASSERT_TRUE(app.hasWidth(kWidthWithPanel));
        app.chooseOneLineGnuC();
        app.press(centreOf("bD1All"));
        EXPECT_TRUE(endedCleanly(app.close()));
    }
    Running again(s);
    ASSERT_TRUE(again.hasWidth(kWidthWithPanel)) << "the Code page did not open again";
    EXPECT_TRUE(waitUntil([&] { return again.node("Generated code").has_value(); }, 5s));
    const std::string code = again.copied([&] { again.pressNamed("Copy code", "push button"); });
    EXPECT_EQ(code.rfind("const uint8_t seven_segment = 0b11111111;\n", 0), 0u) << code;
    EXPECT_TRUE(endedCleanly(again.close()));
}
