#include "panel_placement.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

// The window's part of 900 x 450, a panel of 470 x 450 that is no use inside narrower than
// 360, and a frame of 1 px with a 20 px title bar; screens by their logical size (a 1920 x 1080
// screen at scale 1.5 is 1280 x 720).
TEST(PlaceSidePanel, InsideWhereThereIsRoomElseItsOwnWindowBeside) {
    const FrameMargins frame{1, 20, 1, 1};
    const PanelLayout panel{470, 450, 360};
    struct Case {
        const char* what;
        ScreenRect area;
        ScreenRect window;
        PanelPlacement expected;
    };
    const Case cases[] = {
        {"1920 x 1080, centred: all of it, no move",
         {0, 0, 1920, 1080},
         {510, 325, 900, 450},
         {false, {510, 325, 1370, 450}, 470, {}}},
        {"1920 x 1080 near the right edge: moves left",
         {0, 0, 1920, 1080},
         {1000, 325, 900, 450},
         {false, {549, 325, 1370, 450}, 470, {}}},
        {"1280 x 800: the room there is, from the left edge",
         {0, 0, 1280, 800},
         {190, 175, 900, 450},
         {false, {1, 175, 1278, 450}, 378, {}}},
        {"an area right of a dock, too narrow inside",
         {64, 0, 1216, 800},
         {190, 175, 900, 450},
         {true, {190, 175, 900, 450}, 0, {809, 175, 470, 450}}},
        {"960 x 540: a window of its own at the right edge",
         {0, 0, 960, 540},
         {30, 55, 900, 450},
         {true, {30, 55, 900, 450}, 0, {489, 55, 470, 450}}},
        {"2560 x 1600 with the window left: its own window only if narrow",
         {0, 0, 2560, 1600},
         {10, 30, 900, 450},
         {false, {10, 30, 1370, 450}, 470, {}}},
        {"853 x 533: the window is wider than the screen",
         {0, 0, 853, 533},
         {1, 51, 900, 450},
         {true, {1, 51, 900, 450}, 0, {382, 51, 470, 450}}},
        {"640 x 400: not even the height fits",
         {0, 0, 640, 400},
         {1, 20, 900, 450},
         {true, {1, 20, 900, 450}, 0, {169, 20, 470, 379}}},
        {"a second screen, 1100 x 540",
         {1920, 0, 1100, 540},
         {1930, 55, 900, 450},
         {true, {1930, 55, 900, 450}, 0, {2549, 55, 470, 450}}},
        {"a frame that starts off the area is moved in",
         {0, 0, 1500, 540},
         {0, 55, 900, 450},
         {false, {1, 55, 1370, 450}, 470, {}}},
        {"wide but too low: its own window right beside the frame",
         {0, 0, 2560, 420},
         {10, 20, 900, 450},
         {true, {10, 20, 900, 450}, 0, {912, 20, 470, 399}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PanelPlacement& expected = c.expected;
        const PanelPlacement placed = placeSidePanel(c.area, frame, c.window, panel);
        EXPECT_EQ(placed.ownWindow, expected.ownWindow);
        EXPECT_EQ(placed.window, expected.window);
        EXPECT_EQ(placed.panelWidth, expected.panelWidth);
        EXPECT_EQ(placed.panel, expected.panel);
        // Whatever holds the panel lies in the area with its frame.
        const ScreenRect holder = placed.ownWindow ? placed.panel : placed.window;
        EXPECT_GE(holder.x - frame.left, c.area.x);
        EXPECT_LE(holder.right() + frame.right, c.area.right());
        EXPECT_GE(holder.y - frame.top, c.area.y);
        EXPECT_LE(holder.bottom() + frame.bottom, c.area.bottom());
    }
}

}  // namespace
}  // namespace quorvane
