// The real binary on its own display, driven only from outside as a person would: presses and
// keys through XTEST, the X clipboard, screenshots, the accessibility bus for the texts it
// shows, and the sqlite3 shell for the preferences file it leaves behind.
#include "quorvane_app.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

namespace {

using namespace e2e;
using namespace e2e::app;
namespace fs = std::filesystem;

const std::string kWelcome = "WELCOME!  Click on LED segments to toggle on or off.";
const std::string kCopied = "Bitmask copied to clipboard.";
const std::string kImported = "Bitmask successfully imported from clipboard.";
const std::string kMatrixError = "ERROR - expecting an array of 8 values (separated by commas)";

constexpr Point kD1Top = centreOf(board::kDigit1Geometry[0]);
constexpr Point kD1Middle = centreOf(board::kDigit1Geometry[6]);
constexpr Point kD2Diagonals[] = {
    centreOf(board::kDigit2Geometry[8]), centreOf(board::kDigit2Geometry[10]),
    centreOf(board::kDigit2Geometry[11]), centreOf(board::kDigit2Geometry[13])};
// Centres of the buttons and fields.
const Point kD1Import = centreOf("bD1Import"), kD1Export = centreOf("bD1Export"),
            kD1Out = centreOf("d1Out");
const Point kD2Import = centreOf("bD2Import"), kD2Export = centreOf("bD2Export"),
            kD2Out = centreOf("d2Out");
const Point kMtImport = centreOf("bMtImport"), kMtExport = centreOf("bMtExport"),
            kMtOut = centreOf("mtOUt");
const Point kShiftUp = centreOf("bMtShftU"), kShiftDown = centreOf("bMtShftD"),
            kShiftLeft = centreOf("bMtShftL"), kShiftRight = centreOf("bMtShftR"),
            kRotate = centreOf("bMtRot"), kInvert = centreOf("bMtInvert");
const Point kProgInfo = centreOf("lProgInfo");
constexpr Point kEmpty{250, 200};  // inside the window, on no shape and no control

std::string rows(const std::vector<std::string>& values) {
    return joinRows(values);
}
std::string repeat(const std::string& value, int n = 8) {
    return rows(std::vector<std::string>(static_cast<size_t>(n), value));
}

// One run of the program in a session, with its main window found and focused.
class Running {
  public:
    explicit Running(Session& s) : s_(s), p_(s.start({QUORVANE_BIN}, nextLogName())) {
        auto main = findMainWindow(30s);
        if (!main)
            throw std::runtime_error("the main window did not appear");
        window_ = *main;
        geometry_ = s_.geometry(window_);
        s_.activate(window_);
        // The widgets are on the accessibility bus once the window is up and painted.
        if (!waitUntil([&] { return statusLabel().has_value(); }, 15s))
            throw std::runtime_error("the status line is not on the accessibility bus");
    }

    Process& process() { return p_; }
    const std::string& window() const { return window_; }
    const Geometry& geometry() const { return geometry_; }

    // The visible 900 x 450 top-level window of the program titled "Quorvane".
    std::optional<std::string> findMainWindow(std::chrono::milliseconds timeout) {
        return app::findMainWindow(s_, p_, timeout);
    }

    void press(Point c) { s_.click(geometry_.x + c.x, geometry_.y + c.y); }
    void pressWith(const std::string& modifier, Point c) {
        s_.keyDown(modifier);
        press(c);
        s_.keyUp(modifier);
    }

    uint32_t pixel(Point c) { return s_.screenshot().pixel(geometry_.x + c.x, geometry_.y + c.y); }
    // Waits for the colour at c (the window repaints some time after a change).
    ::testing::AssertionResult hasColour(Point c, uint32_t colour) {
        return waitForColour(c, colour, [&] { return pixel(c); });
    }

    // Presses an export button and returns what it put on the clipboard.
    std::string exportMask(Point button) {
        return clipboardAfter(s_, [&] { press(button); })
            .value_or("(the export did not change the clipboard)");
    }

    // Replaces the text of a field by typing and applies it with Return.
    void typeInto(Point field, const std::string& text) {
        press(field);
        s_.key("ctrl+a");
        s_.type(text);
        s_.key("Return");
    }

    // The accessible nodes of the main window.
    std::vector<A11yNode> mainNodes() {
        std::vector<A11yNode> out;
        for (auto& n : s_.accessibility())
            if (n.depth > 2 && n.window == "Quorvane" && n.windowRole == "frame")
                out.push_back(std::move(n));
        return out;
    }

    // lStatus, found by its place in the status bar.
    std::optional<A11yNode> statusLabel() {
        for (auto& n : mainNodes())
            if (n.role == "status bar" && n.hasExtents && n.x == 9 && n.y == 427 && n.width == 493)
                return n;
        return std::nullopt;
    }
    std::string status() {
        auto n = statusLabel();
        return n ? n->name : "(no status line on the accessibility bus)";
    }
    ::testing::AssertionResult showsStatus(const std::string& expected) {
        return waitForStatus([&] { return status(); }, expected);
    }

    // The notation buttons, by caption, with their checked state.
    std::map<std::string, A11yNode> notationButtons() {
        std::map<std::string, A11yNode> out;
        for (auto& n : mainNodes())
            if (n.role == "radio button")
                out[n.name] = n;
        return out;
    }
    void selectNotation(const std::string& caption) {
        auto buttons = notationButtons();
        auto it = buttons.find(caption);
        if (it == buttons.end() || !it->second.hasExtents)
            throw std::runtime_error("no notation button " + caption);
        const A11yNode& b = it->second;
        press({b.x + b.width / 2, b.y + b.height / 2});
        if (!waitUntil([&] { return notationButtons()[caption].has("checked"); }, 5s))
            throw std::runtime_error("notation " + caption + " did not get selected");
    }

    // Asks the window manager to close the window and waits for the program to end.
    std::optional<int> close() { return closeWindow(s_, p_, window_); }

  private:
    static std::string nextLogName() { return app::nextLogName("quorvane"); }

    Session& s_;
    Process& p_;
    std::string window_;
    Geometry geometry_;
};

class Quorvane : public E2ETest {};

TEST_F(Quorvane, FirstStart) {
    Session& s = newSession();
    Running app(s);
    EXPECT_EQ(s.windowName(app.window()), "Quorvane");
    EXPECT_TRUE(app.showsStatus(kWelcome));
    auto nodes = app.mainNodes();
    EXPECT_TRUE(std::any_of(nodes.begin(), nodes.end(), [](const A11yNode& n) {
        return n.role == "label" && n.name == "Version 1.22 (12 Jun 2024)" && n.x == 735 &&
               n.y == 427;
    })) << "lProgInfo does not show the version text";

    auto notation = app.notationButtons();
    ASSERT_EQ(notation.size(), 3u);
    EXPECT_TRUE(notation["Bin"].has("checked"));
    EXPECT_FALSE(notation["Hex"].has("checked"));
    EXPECT_FALSE(notation["Dec"].has("checked"));

    EXPECT_TRUE(app.hasColour(kD1Top, kUnlitLight));
    EXPECT_TRUE(app.hasColour(led(0, 0), kUnlitLight));
    EXPECT_EQ(app.exportMask(kD1Export), "0b00000000");
    EXPECT_EQ(app.exportMask(kD2Export), "0b0000000000000000");
    EXPECT_EQ(app.exportMask(kMtExport), repeat("0b00000000"));
    EXPECT_TRUE(app.showsStatus(kCopied));

    // No message about the preferences file: the only window is the main window.
    EXPECT_EQ(s.visibleWindows(app.process().pid()), std::vector<std::string>{app.window()});
    EXPECT_TRUE(fs::exists(prefsFile(s)));
    ASSERT_TRUE(endedCleanly(app.close()));
}

TEST_F(Quorvane, PressesLightElementsAndExportThem) {
    Session& s = newSession();
    Running app(s);

    app.press(kD1Top);
    EXPECT_TRUE(app.hasColour(kD1Top, kLit));
    EXPECT_TRUE(app.showsStatus(""));  // the press cleared the welcome text
    EXPECT_EQ(app.exportMask(kD1Export), "0b00000001");
    app.press(kD1Middle);
    EXPECT_TRUE(app.hasColour(kD1Middle, kLit));
    EXPECT_EQ(app.exportMask(kD1Export), "0b01000001");

    for (Point p : kD2Diagonals)
        app.press(p);
    for (Point p : kD2Diagonals)
        EXPECT_TRUE(app.hasColour(p, kLit));
    EXPECT_EQ(app.exportMask(kD2Export), "0b0010110100000000");  // the letter X

    // Shift: the whole row of LED (3, 5); Control: the whole column of LED (2, 1).
    app.pressWith("shift", led(3, 5));
    EXPECT_EQ(app.exportMask(kMtExport),
              rows({"0b00000000", "0b00000000", "0b00000000", "0b00000000", "0b00000000",
                    "0b11111111", "0b00000000", "0b00000000"}));
    app.pressWith("ctrl", led(2, 1));
    EXPECT_EQ(app.exportMask(kMtExport),
              rows({"0b00100000", "0b00100000", "0b00100000", "0b00100000", "0b00100000",
                    "0b11111111", "0b00100000", "0b00100000"}));
    for (Point p : {led(0, 5), led(7, 5), led(2, 0), led(2, 7)})
        EXPECT_TRUE(app.hasColour(p, kLit));
    for (Point p : {led(0, 0), led(7, 7), led(3, 4)})
        EXPECT_TRUE(app.hasColour(p, kUnlitLight));

    // A second press switches an element off again.
    app.press(kD1Top);
    EXPECT_TRUE(app.hasColour(kD1Top, kUnlitLight));
    EXPECT_EQ(app.exportMask(kD1Export), "0b01000000");
    EXPECT_TRUE(app.hasColour(kD1Middle, kLit));
}

TEST_F(Quorvane, ImportsFromClipboardAndFields) {
    Session& s = newSession();
    Running app(s);

    s.setClipboard("0x5B");
    app.press(kD1Import);
    EXPECT_TRUE(app.showsStatus(kImported));
    EXPECT_EQ(app.exportMask(kD1Export), "0b01011011");  // the figure 2
    EXPECT_TRUE(app.hasColour(kD1Top, kLit));
    EXPECT_TRUE(app.hasColour(kD1Middle, kLit));

    s.setClipboard("  0x2D00\n");
    app.press(kD2Import);
    EXPECT_TRUE(app.showsStatus(kImported));
    EXPECT_EQ(app.exportMask(kD2Export), "0b0010110100000000");
    for (Point p : kD2Diagonals)
        EXPECT_TRUE(app.hasColour(p, kLit));

    // A C initialiser: the braces delimit the list, so the first row is read too.
    s.setClipboard("{0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18}");
    app.press(kMtImport);
    EXPECT_TRUE(app.showsStatus(kImported));
    const std::string braced = rows({"0b00011000", "0b00111100", "0b01111110", "0b11111111",
                                     "0b00011000", "0b00011000", "0b00011000", "0b00011000"});
    EXPECT_EQ(app.exportMask(kMtExport), braced);
    EXPECT_TRUE(app.hasColour(led(0, 3), kLit));
    EXPECT_TRUE(app.hasColour(led(3, 7), kLit));
    EXPECT_TRUE(app.hasColour(led(3, 0), kLit));

    // Typed into each field and applied with Return; the field then shows the notation's text.
    app.typeInto(kD1Out, "6");
    EXPECT_TRUE(app.showsStatus(""));
    EXPECT_EQ(app.exportMask(kD1Export), "0b00000110");
    EXPECT_TRUE(app.hasColour(kD1Top, kUnlitLight));
    app.typeInto(kD2Out, "&h1201");
    EXPECT_EQ(app.exportMask(kD2Export), "0b0001001000000001");  // the letter T
    app.typeInto(kMtOut, "24,60,126,255,24,24,24,24");
    const std::string arrow = rows({"0b00011000", "0b00111100", "0b01111110", "0b11111111",
                                    "0b00011000", "0b00011000", "0b00011000", "0b00011000"});
    EXPECT_EQ(app.exportMask(kMtExport), arrow);
    EXPECT_TRUE(app.hasColour(led(3, 0), kLit));

    // Rejected matrix texts: the error in the status line, the matrix unchanged.
    s.setClipboard("1,2,3");
    app.press(kMtImport);
    EXPECT_TRUE(app.showsStatus(kMatrixError));
    EXPECT_EQ(app.exportMask(kMtExport), arrow);
    app.typeInto(kMtOut, "1,2,3,4,5,6,7,8,9");
    EXPECT_TRUE(app.showsStatus(kMatrixError));
    EXPECT_TRUE(app.hasColour(led(3, 0), kLit));
    EXPECT_TRUE(app.hasColour(led(0, 0), kUnlitLight));
    // The rejected text stays in the field for correction (export copies the field as it is).
    EXPECT_EQ(app.exportMask(kMtExport), "1,2,3,4,5,6,7,8,9");
}

// What the reader ignored is said instead of success, for the clipboard and for Return; a
// declaration that the import misreads points to Paste code, and Ctrl+V on a focused display
// reads it whole.
TEST_F(Quorvane, ImportsSayWhatTheyIgnoredAndCtrlVReadsDeclarations) {
    Session& s = newSession();
    Running app(s);
    s.setClipboard("3F");
    app.press(kD1Import);
    EXPECT_TRUE(app.showsStatus("Read 3 from \"3F\"; \"F\" was ignored: hexadecimal needs 0x"));
    EXPECT_EQ(app.exportMask(kD1Export), "0b00000011");
    app.typeInto(kD1Out, "0b102");
    EXPECT_TRUE(app.showsStatus(
        "Read 0b10 from \"0b102\"; \"2\" was ignored: binary has only the digits 0 and 1"));
    EXPECT_EQ(app.exportMask(kD1Export), "0b00000010");
    app.typeInto(kMtOut, "1, 2, 3, 4, 5, 6, 7, 8q");
    EXPECT_TRUE(app.showsStatus("Value 8: read 8 from \"8q\"; \"q\" was ignored"));

    const std::string declaration =
        "const uint8_t arrow[8] = {\n  0x18, 0x3C, 0x7E, 0xFF,\n  0x18, 0x18, 0x18, 0x18,\n};";
    s.setClipboard(declaration);
    app.press(kMtImport);
    EXPECT_TRUE(
        app.showsStatus(kMatrixError + ". Use Paste code in the Code panel for declarations."));
    // A press on an LED gives the matrix the keyboard.
    app.press(led(0, 0));
    ASSERT_TRUE(app.hasColour(led(0, 0), kLit));
    s.setClipboard(declaration);
    s.key("ctrl+v");
    EXPECT_TRUE(app.showsStatus(kImported));
    EXPECT_EQ(app.exportMask(kMtExport),
              rows({"0b00011000", "0b00111100", "0b01111110", "0b11111111", "0b00011000",
                    "0b00011000", "0b00011000", "0b00011000"}));
}

TEST_F(Quorvane, MatrixTransforms) {
    Session& s = newSession();
    Running app(s);
    app.selectNotation("Hex");

    s.setClipboard("0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18");
    app.press(kMtImport);
    ASSERT_EQ(app.exportMask(kMtExport), "0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18");

    struct Step {
        Point button;
        const char* modifier;
        const char* expected;
    };
    const Step steps[] = {
        {kShiftUp, nullptr, "0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18, 0x00"},
        {kShiftDown, nullptr, "0x00, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18"},
        {kShiftLeft, nullptr, "0x00, 0x78, 0xFC, 0xFE, 0x30, 0x30, 0x30, 0x30"},
        {kShiftRight, nullptr, "0x00, 0x3C, 0x7E, 0x7F, 0x18, 0x18, 0x18, 0x18"},
    };
    for (const Step& step : steps) {
        app.press(step.button);
        EXPECT_EQ(app.exportMask(kMtExport), step.expected);
    }
    EXPECT_TRUE(app.hasColour(led(0, 3), kUnlitLight));  // lost by the left shift
    EXPECT_TRUE(app.hasColour(led(7, 3), kLit));

    // Rotation: the top row becomes the right column, with Shift the left column.
    s.setClipboard("0xFF,0,0,0,0,0,0,0");
    app.press(kMtImport);
    const Step turns[] = {
        {kRotate, nullptr, "0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01"},
        {kRotate, "shift", "0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00"},
        {kRotate, "shift", "0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80"},
        {kInvert, nullptr, "0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F"},
    };
    for (const Step& step : turns) {
        if (step.modifier)
            app.pressWith(step.modifier, step.button);
        else
            app.press(step.button);
        EXPECT_EQ(app.exportMask(kMtExport), step.expected);
    }
    EXPECT_TRUE(app.hasColour(led(0, 4), kUnlitLight));
    EXPECT_TRUE(app.hasColour(led(1, 4), kLit));
    // The digits are untouched by the matrix commands.
    EXPECT_EQ(app.exportMask(kD1Export), "0x00");
}

TEST_F(Quorvane, RestartRestoresNotationAndPatterns) {
    Session& s = newSession();
    {
        Running app(s);
        app.selectNotation("Dec");
        s.setClipboard("0b10000111");
        app.press(kD1Import);
        s.setClipboard("0x1201");
        app.press(kD2Import);
        s.setClipboard("24,60,126,255,24,24,24,24");
        app.press(kMtImport);
        ASSERT_EQ(app.exportMask(kMtExport), "24, 60, 126, 255, 24, 24, 24, 24");
        auto status = app.close();
        ASSERT_TRUE(status) << "the program did not end after the close request";
        EXPECT_TRUE(exitedCleanly(*status)) << describeStatus(*status);
    }

    const std::string file = prefsFile(s);
    ASSERT_TRUE(fs::exists(file));
    std::map<std::string, std::string> stored;
    std::istringstream table(sqlite(s, file, "SELECT key, value FROM tblPreferences;"));
    std::string line;
    int rowCount = 0;
    while (std::getline(table, line)) {
        auto bar = line.find('|');
        ASSERT_NE(bar, std::string::npos) << line;
        stored[line.substr(0, bar)] = line.substr(bar + 1);
        ++rowCount;
    }
    EXPECT_EQ(rowCount, 4) << "one row per key";
    EXPECT_EQ(stored["D1BITMASK"], "135");
    EXPECT_EQ(stored["D2BITMASK"], "4609");
    EXPECT_EQ(stored["MTBITMASK"], "24, 60, 126, 255, 24, 24, 24, 24");
    ASSERT_TRUE(stored.count("BMFORMAT"));
    EXPECT_DOUBLE_EQ(std::stod(stored["BMFORMAT"]), 2.0) << stored["BMFORMAT"];

    Running again(s);
    EXPECT_TRUE(again.notationButtons()["Dec"].has("checked"));
    EXPECT_TRUE(again.showsStatus(kWelcome));
    EXPECT_EQ(again.exportMask(kD1Export), "135");
    EXPECT_EQ(again.exportMask(kD2Export), "4609");
    EXPECT_EQ(again.exportMask(kMtExport), "24, 60, 126, 255, 24, 24, 24, 24");
    EXPECT_TRUE(again.hasColour(kD1Top, kLit));
    EXPECT_TRUE(again.hasColour(kD1Middle, kUnlitLight));
    EXPECT_TRUE(again.hasColour(led(3, 0), kLit));
    EXPECT_TRUE(again.hasColour(led(0, 0), kUnlitLight));
    ASSERT_TRUE(endedCleanly(again.close()));
}

TEST_F(Quorvane, PreferencesFileThatIsNotADatabase) {
    Session& s = newSession();
    const std::string file = prefsFile(s);
    const std::string junk = writeNotADatabase(file);

    Process& p = s.start({QUORVANE_BIN}, "quorvane-broken");
    // Dismisses every message box with Return; returns the texts they showed.
    std::optional<std::string> mainWindow;
    std::vector<std::string> messages;
    auto dismissBoxes = [&](bool untilMain) {
        waitUntil(
            [&] {
                bool box = false;
                for (const auto& w : s.visibleWindows(p.pid())) {
                    Geometry g = s.geometry(w);
                    if (g.width == 900 && g.height == 450 && s.windowName(w) == "Quorvane") {
                        mainWindow = w;
                        continue;
                    }
                    box = true;
                    for (const auto& n : s.accessibility())
                        if ((n.windowRole == "alert message" || n.windowRole == "dialog") &&
                            n.role == "label" && !n.name.empty())
                            messages.push_back(n.name);
                    s.activate(w);
                    s.key("Return");
                    waitUntil([&] { return s.visibleWindows(p.pid()).size() < 2 || !p.running(); },
                              3s);
                }
                if (!p.running())
                    return true;
                return untilMain ? (!box && mainWindow.has_value()) : false;
            },
            30s, 200ms);
    };
    dismissBoxes(true);
    ASSERT_TRUE(p.running()) << "the program ended: " << describeStatus(*p.waitExit(0ms));
    ASSERT_TRUE(mainWindow) << "the main window did not appear";
    ASSERT_FALSE(messages.empty()) << "no message box was shown";
    EXPECT_TRUE(std::any_of(
        messages.begin(), messages.end(),
        [](const std::string& m) { return m.find("file is not a database") != std::string::npos; }))
        << "messages shown: " << rows(messages);

    // The window still works.
    Geometry g = s.geometry(*mainWindow);
    s.activate(*mainWindow);
    s.click(g.x + kD1Top.x, g.y + kD1Top.y);
    EXPECT_TRUE(waitUntil(
        [&] { return s.screenshot().pixel(g.x + kD1Top.x, g.y + kD1Top.y) == kLit; }, 5s));
    s.setClipboard("sentinel");
    s.click(g.x + kD1Export.x, g.y + kD1Export.y);
    EXPECT_TRUE(waitUntil([&] { return s.clipboard() == "0b00000001"; }, 5s))
        << s.clipboard().value_or("(empty)");

    // Closing: any further message boxes are dismissed, and the program ends normally.
    s.requestClose(*mainWindow);
    waitUntil(
        [&] {
            if (!p.running())
                return true;
            for (const auto& w : s.visibleWindows(p.pid())) {
                s.activate(w);
                s.key("Return");
            }
            return false;
        },
        30s, 300ms);
    auto status = p.waitExit(5s);
    ASSERT_TRUE(status) << "the program did not end after the close request";
    EXPECT_TRUE(exitedCleanly(*status)) << describeStatus(*status);

    // The user's file is kept as it was, set aside beside the fresh one.
    const std::vector<std::string> aside = filesSetAside(file);
    ASSERT_EQ(aside.size(), 1U);
    std::ifstream in(aside[0], std::ios::binary);
    std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(after, junk);
}

TEST_F(Quorvane, AboutPopoverOpensBesideProgramInfoAndClosesWithEscape) {
    Session& s = newSession();
    Running app(s);
    const Geometry& main = app.geometry();

    app.press(kProgInfo);
    std::optional<std::string> popover;
    ASSERT_TRUE(waitUntil(
        [&] {
            // The popover's pointer is a small window of its own beside it.
            for (const auto& w : s.visibleWindows(app.process().pid()))
                if (w != app.window() && s.windowName(w) == "About Quorvane")
                    popover = w;
            return popover.has_value();
        },
        10s))
        << "no About window appeared";
    Geometry g;
    waitUntil([&] { return (g = s.geometry(*popover)).width >= 380; }, 3s);
    EXPECT_GE(g.width, 380);
    EXPECT_GE(g.height, 260);
    // Left of the label, its pointer towards it, vertically centred on it.
    const int labelLeft = main.x + 735, labelMiddle = main.y + 437;
    EXPECT_LE(g.x + g.width, labelLeft + 2);
    EXPECT_GE(g.x + g.width, labelLeft - 40);
    EXPECT_NEAR(g.y + g.height / 2.0, labelMiddle, 3.0);

    // Popups are not on the accessibility bus: the painted icon shows the About window's
    // content.
    int red = 0;
    EXPECT_TRUE(waitUntil(
        [&] {
            Image shot = s.screenshot();
            red = 0;
            for (int y = 20; y < 68; ++y)
                for (int x = 30; x < 78; ++x) {
                    uint32_t c = shot.pixel(g.x + x, g.y + y);
                    if ((c >> 16) > 0xC0 && ((c >> 8) & 0xFF) < 0x60 && (c & 0xFF) < 0x60)
                        ++red;
                }
            return red > 50;
        },
        5s))
        << "the icon is not painted at (30,20) in the About window (" << red << " red pixels)";

    // Return is not one of the keys that close it.
    s.key("Return");
    std::this_thread::sleep_for(500ms);
    auto shown = s.visibleWindows(app.process().pid());
    EXPECT_NE(std::find(shown.begin(), shown.end(), *popover), shown.end())
        << "Return closed the About window";

    s.key("Escape");
    EXPECT_TRUE(waitUntil(
        [&] {
            return s.visibleWindows(app.process().pid()) == std::vector<std::string>{app.window()};
        },
        5s))
        << "the About window did not close on Escape";
    EXPECT_TRUE(app.process().running());
}

// The light and the dark appearance, through the desktop portal's colour scheme; the
// pictures land in the build folder (copies are kept under docs/).
void screenshot(Session& s, uint32_t unlit, const std::string& name) {
    Running app(s);
    s.setClipboard("0x5B");
    app.press(kD1Import);
    s.setClipboard("0x2D00");
    app.press(kD2Import);
    s.setClipboard("0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18");
    app.press(kMtImport);
    app.selectNotation("Hex");
    EXPECT_TRUE(app.hasColour(led(3, 0), kLit));
    EXPECT_TRUE(app.hasColour(led(0, 0), unlit));
    EXPECT_TRUE(app.hasColour(kD1Top, kLit));
    app.press(kEmpty);
    EXPECT_TRUE(app.showsStatus(""));
    fs::create_directories(E2E_OUTPUT_DIR);
    const std::string path = std::string(E2E_OUTPUT_DIR) + "/" + name;
    s.saveWindowPng(app.window(), path);
    EXPECT_GT(fs::file_size(path), 1000u);
}

TEST_F(Quorvane, ScreenshotLight) {
    SessionOptions light;
    light.colorScheme = 2;
    screenshot(newSession(light), kUnlitLight, "screenshot-light.png");
}

TEST_F(Quorvane, ScreenshotDark) {
    SessionOptions dark;
    dark.colorScheme = 1;
    screenshot(newSession(dark), kUnlitDark, "screenshot-dark.png");
}

}  // namespace
