// The side panel inside the window: at its full width its pages show whole, without scroll
// bars; a narrower panel scrolls them (on small screens, see the end-to-end suite).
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
        EXPECT_FALSE(scroller->verticalScrollBar()->isVisible());
        EXPECT_EQ(page->width(), page->minimumWidth()) << "the page is as wide as it may be";
        EXPECT_EQ(page->geometry().bottom(), scroller->viewport()->height() - 1);
    }
    click("bSets");
    EXPECT_EQ(window->openSidePage(), nullptr);
    EXPECT_EQ(window->width(), 900);
}

}  // namespace
