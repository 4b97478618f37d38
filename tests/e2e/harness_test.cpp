/*
 * Tries the end-to-end harness on a small client whose reactions are known, before the other tests
 * lean on it. One session starts the client and finds its window by process and title. Each input
 * is then confirmed through a pixel, the clipboard or the accessibility tree before the next is
 * sent. The steps share one window and one clipboard, so their order matters.
 */
#include "e2e_fixture.h"

#include <sys/wait.h>

#include <algorithm>

namespace {

using namespace e2e;

class Harness : public E2ETest {};

// The harness against a client of our own: window lookup and geometry, presses with and
// without a held modifier read back as pixels, keys, the clipboard both ways, the
// accessibility tree and a close request through the window manager.
TEST_F(Harness, DrivesAStandInClient) {
    Session& s = newSession();
    Process& client = s.start({E2E_STAND_IN}, "stand-in");
    auto window = s.waitWindow(client.pid(), "^E2E Stand-in$", 20s);
    ASSERT_TRUE(window) << "the stand-in's window did not appear";
    EXPECT_EQ(s.windowName(*window), "E2E Stand-in");
    Geometry g = s.geometry(*window);
    EXPECT_EQ(g.width, 300);
    EXPECT_EQ(g.height, 200);
    // Both helpers use the geometry read once above, so they hold only while the window stays put:
    // in a window at (100, 50), at(250, 20) is (350, 70).
    auto at = [&](int x, int y) { return std::pair{g.x + x, g.y + y}; };
    auto pixelAt = [&](int x, int y) { return s.screenshot().pixel(g.x + x, g.y + y); };

    EXPECT_EQ(hexColour(pixelAt(170, 120)), "0xDBDBDB");
    auto [px, py] = at(250, 20);
    s.click(px, py);
    EXPECT_TRUE(waitUntil([&] { return pixelAt(170, 120) == 0xFF0000; }, 5s))
        << hexColour(pixelAt(170, 120));
    s.keyDown("shift");
    s.click(px, py);
    // Released before the polling, so that a held Shift cannot alter the later clicks and typing.
    s.keyUp("shift");
    EXPECT_TRUE(waitUntil([&] { return pixelAt(170, 120) == 0x0000FF; }, 5s))
        << hexColour(pixelAt(170, 120));

    auto [cx, cy] = at(70, 35);
    s.click(cx, cy);
    EXPECT_TRUE(waitUntil([&] { return s.clipboard() == "copied"; }, 5s));

    s.setClipboard("from outside");
    auto [vx, vy] = at(70, 75);
    s.click(vx, vy);
    EXPECT_TRUE(waitUntil(
        [&] {
            auto nodes = s.accessibility();
            return std::any_of(nodes.begin(), nodes.end(), [](const A11yNode& n) {
                return n.role == "label" && n.name == "from outside";
            });
        },
        5s))
        << "the pasted text is not visible on the accessibility bus";

    auto [fx, fy] = at(70, 162);
    s.click(fx, fy);
    s.type("abc, {1}");
    s.key("Return");
    // The prefix tells this answer from anything an earlier step left on the clipboard.
    EXPECT_TRUE(waitUntil([&] { return s.clipboard() == "typed:abc, {1}"; }, 5s))
        << s.clipboard().value_or("(no clipboard)");

    s.requestClose(*window);
    auto status = client.waitExit(10s);
    ASSERT_TRUE(status) << "the stand-in did not close on the window manager's request";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << describeStatus(*status);
}

}  // namespace
