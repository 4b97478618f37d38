// The module window's Board menu and dock: the link shows the selected module of the window's
// document, whichever project is open, a pseudo-terminal standing in for the board.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenuBar>

#include "board_dock.h"
#include "board_link.h"
#include "document.h"
#include "module_description.h"
#include "module_fixture.h"
#include "module_window.h"
#include "named_combo_box.h"
#include "pty_pair.h"
#include "tpm2_frame.h"

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

class ModuleWindowBoardTest : public ModuleTest {};

TEST_F(ModuleWindowBoardTest, TheBoardShowsTheSelectedModuleOfTheOpenProject) {
    auto* window = new ModuleWindow(ModuleWindow::recoveryFolder());
    window->setUnsavedQuestion([](const QString&) { return ModuleWindow::Unsaved::Discard; });
    window->show();
    QStringList menus;
    for (QAction* action : window->menuBar()->actions()) {
        menus << action->text().remove('&');
    }
    ASSERT_GE(menus.size(), 2);
    EXPECT_EQ(menus.mid(menus.size() - 2), (QStringList{"Board", "Help"}));
    BoardLink* link = window->boardLink();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->document(), window->document());

    Document* document = window->document();
    const auto clock =
        *quorvane::ModuleDescription::segmentDigits("clock", quorvane::SegmentSet::Seven, 4).module;
    const auto strip = *quorvane::ModuleDescription::dotMatrix("strip", 8, 2).module;
    const int first = *document->addModule(clock).index;
    const int second = *document->addModule(strip).index;
    window->selectDisplay(second);
    EXPECT_EQ(link->displayId(), "strip");
    window->selectDisplay(first);
    EXPECT_EQ(link->displayId(), "clock");

    // Connected through the dock, the selected module goes to the board.
    PtyPair pty;
    ASSERT_TRUE(pty.ready());
    window->boardDock()->portField()->setCurrentText(QString::fromStdString(pty.path()));
    window->findChild<QAction*>("boardConnectAction")->trigger();
    ASSERT_TRUE(link->isOpen()) << link->status().toStdString();
    EXPECT_EQ(pty.read(14, 2s),
              (Bytes{0xC9, 0xAA, 0, 0, 0x36, 0xC9, 0xDA, 0, 4, 0, 0, 0, 0, 0x36}));
    document->showText(first, "1234");
    EXPECT_EQ(pty.read(9, 1s), (Bytes{0xC9, 0xDA, 0, 4, 0x06, 0x5B, 0x4F, 0x66, 0x36}));

    // A new project: the link follows the new document, with nothing selected.
    ASSERT_TRUE(window->newProject());
    EXPECT_EQ(link->document(), window->document());
    EXPECT_EQ(link->displayId(), "");
    EXPECT_TRUE(link->isOpen());
    delete window;
}

}  // namespace
