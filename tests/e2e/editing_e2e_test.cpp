// Editing the displays from outside, on the real X server: drag strokes with the real pointer,
// undo and redo from the real keyboard, a figure drawn with the keyboard alone and copied to
// the X clipboard, and the LED elements read and toggled through the accessibility bus.
#include "quorvane_app.h"

#include <algorithm>
#include <functional>
#include <map>
#include <thread>

namespace {

using namespace e2e;
using namespace e2e::app;

// Window content coordinates of the elements' centres.
constexpr Point kSegA{110, 50}, kSegB{170, 110}, kSegC{170, 230}, kSegE{50, 230}, kSegF{50, 110},
    kSegG{110, 170};

const Point kD1Export = centreOf("bD1Export"), kMtExport = centreOf("bMtExport"),
            kMtClear = centreOf("bMtClear");

const char* const kDigit1Names[] = {"segment a", "segment b", "segment c", "segment d",
                                    "segment e", "segment f", "segment g", "decimal point"};
const char* const kDigit2Names[] = {"segment a", "segment b", "segment c",    "segment d",
                                    "segment e", "segment f", "segment g1",   "segment g2",
                                    "segment h", "segment i", "segment j",    "segment k",
                                    "segment l", "segment m", "decimal point"};

const std::string kDarkMatrix = joinRows(std::vector<std::string>(8, "0b00000000"));

// The display nodes of the main window and the element nodes below each, by display name.
struct DisplayTree {
    std::map<std::string, A11yNode> displays;
    std::map<std::string, std::vector<A11yNode>> elements;
    std::optional<A11yNode> window;
};

// One run of the program with its main window found, activated and on the accessibility bus.
class Program {
  public:
    explicit Program(Session& s) : s_(s), p_(s.start({QUORVANE_BIN}, "quorvane")) {
        const auto found = findMainWindow(s_, p_, 30s);
        if (!found)
            throw std::runtime_error("the main window did not appear");
        window_ = *found;
        geometry_ = s_.geometry(window_);
        s_.activate(window_);
        if (!waitUntil([&] { return tree().elements["Matrix display"].size() == 64; }, 20s))
            throw std::runtime_error("the matrix elements are not on the accessibility bus");
    }

    void press(Point c) { s_.click(geometry_.x + c.x, geometry_.y + c.y); }
    void drag(const std::vector<Point>& path) {
        std::vector<std::pair<int, int>> root;
        for (const Point& c : path)
            root.emplace_back(geometry_.x + c.x, geometry_.y + c.y);
        s_.drag(root);
    }

    // Waits until one screenshot shows every point of `lit` red and none of `dark`.
    ::testing::AssertionResult shows(const std::vector<Point>& lit,
                                     const std::vector<Point>& dark = {}) {
        std::string wrong;
        const bool ok = waitUntil(
            [&] {
                const Image shot = s_.screenshot();
                wrong.clear();
                auto at = [&](Point c) { return shot.pixel(geometry_.x + c.x, geometry_.y + c.y); };
                for (Point c : lit)
                    if (at(c) != kLit)
                        wrong += " (" + std::to_string(c.x) + "," + std::to_string(c.y) + ") is " +
                                 hexColour(at(c)) + ", not lit;";
                for (Point c : dark)
                    if (at(c) == kLit)
                        wrong +=
                            " (" + std::to_string(c.x) + "," + std::to_string(c.y) + ") is lit;";
                return wrong.empty();
            },
            5s, 100ms);
        if (ok)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "content pixels:" << wrong;
    }

    // Runs `copy` (a press or a key) and returns what it put on the X clipboard.
    std::string copied(const std::function<void()>& copy) {
        return clipboardAfter(s_, copy).value_or("(the clipboard did not change)");
    }
    std::string exportMask(Point button) {
        return copied([&] { press(button); });
    }

    // The main window's displays and their elements: a depth-3 node below the window is a
    // display (or another control), the depth-4 nodes after it are its children.
    DisplayTree tree() {
        DisplayTree out;
        std::string display;
        for (auto& n : s_.accessibility()) {
            if (n.window != "Quorvane" || n.windowRole != "frame")
                continue;
            if (n.depth == 2)
                out.window = n;
            if (n.depth == 3) {
                display = n.name;
                out.displays[n.name] = n;
            } else if (n.depth == 4 && out.displays.count(display) &&
                       display.find("display") != std::string::npos) {
                out.elements[display].push_back(n);
            }
        }
        return out;
    }

    std::optional<int> close() { return closeWindow(s_, p_, window_); }

  private:
    Session& s_;
    Process& p_;
    std::string window_;
    Geometry geometry_;
};

const A11yNode* named(const std::vector<A11yNode>& nodes, const std::string& name) {
    auto it =
        std::find_if(nodes.begin(), nodes.end(), [&](const A11yNode& n) { return n.name == name; });
    return it == nodes.end() ? nullptr : &*it;
}

// The node that the latest focus event came from.
std::string lastFocus(Session& s) {
    std::string ref;
    for (const A11yEvent& e : s.accessibilityEvents())
        if (e.kind == "focus")
            ref = e.ref;
    return ref;
}

class Editing : public E2ETest {};

}  // namespace

TEST_F(Editing, DragStrokesLightEveryElementThePointerCrosses) {
    Session& s = newSession();
    Program app(s);

    // Across row 2 of the matrix, left to right.
    app.drag({led(0, 2), led(2, 2), led(5, 2), led(7, 2)});
    std::vector<Point> row;
    for (int i = 0; i < 8; ++i)
        row.push_back(led(i, 2));
    EXPECT_TRUE(app.shows(row, {led(3, 1), led(3, 3), led(0, 0)}));
    EXPECT_EQ(app.exportMask(kMtExport),
              joinRows({"0b00000000", "0b00000000", "0b11111111", "0b00000000", "0b00000000",
                        "0b00000000", "0b00000000", "0b00000000"}));

    // Down the left side of digit 1: f, then e.
    app.drag({kSegF, {50, 150}, {50, 190}, kSegE});
    EXPECT_TRUE(app.shows({kSegF, kSegE}, {kSegA, kSegG}));
    EXPECT_EQ(app.exportMask(kD1Export), "0b00110000");

    // A stroke that starts on a lit LED darkens what it crosses.
    app.drag({led(2, 2), led(4, 2)});
    EXPECT_TRUE(app.shows({led(1, 2), led(5, 2)}, {led(2, 2), led(3, 2), led(4, 2)}));

    // Each stroke is one step of the history.
    s.key("ctrl+z");
    EXPECT_TRUE(app.shows(row));
    s.key("ctrl+z");
    EXPECT_TRUE(app.shows(row, {kSegF, kSegE}));
    EXPECT_EQ(app.exportMask(kD1Export), "0b00000000");
}

TEST_F(Editing, UndoAndRedoFromTheKeyboard) {
    Session& s = newSession();
    Program app(s);

    app.press(led(0, 0));
    app.press(led(1, 1));
    EXPECT_TRUE(app.shows({led(0, 0), led(1, 1)}));
    app.press(kMtClear);
    EXPECT_TRUE(app.shows({}, {led(0, 0), led(1, 1)}));

    s.key("ctrl+z");
    EXPECT_TRUE(app.shows({led(0, 0), led(1, 1)}));
    const std::string twoLit = joinRows({"0b10000000", "0b01000000", "0b00000000", "0b00000000",
                                         "0b00000000", "0b00000000", "0b00000000", "0b00000000"});
    EXPECT_EQ(app.exportMask(kMtExport), twoLit);

    s.key("ctrl+shift+z");
    EXPECT_TRUE(app.shows({}, {led(0, 0), led(1, 1)}));
    EXPECT_EQ(app.exportMask(kMtExport), kDarkMatrix);

    // Back before the second press, then forward again with Ctrl+Y.
    s.key("ctrl+z");
    s.key("ctrl+z");
    EXPECT_TRUE(app.shows({led(0, 0)}, {led(1, 1)}));
    s.key("ctrl+y");
    EXPECT_TRUE(app.shows({led(0, 0), led(1, 1)}));
    EXPECT_EQ(app.exportMask(kMtExport), twoLit);
}

TEST_F(Editing, TheKeyboardAloneDrawsASevenAndCopiesIt) {
    Session& s = newSession();
    s.listenAccessibilityEvents();
    Program app(s);
    DisplayTree start = app.tree();
    ASSERT_TRUE(start.window.has_value());
    ASSERT_TRUE(start.displays.count("Seven-segment display"));
    const std::string windowRef = start.window->ref;
    const auto& segments = start.elements["Seven-segment display"];
    ASSERT_EQ(segments.size(), 8u);

    // Tab through the controls until the seven-segment display has the focus.
    auto digitFocused = [&] {
        const auto children = s.accessibleChildren(windowRef);
        const A11yNode* digit = named(children, "Seven-segment display");
        return digit != nullptr && digit->has("focused");
    };
    int tabs = 0;
    while (!digitFocused() && tabs < 60) {
        s.key("Tab");
        ++tabs;
        std::this_thread::sleep_for(150ms);
    }
    ASSERT_TRUE(digitFocused()) << "Tab did not reach the seven-segment display";
    EXPECT_GT(tabs, 20) << "the displays come after the other controls";

    // The mark starts on segment a, and a screen reader is told so after the display itself;
    // b is to its right and c below b.
    EXPECT_TRUE(waitUntil([&] { return lastFocus(s) == segments[0].ref; }, 5s))
        << "the last focus event came from " << lastFocus(s);
    s.key("space");
    EXPECT_TRUE(app.shows({kSegA}, {kSegB}));
    s.key("Right");
    EXPECT_TRUE(waitUntil([&] { return lastFocus(s) == segments[1].ref; }, 5s))
        << "the last focus event came from " << lastFocus(s);
    s.key("space");
    s.key("Down");
    s.key("space");
    EXPECT_TRUE(app.shows({kSegA, kSegB, kSegC}, {kSegG, kSegF, kSegE}));
    EXPECT_EQ(app.copied([&] { s.key("ctrl+c"); }), "0b00000111");
}

TEST_F(Editing, TheElementsAreCheckBoxesOnTheAccessibilityBus) {
    Session& s = newSession();
    s.listenAccessibilityEvents();
    Program app(s);
    app.press(led(1, 0));
    EXPECT_TRUE(app.shows({led(1, 0)}));

    DisplayTree tree;
    ASSERT_TRUE(waitUntil(
        [&] {
            tree = app.tree();
            const A11yNode* lit = named(tree.elements["Matrix display"], "row 1, column 2");
            return lit != nullptr && lit->has("checked");
        },
        5s))
        << "the pressed LED is not checked on the bus";
    ASSERT_TRUE(tree.window.has_value());
    EXPECT_EQ(tree.window->role, "frame");

    std::vector<std::string> matrixNames;
    for (int r = 1; r <= 8; ++r)
        for (int c = 1; c <= 8; ++c)
            matrixNames.push_back("row " + std::to_string(r) + ", column " + std::to_string(c));
    const std::map<std::string, std::vector<std::string>> expected = {
        {"Seven-segment display", {std::begin(kDigit1Names), std::end(kDigit1Names)}},
        {"Fifteen-segment display", {std::begin(kDigit2Names), std::end(kDigit2Names)}},
        {"Matrix display", matrixNames}};
    size_t total = 0;
    for (const auto& [display, names] : expected) {
        SCOPED_TRACE(display);
        const auto& nodes = tree.elements[display];
        std::vector<std::string> seen;
        for (const A11yNode& n : nodes) {
            seen.push_back(n.name);
            // The role says it can be switched (Qt 6.4 maps no "checkable" state to AT-SPI).
            EXPECT_EQ(n.role, "check box") << n.name;
            EXPECT_EQ(n.has("checked"), n.name == "row 1, column 2" && display == "Matrix display")
                << n.name << ": " << n.states;
        }
        EXPECT_EQ(seen, names);
        total += nodes.size();
    }
    EXPECT_EQ(total, 87u);

    // Extents in window coordinates around the LED's centre.
    const A11yNode* lit = named(tree.elements["Matrix display"], "row 1, column 2");
    ASSERT_NE(lit, nullptr);
    ASSERT_TRUE(lit->hasExtents);
    EXPECT_LE(lit->x, 584);
    EXPECT_GT(lit->x + lit->width, 584);
    EXPECT_LE(lit->y, 50);
    EXPECT_GT(lit->y + lit->height, 50);
    EXPECT_LT(lit->width, 34) << "one LED, not the display";

    // Toggle through the action: segment g lights, the pressed LED goes dark again.
    const A11yNode* g = named(tree.elements["Seven-segment display"], "segment g");
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(s.accessibleAction(g->ref, "Toggle"));
    EXPECT_TRUE(s.accessibleAction(lit->ref, "Toggle"));
    EXPECT_FALSE(s.accessibleAction(g->ref, "no such action"));
    EXPECT_TRUE(app.shows({kSegG}, {led(1, 0), kSegA}));

    // A screen reader hears both changes, and the new texts of the mask fields.
    EXPECT_TRUE(heard(s, "segment g checked", [&](const A11yEvent& e) {
        return e.kind == "state-changed:checked" && e.detail == 1 && e.ref == g->ref;
    }));
    EXPECT_TRUE(heard(s, "row 1, column 2 unchecked", [&](const A11yEvent& e) {
        return e.kind == "state-changed:checked" && e.detail == 0 && e.ref == lit->ref;
    }));
    const std::string digitMask = tree.displays["Seven-segment mask"].ref;
    const std::string matrixMask = tree.displays["Matrix mask"].ref;
    ASSERT_FALSE(digitMask.empty());
    ASSERT_FALSE(matrixMask.empty());
    EXPECT_TRUE(heard(s, "the seven-segment mask's new text", [&](const A11yEvent& e) {
        return e.kind == "text-changed:insert" && e.ref == digitMask && e.text == "0b01000000";
    }));
    EXPECT_TRUE(heard(s, "the matrix mask's new text", [&](const A11yEvent& e) {
        return e.kind == "text-changed:insert" && e.ref == matrixMask &&
               e.text.find(kDarkMatrix) != std::string::npos;
    }));

    EXPECT_EQ(app.exportMask(kD1Export), "0b01000000");
    EXPECT_EQ(app.exportMask(kMtExport), kDarkMatrix);
    const auto digit = s.accessibleChildren(tree.displays["Seven-segment display"].ref);
    ASSERT_EQ(digit.size(), 8u);
    EXPECT_TRUE(named(digit, "segment g")->has("checked"));
    EXPECT_FALSE(named(digit, "segment a")->has("checked"));

    const std::optional<int> status = app.close();
    ASSERT_TRUE(status) << "the program did not end after the close request";
    EXPECT_TRUE(exitedCleanly(*status)) << describeStatus(*status);
}
