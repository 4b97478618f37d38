// The side panel inside the window: at its full width its pages show their whole width, and a
// page taller than the window scrolls; a narrower panel scrolls them (on small screens, see the
// end-to-end suite).
#include <algorithm>

#include <QScrollArea>
#include <QScrollBar>

#include "code_panel.h"
#include "display_view.h"
#include "document.h"
#include "builtin_sets.h"
#include "pattern_set.h"
#include "set_panel.h"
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

// The pages cost the start-up nothing: each is built when it is first opened, or when a
// typed character needs the sets, and a page built late knows what the window did before.
TEST_F(SidePanelTest, EachPageIsBuiltWhenItIsFirstNeeded) {
    EXPECT_EQ(window->findChild<CodePanel*>(), nullptr);
    EXPECT_EQ(window->findChild<SetPanel*>(), nullptr);

    click("bCode");
    auto* code = window->findChild<CodePanel*>();
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(window->openSidePage(), code);
    EXPECT_TRUE(code->isVisible());
    EXPECT_EQ(window->findChild<SetPanel*>(), nullptr);
    click("bCode");
    EXPECT_EQ(window->findChild<CodePanel*>(), code) << "built once";

    // A character typed on a digit shows the set's entry with the page never opened.
    const quorvane::PatternSet digits = quorvane::builtinDigit1Set();
    ASSERT_TRUE(window->document()->setSet(Document::kDigit1, digits));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    window->displayView(quorvane::kDigit1)->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(window->displayView(quorvane::kDigit1), QStringLiteral("7"));
    EXPECT_EQ(window->document()->pattern(Document::kDigit1),
              digits.get(*digits.findCharacter("7"))->pattern.bits());
    EXPECT_EQ(window->openSidePage(), nullptr);

    // The focus moved before the page was built: it opens on that display's set.
    restart();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    window->displayView(quorvane::kMatrix)->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(window->findChild<SetPanel*>(), nullptr);
    click("bSets");
    auto* sets = window->findChild<SetPanel*>();
    ASSERT_NE(sets, nullptr);
    EXPECT_EQ(sets->shownDisplay(), quorvane::DisplayKind::Matrix);
}

// The page open at the last close opens again right after the first frame; a page the user
// opens before then stands.
TEST_F(SidePanelTest, TheStoredPageOpensRightAfterTheFirstFrame) {
    click("bCode");
    restart();
    EXPECT_EQ(window->paintCount(), 0U);
    EXPECT_EQ(window->openSidePage(), nullptr) << "not before the first frame";
    EXPECT_EQ(window->width(), 900);
    QTRY_VERIFY(window->openSidePage() != nullptr);
    EXPECT_GT(window->paintCount(), 0U);
    EXPECT_EQ(window->openSidePage()->objectName(), QStringLiteral("codePanel"));
    EXPECT_EQ(window->width(), 900 + Main::kSidePanelWidth);

    // Sets, opened before the first frame, stays open instead of the stored Code page.
    restart();
    click("bSets");
    const QWidget* opened = window->openSidePage();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->objectName(), QStringLiteral("SetPanel"));
    QTRY_VERIFY(window->paintCount() > 0);
    QTest::qWait(20);
    EXPECT_EQ(window->openSidePage(), opened);
}

// A stored set that cannot be read is said at the start, with no page built for it.
TEST_F(SidePanelTest, AnUnreadableStoredSetIsSaidAtTheStart) {
    restart(false);
    app->cfgDB->setStringValue(QStringLiteral("mtSet"), QStringLiteral("QVSET1|mt|3|80:a|"));
    openWindow();
    EXPECT_TRUE(status().contains(QStringLiteral("matrix set"))) << status().toStdString();
    EXPECT_EQ(window->findChild<SetPanel*>(), nullptr);
}

}  // namespace
