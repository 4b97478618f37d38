// The side panel inside the window: at its full width its pages show their whole width, and a
// page taller than the window scrolls; a narrower panel scrolls them (on small screens, see the
// end-to-end suite).
#include <algorithm>

#include <QScrollArea>
#include <QScrollBar>

#include "window_fixture.h"

namespace {

using SidePanelTest = WindowTest;

TEST_F(SidePanelTest, AFullPanelShowsItsPagesWhole) {
    for (const char* opener : {"bCode", "bSets"}) {
        SCOPED_TRACE(opener);
        click(opener);
        QApplication::processEvents();
        QWidget* page = window->openSidePage();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(window->width(), 900 + Main::kSidePanelWidth);
        auto* scroller = window->findChild<QScrollArea*>(page->objectName() + "Scroller");
        ASSERT_NE(scroller, nullptr);
        EXPECT_FALSE(scroller->horizontalScrollBar()->isVisible());
        EXPECT_EQ(page->width(), scroller->viewport()->width()) << "the page fills the panel";
        // A page taller than the window's height scrolls up and down, never squeezed below its
        // rows' height; one that fits fills the panel without a scroll bar.
        const int rows = page->minimumSizeHint().height();
        const int room = scroller->viewport()->height();
        EXPECT_EQ(scroller->verticalScrollBar()->isVisible(), rows > room);
        EXPECT_EQ(page->height(), std::max(rows, room));
    }
    click("bSets");
    EXPECT_EQ(window->openSidePage(), nullptr);
    EXPECT_EQ(window->width(), 900);
}

}  // namespace
