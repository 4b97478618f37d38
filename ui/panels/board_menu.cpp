/*
 * Adds board commands to a main window and decides when each can be used. attachBoard() creates
 * the link and the dock, places the dock and then has the menu filled from the completed parts.
 * Connecting goes through the dock, whose fields hold the port and speed, while disconnecting goes
 * straight to the link. The wizard finds its display through a callback at the moment it is
 * opened, so it follows the current selection.
 */
#include "board_menu.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "board_dock.h"
#include "board_link.h"
#include "document.h"
#include "wiring_wizard_dialog.h"

namespace {

QAction* addAction(QMenu* menu, const QString& text, const QString& name) {
    QAction* action = menu->addAction(text);
    action->setObjectName(name);
    return action;
}

}  // namespace

// A missing link or selection is handed to the dialog's own check as null or -1. The document is
// followed only after that check has returned no text, so the check must stay first.
bool openWiringWizard(const BoardMenuParts& parts) {
    const int display = parts.selectedDisplay ? parts.selectedDisplay() : -1;
    Document* document = parts.link ? parts.link->document() : nullptr;
    const QString problem = WiringWizardDialog::problem(document, display, parts.link);
    if (!problem.isEmpty()) {
        if (parts.showMessage) {
            parts.showMessage(problem);
        }
        return false;
    }
    const Document::Display* shown = document->display(display);
    // A display with a module description gets its layout, and its chain if there is one, from the
    // module; one without gets the layout from its plain description and no chain.
    const quorvane::ModuleDescription* module = shown->module ? &*shown->module : nullptr;
    const quorvane::ModuleLayout layout =
        module ? quorvane::ModuleLayout(*module) : quorvane::ModuleLayout(shown->desc);
    const auto chain = module && module->chain() ? std::optional(*module->chain()) : std::nullopt;
    auto* dialog =
        new WiringWizardDialog(document, display, parts.link, layout, chain, parts.window);
    // The dialog is shown without waiting, so true means opened and not finished. Nothing here
    // keeps the pointer, so the dialog deletes itself when closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    return true;
}

void fillBoardMenu(QMenu* menu, const BoardMenuParts& parts) {
    QAction* connectAction =
        addAction(menu, QObject::tr("&Connect"), QStringLiteral("boardConnectAction"));
    QAction* disconnectAction =
        addAction(menu, QObject::tr("&Disconnect"), QStringLiteral("boardDisconnectAction"));
    menu->addSeparator();
    QAction* wizard =
        addAction(menu, QObject::tr("&Wiring wizard"), QStringLiteral("wiringWizardAction"));
    if (parts.dock) {
        menu->addSeparator();
        QAction* toggle = parts.dock->toggleViewAction();
        toggle->setText(QObject::tr("Board &dock"));
        menu->addAction(toggle);
        // The dock is the context of the connection, which ends with it, so the slot needs no null
        // check. The dock is shown before connecting so that its status line is in view.
        QObject::connect(connectAction, &QAction::triggered, parts.dock,
                         [dock = QPointer(parts.dock)] {
                             dock->show();
                             dock->raise();
                             dock->connectBoard();
                         });
    }
    QObject::connect(disconnectAction, &QAction::triggered, menu, [link = QPointer(parts.link)] {
        if (link) {
            link->disconnectFromBoard();
        }
    });
    // The slot keeps a copy of the parts, because the reference passed in need not outlive this
    // call.
    QObject::connect(wizard, &QAction::triggered, menu, [parts] { openWiringWizard(parts); });
    // The menu shows what the link allows when it opens.
    QObject::connect(menu, &QMenu::aboutToShow, menu,
                     [connectAction, disconnectAction, wizard, link = QPointer(parts.link)] {
                         // The wizard needs a link that is open, whereas Disconnect needs only one
                         // that is not disconnected.
                         const bool open = link && link->isOpen();
                         const bool active =
                             link && link->state() != BoardLink::State::Disconnected;
                         connectAction->setEnabled(static_cast<bool>(link));
                         disconnectAction->setEnabled(active);
                         wizard->setEnabled(open);
                     });
}

BoardMenuParts attachBoard(QMainWindow* window, Document* document, BoardMenuParts parts,
                           QAction* before, QDockWidget* tabWith) {
    // The dock takes the link in its constructor and the menu copies the parts, so link, dock and
    // window must be filled in, in this order, before fillBoardMenu() runs.
    parts.link = new BoardLink(document, window);
    parts.dock = new BoardDock(parts.link, window);
    parts.window = window;
    if (tabWith) {
        window->addDockWidget(window->dockWidgetArea(tabWith), parts.dock);
        window->tabifyDockWidget(tabWith, parts.dock);
    } else {
        window->addDockWidget(Qt::BottomDockWidgetArea, parts.dock);
        // The dock's toggle in the menu, or Connect, brings it back.
        parts.dock->hide();
    }
    auto* menu = new QMenu(QObject::tr("&Board"), window->menuBar());
    menu->setObjectName(QStringLiteral("boardMenu"));
    window->menuBar()->insertMenu(before, menu);
    fillBoardMenu(menu, parts);
    return parts;
}
