// The module window of the real program on Xvfb, driven from outside as a person would: opened
// with the main window's "Modules" button, modules added through the form, a text typed into
// "Show text", LEDs clicked, the code read from the X clipboard; the window on a 1280 x 800
// screen at scale 1 and 2; a project saved, opened in a fresh run and exported from the command
// line; and unsaved work offered again after the program was killed.
#include "quorvane_app.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

namespace {

using namespace e2e;
using namespace e2e::app;

// Used both as a title pattern for waitWindow and as the substring find looks for. Titles such as
// "clock.quorvane — Quorvane Modules" contain it, so controls are still found after a project is
// saved or opened. press compares its argument with it to decide whether the stored window id
// applies.
const std::string kModuleWindow = "Quorvane Modules";

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// One run of the program, its module window open.
class ModulesRun {
  public:
    // Waits for the main window only and leaves window_ empty. Call openModules, or
    // waitModuleWindow when the program opens the module window by itself, before pressing
    // controls there, reading the title or calling quit.
    ModulesRun(Session& s, const std::vector<std::string>& arguments = {}, const Env& extra = {})
        : s_(s), p_(start(s, arguments, extra)) {
        main_ = waitMainWindow(s_, p_);
    }

    Process& process() { return p_; }
    const std::string& window() const { return window_; }

    // Presses the main window's "Modules" button through its accessible action (so that it
    // works wherever the button is on the screen) and waits for the module window.
    void openModules() {
        std::optional<A11yNode> button;
        if (!waitUntil(
                [&] {
                    // The false drops the checks for size and visibility, and the press below goes
                    // by the node's reference instead of the pointer.
                    return (button = find("Modules", "push button", "Quorvane", false)).has_value();
                },
                20s))
            throw std::runtime_error("no Modules button on the accessibility bus");
        if (!s_.accessibleAction(button->ref, "Press"))
            throw std::runtime_error("the Modules button did not press");
        waitModuleWindow();
    }
    // The title is a pattern, so a caller can wait for one exact title by anchoring it. Failures
    // throw because a fatal gtest assertion would leave only this helper and let the test run on.
    void waitModuleWindow(const std::string& title = kModuleWindow) {
        const auto found = s_.waitWindow(p_.pid(), title, 30s);
        if (!found)
            throw std::runtime_error("the module window did not appear");
        window_ = *found;
        s_.activate(window_);
        // A window can be on the screen before its controls are on the accessibility bus; the
        // lookups that follow need them there.
        if (!waitUntil([&] { return node("Copy code", "push button").has_value(); }, 20s))
            throw std::runtime_error("the module window is not on the accessibility bus");
    }
    std::string title() { return s_.windowName(window_); }

    // A node of a top-level window whose name contains `window`.
    std::optional<A11yNode> find(const std::string& name, const std::string& role,
                                 const std::string& window, bool mustShow = true) {
        // Gives the first match in a fresh snapshot of the tree. Nodes at depth 2 or less are
        // passed over, an empty role matches every role, and the name must be equal, so "Add" does
        // not find "Add module". By default a node without extents, width or the showing state is
        // skipped, which keeps a hidden namesake from being clicked.
        for (auto& n : s_.accessibility())
            if (n.depth > 2 && contains(n.window, window) && n.name == name &&
                (role.empty() || n.role == role) &&
                (!mustShow || (n.hasExtents && n.width > 0 && n.has("showing"))))
                return n;
        return std::nullopt;
    }
    // Looks once without waiting; an empty result means only that the control is not showing now.
    std::optional<A11yNode> node(const std::string& name, const std::string& role = "") {
        return find(name, role, kModuleWindow);
    }
    // Polls find for up to ten seconds. The node returned is a copy from the last snapshot, so its
    // position is out of date once the layout changes.
    A11yNode waitNode(const std::string& name, const std::string& role, const std::string& window) {
        std::optional<A11yNode> n;
        if (!waitUntil([&] { return (n = find(name, role, window)).has_value(); }, 10s))
            throw std::runtime_error("no visible control named " + name + " in " + window);
        return *n;
    }
    // Presses the middle of a named control of a window (the module window by default).
    void press(const std::string& name, const std::string& role = "",
               const std::string& window = kModuleWindow) {
        const A11yNode n = waitNode(name, role, window);
        // Any other window is looked up afresh, with its name taken as a title pattern.
        const std::string id = window == kModuleWindow ? window_ : windowOf(window);
        const Geometry g = s_.geometry(id);
        // Node positions are relative to their window. With the window at (100, 50) and a control
        // at (20, 30) of 80 x 24, the click lands at (160, 92).
        s_.click(g.x + n.x + n.width / 2, g.y + n.y + n.height / 2);
    }
    // Types into a named field (what it held is replaced), then presses Return.
    void enter(const std::string& name, const std::string& text,
               const std::string& window = kModuleWindow) {
        // No role is asked for, so the first showing node of that name takes the click.
        press(name, "", window);
        s_.key("ctrl+a");
        s_.type(text);
        s_.key("Return");
        // A fixed pause, not a check: a caller that depends on the outcome has to poll for it or
        // copy the code.
        std::this_thread::sleep_for(200ms);
    }
    // Types into a field of the form and moves on with Tab (Return would add the module).
    void fill(const std::string& name, const std::string& text) {
        press(name, "", "Add module");
        s_.key("ctrl+a");
        s_.type(text);
        s_.key("Tab");
        std::this_thread::sleep_for(200ms);
    }
    // Opens a combo box's list with the pointer and moves down to the wanted item.
    void choose(const std::string& name, int stepsDown, const std::string& window = kModuleWindow) {
        press(name, "combo box", window);
        std::this_thread::sleep_for(300ms);
        // Starting from the top makes stepsDown the item's index counted from zero, whatever was
        // selected before: 1 picks the second item, 0 the first.
        s_.key("Home");
        for (int k = 0; k < stepsDown; ++k)
            s_.key("Down");
        s_.key("Return");
        std::this_thread::sleep_for(300ms);
    }
    // Waits up to ten seconds for a title matching the pattern. Without anchors a part of the
    // title is enough.
    std::string windowOf(const std::string& name) {
        const auto found = s_.waitWindow(p_.pid(), name, 10s);
        if (!found)
            throw std::runtime_error("no window named " + name);
        return *found;
    }

    // Adds a module through the form: `fill` sets its fields (the form is "Add module").
    void addModule(const std::function<void()>& fill) {
        // The parameter hides the member function fill inside this method; the callbacks reach
        // that one through the run object, as app.fill.
        press("Add module", "push button");
        windowOf("^Add module$");
        // The dialog's window may come up before its controls can be found, and the callback
        // starts using them at once.
        waitNode("Module kind", "combo box", "Add module");
        fill();
        press("Add", "push button", "Add module");
        // The form has to be gone before the caller goes on, or the next clicks could land on it
        // instead of the module window.
        if (!waitUntil(
                [&] { return find("Module kind", "combo box", "Add module") == std::nullopt; },
                10s))
            throw std::runtime_error("the form did not close");
    }

    // If the clipboard does not change, the message is returned as if it were the code, so the
    // caller's comparison fails and prints it.
    std::string copyCode() {
        return clipboardAfter(s_, [&] { press("Copy code", "push button"); })
            .value_or("(the clipboard did not change)");
    }

    // Closes the module window first, then the main window, whose closing gives the result that
    // endedCleanly judges. The pause lets the first close take effect.
    std::optional<int> quit() {
        s_.requestClose(window_);
        std::this_thread::sleep_for(500ms);
        return closeWindow(s_, p_, main_);
    }

  private:
    // Static because it runs in the constructor's initialiser list, before the object is complete.
    static Process& start(Session& s, const std::vector<std::string>& arguments, const Env& extra) {
        std::vector<std::string> argv = {QUORVANE_BIN};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return s.start(argv, nextLogName("quorvane-modules"), extra);
    }

    // Only references are held and there is no destructor: the program runs on when this object
    // goes out of scope, so a test ends one run by quit or a signal before starting the next. s_
    // stands before p_ because members are initialised in this order.
    Session& s_;
    Process& p_;
    std::string main_;
    std::string window_;
};

// The values of the code line that ends with the comment `comment`.
std::string lineBefore(const std::string& code, const std::string& comment) {
    std::istringstream lines(code);
    std::string line;
    while (std::getline(lines, line)) {
        const std::string marker = "// " + comment;
        // The length is checked first: for a shorter line the subtraction would wrap around and
        // compare would throw. Only the end of the line counts, and the first matching line wins.
        if (line.size() >= marker.size() &&
            line.compare(line.size() - marker.size(), marker.size(), marker) == 0) {
            // For "    {0x01},  // module 1" and the comment "module 1" the result is "{0x01},":
            // the spaces go, the comma after the brace stays, and the expected texts must include
            // it.
            line.resize(line.size() - marker.size());
            const auto first = line.find_first_not_of(' ');
            const auto last = line.find_last_not_of(' ');
            return first == std::string::npos ? "" : line.substr(first, last - first + 1);
        }
    }
    // Returned as text that no expected value equals, so a missing line shows up in the failure
    // message.
    return "(no line " + comment + ")";
}

// Collects the numbers written with 0x, in the order of the text; decimal ones, such as array
// sizes, are passed over. "lcd[2] = {0x08, 0x10}" gives 8 and 16.
std::vector<unsigned> hexValues(const std::string& text) {
    std::vector<unsigned> values;
    const std::regex hex("0x([0-9A-Fa-f]+)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), hex);
         it != std::sregex_iterator(); ++it)
        values.push_back(static_cast<unsigned>(std::stoul((*it)[1].str(), nullptr, 16)));
    return values;
}

class ModuleWindowE2E : public E2ETest {};

}  // namespace

TEST_F(ModuleWindowE2E, AClockShowsTypedTextAndItsDigitsInEitherOrder) {
    Session& s = newSession();
    ModulesRun app(s);
    app.openModules();
    // Only the name is filled in; the kind and the four digits checked below are what the form
    // offers by itself.
    app.addModule([&] { app.fill("Module name", "clock"); });
    app.enter("Show text", "1234");
    std::string code = app.copyCode();
    EXPECT_TRUE(contains(code, "const uint8_t clock[4] = {0x06, 0x5B, 0x4F, 0x66};")) << code;
    // The second item turns the order round: the same four bytes come out, last digit first.
    app.choose("Digit order", 1);
    code = app.copyCode();
    EXPECT_TRUE(contains(code, "const uint8_t clock[4] = {0x66, 0x4F, 0x5B, 0x06};")) << code;
}

TEST_F(ModuleWindowE2E, AChainOfFourGivesItsTopRightLedInTheFourthModuleForEachRotation) {
    Session& s = newSession();
    ModulesRun app(s);
    app.openModules();
    app.addModule([&] {
        app.choose("Module kind", 4, "Add module");
        // 32 columns in modules 8 wide make a chain of four.
        app.fill("Columns", "32");
        app.press("Chained 8 × 8 modules", "check box", "Add module");
        app.fill("Module name", "strip");
    });
    // Column 32 is the last column of module 4, and the LED stays lit through all the rotations
    // below.
    app.press("row 1, column 32");
    // Indexed by quarter turns. The LED sits in a corner of its module, so each turn moves the one
    // set bit to another end of the first or last byte.
    const std::string lines[] = {
        "{0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},",
        "{0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},",
        "{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80},",
        "{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01},",
    };
    for (int rotation = 0; rotation < 4; ++rotation) {
        SCOPED_TRACE(rotation * 90);
        // A new module is taken to start at rotation 0, the first item, so nothing is chosen on
        // the first round.
        if (rotation > 0)
            app.choose("Rotation of every module", rotation);
        const std::string code = app.copyCode();
        // The column in this comment counts modules, not LEDs: module 4 stands fourth in the
        // single row.
        EXPECT_EQ(lineBefore(code, "module 4, row 1, column 4"), lines[rotation]) << code;
        for (const char* other : {"module 1, row 1, column 1", "module 2, row 1, column 2",
                                  "module 3, row 1, column 3"})
            EXPECT_EQ(lineBefore(code, other), "{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},");
    }
}

TEST_F(ModuleWindowE2E, EightCustomCharactersAreTheSixtyFourBytesOfACharacterRamLoad) {
    Session& s = newSession();
    ModulesRun app(s);
    app.openModules();
    app.addModule([&] {
        app.choose("Module kind", 5, "Add module");
        app.fill("Module name", "lcd");
    });
    // Eight rows to a cell, one byte to a row: cell 1, row 2 is byte 1, and cell 8, row 8 is byte
    // 7 * 8 + 7 = 63. Column 5 is the lowest bit, so column 2 is bit 3, which is 0x08.
    app.press("cell 1, row 2, column 2");
    app.press("cell 8, row 8, column 5");
    const std::string code = app.copyCode();
    ASSERT_TRUE(contains(code, "const uint8_t lcd[8][8] = {")) << code;
    // Cut from the array's name on, so that hexadecimal numbers earlier in the text are not
    // counted. The assertion above guarantees that the name is found.
    const std::vector<unsigned> bytes = hexValues(code.substr(code.find("lcd[8][8]")));
    ASSERT_EQ(bytes.size(), 64u) << code;
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        const unsigned expected = k == 1 ? 0x08 : k == 63 ? 0x01 : 0x00;
        EXPECT_EQ(bytes[k], expected) << "byte " << k << "\n" << code;
    }
}

TEST_F(ModuleWindowE2E, TheWindowIsOnA1280x800ScreenAtScaleOneAndTwo) {
    for (const char* scale : {"1", "2"}) {
        SCOPED_TRACE(std::string("scale ") + scale);
        SessionOptions options;
        options.screen = "1280x800x24";
        Session& s = newSession(options);
        // Qt reads the scale factor when the program starts, so each scale needs a run of its own.
        ModulesRun app(s, {}, {{"QT_SCALE_FACTOR", scale}});
        app.openModules();
        Geometry g = s.geometry(app.window());
        std::optional<Session::FrameExtents> frame;
        // The window manager may set the frame some time after the window appears, hence the wait;
        // the geometry is read again afterwards because framing can move the window.
        ASSERT_TRUE(
            waitUntil([&] { return (frame = s.frameExtents(app.window())).has_value(); }, 5s));
        g = s.geometry(app.window());
        // The geometry leaves out the frame, so the frame is added on each side: a window at x = 0
        // with a left border of 4 would begin at -4 and fail.
        EXPECT_GE(g.x - frame->left, 0);
        EXPECT_GE(g.y - frame->top, 0);
        EXPECT_LE(g.x + g.width + frame->right, 1280);
        EXPECT_LE(g.y + g.height + frame->bottom, 800);
        // The commands, the field and the docks' buttons are inside the window and shown.
        for (const auto& [name, role] :
             std::vector<std::pair<std::string, std::string>>{{"Add module", "push button"},
                                                              {"Show text", "text"},
                                                              {"Copy code", "push button"},
                                                              {"Language", "combo box"}}) {
            const std::optional<A11yNode> n = app.node(name, role);
            ASSERT_TRUE(n.has_value()) << name;
            // Positions are relative to the window, so they are compared with its size and not
            // with the screen's.
            EXPECT_GE(n->x, 0) << name;
            EXPECT_GE(n->y, 0) << name;
            EXPECT_LE(n->x + n->width, g.width) << name;
            EXPECT_LE(n->y + n->height, g.height) << name;
        }
        std::filesystem::create_directories(E2E_OUTPUT_DIR);
        s.saveWindowPng(app.window(),
                        std::string(E2E_OUTPUT_DIR) + "/module-window-scale" + scale + ".png");
    }
}

TEST_F(ModuleWindowE2E, ASavedProjectOpensInAFreshRunAndExportsTheValuesTheWindowShowed) {
    Session& s = newSession();
    const std::string file = s.dir() + "/clock.quorvane";
    std::string shown;
    {
        ModulesRun app(s);
        app.openModules();
        app.addModule([&] { app.fill("Module name", "clock"); });
        app.enter("Show text", "1234");
        // The star shows that the change has been noticed, so there is something to save when
        // Ctrl+S arrives.
        EXPECT_TRUE(waitUntil([&] { return contains(app.title(), "Untitled*"); }, 5s))
            << app.title();
        s.key("ctrl+s");
        // Waiting for the dialog, then a little longer for it to take the keyboard, keeps the path
        // from being typed into the module window.
        const std::string dialog = app.windowOf("Save project");
        std::this_thread::sleep_for(500ms);
        s.type(file);
        s.key("Return");
        // The file's name without a star is the sign that the save is done.
        ASSERT_TRUE(
            waitUntil([&] { return app.title() == "clock.quorvane — Quorvane Modules"; }, 10s))
            << app.title();
        // The reference for the rest of the test: both the fresh run and the command line must
        // give exactly this text.
        shown = app.copyCode();
        ASSERT_TRUE(contains(shown, "{0x06, 0x5B, 0x4F, 0x66}")) << shown;
        EXPECT_TRUE(endedCleanly(app.quit()));
    }
    ASSERT_TRUE(std::filesystem::exists(file));
    {
        // quorvane FILE opens it in the module window.
        ModulesRun again(s, {file});
        // The file argument opens this window, so openModules is not called.
        again.waitModuleWindow("^clock.quorvane — Quorvane Modules$");
        EXPECT_EQ(again.copyCode(), shown);
        EXPECT_TRUE(endedCleanly(again.quit()));
    }
    // The command line needs no display and writes what the window showed.
    Env headless = s.env();
    // The platform choice goes as well as the displays, so the export cannot lean on anything the
    // session set up for windows.
    headless.erase("DISPLAY");
    headless.erase("WAYLAND_DISPLAY");
    headless.erase("QT_QPA_PLATFORM");
    const RunResult exported =
        run({QUORVANE_BIN, "export", file, "--language", "c"}, headless, 30s);
    ASSERT_TRUE(exported.ok()) << describeStatus(exported.status);
    EXPECT_EQ(exported.output, shown);
    const std::string header = s.dir() + "/clock.h";
    // The exported code uses uint8_t without including its header. The temporary stream closes at
    // the end of this statement, so the file is complete before gcc reads it.
    std::ofstream(header) << "#include <stdint.h>\n" << exported.output;
    // -x c makes gcc treat the .h file as C source, and -Werror turns each warning into a failure.
    const RunResult compiled = run(
        {"gcc", "-Wall", "-Wextra", "-Werror", "-fsyntax-only", "-x", "c", header}, headless, 30s);
    EXPECT_TRUE(compiled.ok()) << describeStatus(compiled.status);
}

TEST_F(ModuleWindowE2E, WorkLeftUnsavedByAKillIsOfferedAtTheNextStart) {
    // SIGKILL cannot be caught, so the copy must already be on disk; SIGTERM could be handled, and
    // must leave the work recoverable too.
    for (const int signal : {SIGKILL, SIGTERM}) {
        SCOPED_TRACE(signal == SIGKILL ? "killed" : "terminated");
        Session& s = newSession();
        const std::filesystem::path recovery = s.dataHome() + "/Tandrel/Quorvane.recovery";
        {
            ModulesRun app(s);
            app.openModules();
            app.addModule([&] { app.fill("Module name", "unsaved"); });
            // The copy follows the change within half a second.
            ASSERT_TRUE(waitUntil(
                [&] {
                    // Iterating over a directory that does not exist would throw, and the program
                    // may not have created it yet.
                    if (!std::filesystem::exists(recovery))
                        return false;
                    for (const auto& entry : std::filesystem::directory_iterator(recovery))
                        if (entry.path().extension() == ".quorvane")
                            return true;
                    return false;
                },
                5s));
            ::kill(app.process().pid(), signal);
            // The first process must be gone before the next run starts, so that the two never
            // overlap.
            ASSERT_TRUE(app.process().waitExit(15s).has_value());
        }
        ModulesRun next(s);
        next.waitNode("Recover", "push button", "Recover unsaved work");
        bool asked = false;
        for (const A11yNode& n : s.accessibility())
            asked = asked || (n.window == "Recover unsaved work" &&
                              contains(n.name + n.text,
                                       "closed without saving the changes to an untitled project"));
        EXPECT_TRUE(asked);
        next.press("Recover", "push button", "Recover unsaved work");
        // The star is escaped because the title is a pattern. It also shows that the recovered
        // project still counts as unsaved.
        next.waitModuleWindow("^Untitled\\* — Quorvane Modules$");
        EXPECT_TRUE(contains(next.copyCode(), "unsaved[4]"));
    }
}
