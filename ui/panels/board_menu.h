#pragma once

#include <QPointer>

#include <functional>

class BoardDock;
class QAction;
class QDockWidget;
class BoardLink;
class Document;
class QMainWindow;
class QMenu;
class QWidget;

// What the Board menu works with: the window's link (which follows the window's document) and
// board dock, and how to find the module the link shows and the wizard probes.
struct BoardMenuParts {
    BoardLink* link = nullptr;
    BoardDock* dock = nullptr;
    // The document's display of the selected module, -1 for none.
    std::function<int()> selectedDisplay;
    // The wizard's parent window, and where its problems are said (the status bar).
    QWidget* window = nullptr;
    std::function<void(const QString&)> showMessage;
};

// Fills `menu` with Connect, Disconnect, Wiring wizard and the dock's own toggle, each enabled
// as the link allows.
void fillBoardMenu(QMenu* menu, const BoardMenuParts& parts);

// Opens the wiring wizard on the selected module (not modal: the module window stays usable);
// false, and the problem said, when it cannot run.
bool openWiringWizard(const BoardMenuParts& parts);

// Gives a main window a board link on `document`, its dock (a tab beside `tabWith`, which the
// window raises again if it wants another tab in front; or at the bottom, hidden until wanted) and
// a Board menu in its menu bar before `before` (at the end when null). `parts` says how to find the
// selected module and the rest; its link and dock are filled in.
BoardMenuParts attachBoard(QMainWindow* window, Document* document, BoardMenuParts parts,
                           QAction* before = nullptr, QDockWidget* tabWith = nullptr);
