/*
 * Assembles the module window and keeps it in step with the session's document. The constructor
 * builds actions, docks, tool bars and menus in that order, as each step uses what the earlier
 * ones made, and then attaches the session's first document. Whenever the session replaces its
 * document, the canvas and both panels are made anew, while actions, docks and menus stay and look
 * up the current document and canvas when used. Changes in the document or the selection come back
 * as signals that refresh the title, the enabled commands and the hint shown for an empty project.
 * Messages go through the panel host to the status bar.
 */
#include "module_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDockWidget>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "about_window.h"
#include "board_dock.h"
#include "board_link.h"
#include "document.h"
#include "module_canvas.h"
#include "module_code_panel.h"
#include "module_panel_host.h"
#include "module_set_panel.h"
#include "module_view.h"
#include "project_session.h"

namespace {

// The largest the window opens at, and the share of a smaller screen it takes.
constexpr QSize kPreferredSize(1180, 760);
// On a screen with 1280 x 800 available this gives 1152 x 720; on 1920 x 1080 the share is 1728 x
// 972, so the preferred size is the smaller and is used.
constexpr double kScreenShare = 0.9;
// An upper limit: fitToScreen gives the docks at most half the window, so a window 720 wide gets
// docks 360 wide.
constexpr int kDockWidth = 440;

// Returns a scroll area that owns the page but has no parent itself; the caller must hand it to a
// dock, whose setWidget takes it over.
QScrollArea* scrolling(QWidget* page) {
    // A dock on a small screen scrolls its page rather than pushing the window off the screen.
    auto* scroll = new QScrollArea;
    // Lets the page grow with the dock; without this it would keep its own size however wide the
    // dock is dragged.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(page);
    return scroll;
}

}  // namespace

// The first document is attached by hand, as the connection to documentReplaced is made only
// afterwards and serves later replacements.
ModuleWindow::ModuleWindow(const QString& recoveryFolder, QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("moduleWindow"));
    // An accepted close deletes the window, so it must be created with new and no pointer to it
    // may be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setAcceptDrops(true);
    session_ = new ProjectSession(recoveryFolder, this);
    // showStatus goes through this host and both panels are given it, so it has to exist before
    // the docks are built.
    host_ = new ModulePanelHost(
        statusBar(), [](int) { return nullptr; }, this);
    statusBar()->setObjectName(QStringLiteral("moduleStatus"));
    statusBar()->setAccessibleName(QStringLiteral("Status"));

    centre_ = new QWidget(this);
    centre_->setObjectName(QStringLiteral("moduleCentre"));
    auto* centreLayout = new QVBoxLayout(centre_);
    centreLayout->setContentsMargins(0, 0, 0, 0);
    emptyHint_ =
        new QLabel(QStringLiteral("No modules yet: add one with Module ▸ Add Module…"), centre_);
    emptyHint_->setObjectName(QStringLiteral("emptyHint"));
    emptyHint_->setAlignment(Qt::AlignCenter);
    emptyHint_->setWordWrap(true);
    emptyHint_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    centreLayout->addWidget(emptyHint_);
    setCentralWidget(centre_);

    // The order matters: the tool bars take actions made in buildActions, and the View menu takes
    // the toggle actions of the docks and tool bars. attachDocument comes last because it fills
    // the docks and, through showSelection, sets the state of the actions and the text field.
    buildActions();
    buildDocks();
    buildToolBar();
    buildMenus();
    attachDocument(session_->document());

    connect(session_, &ProjectSession::documentReplaced, this, &ModuleWindow::attachDocument);
    connect(session_, &ProjectSession::modifiedChanged, this, &ModuleWindow::showTitle);
    connect(session_, &ProjectSession::filePathChanged, this, &ModuleWindow::showTitle);
    connect(session_, &ProjectSession::recoveryProblem, this, [this](const QString& text) {
        showStatus(QStringLiteral("The recovery copy could not be written: %1").arg(text));
    });
    showTitle();
    fitToScreen();
}

// Nothing is deleted by hand: the session, the host, the actions and the widgets made with this
// window as parent go with it.
ModuleWindow::~ModuleWindow() = default;

// Asked of the session each time and not kept, so that commands reach the new document after a
// replacement.
Document* ModuleWindow::document() const {
    return session_->document();
}

// The slots are lambdas without parameters: the checked flag of triggered is dropped, and commands
// with optional arguments run with their defaults. They capture only the window and read canvas_
// and the document when triggered, so they stay valid when either is replaced, and may be made
// here before the canvas exists.
void ModuleWindow::buildActions() {
    auto action = [this](const QString& text, const QString& name, auto slot,
                         const QList<QKeySequence>& keys = {}) {
        auto* made = new QAction(text, this);
        made->setObjectName(name);
        made->setShortcuts(keys);
        connect(made, &QAction::triggered, this, slot);
        return made;
    };
    newAction_ = action(
        QStringLiteral("&New"), QStringLiteral("actionNew"), [this] { newProject(); },
        QKeySequence::keyBindings(QKeySequence::New));
    openAction_ = action(
        QStringLiteral("&Open…"), QStringLiteral("actionOpen"), [this] { openProject(); },
        QKeySequence::keyBindings(QKeySequence::Open));
    saveAction_ = action(
        QStringLiteral("&Save"), QStringLiteral("actionSave"), [this] { save(); },
        QKeySequence::keyBindings(QKeySequence::Save));
    saveAsAction_ = action(QStringLiteral("Save &As…"), QStringLiteral("actionSaveAs"),
                           [this] { saveAs(); }, {QKeySequence(QStringLiteral("Ctrl+Shift+S"))});
    revertAction_ =
        action(QStringLiteral("Re&vert"), QStringLiteral("actionRevert"), [this] { revert(); });
    // Goes through closeEvent like the window's own close button, so both ways of closing are
    // handled in one place.
    closeAction_ = action(
        QStringLiteral("&Close"), QStringLiteral("actionClose"), [this] { close(); },
        QKeySequence::keyBindings(QKeySequence::Close));
    undoAction_ = action(
        QStringLiteral("&Undo"), QStringLiteral("actionUndo"), [this] { document()->undo(); },
        QKeySequence::keyBindings(QKeySequence::Undo));
    redoAction_ = action(
        QStringLiteral("&Redo"), QStringLiteral("actionRedo"), [this] { document()->redo(); },
        {QKeySequence(QStringLiteral("Ctrl+Shift+Z")), QKeySequence(QStringLiteral("Ctrl+Y"))});
    copyAction_ = action(
        QStringLiteral("&Copy"), QStringLiteral("actionCopy"), [this] { copySelected(); },
        QKeySequence::keyBindings(QKeySequence::Copy));
    pasteAction_ = action(
        QStringLiteral("&Paste"), QStringLiteral("actionPaste"), [this] { pasteSelected(); },
        QKeySequence::keyBindings(QKeySequence::Paste));
    // Two keys for one command: on many keyboards plus is Shift and the equals key, and Ctrl+=
    // zooms in without Shift.
    zoomInAction_ = action(
        QStringLiteral("Zoom &In"), QStringLiteral("actionZoomIn"), [this] { canvas_->zoomIn(); },
        {QKeySequence(QStringLiteral("Ctrl++")), QKeySequence(QStringLiteral("Ctrl+="))});
    zoomOutAction_ =
        action(QStringLiteral("Zoom &Out"), QStringLiteral("actionZoomOut"),
               [this] { canvas_->zoomOut(); }, {QKeySequence(QStringLiteral("Ctrl+-"))});
    actualSizeAction_ =
        action(QStringLiteral("&Actual Size"), QStringLiteral("actionActualSize"),
               [this] { canvas_->resetZoom(); }, {QKeySequence(QStringLiteral("Ctrl+0"))});
    aboutAction_ = action(QStringLiteral("&About Quorvane"), QStringLiteral("actionAbout"),
                          [this] { showAbout(); });
    // Makes the Module menu's actions, which buildToolBar and buildMenus need later.
    buildModuleActions();
    // The window's commands work wherever the focus is in it; a text field's own Copy and Paste
    // come first, as the field takes its standard keys before the window's shortcuts.
    for (QAction* each : actions()) {
        each->setShortcutContext(Qt::WindowShortcut);
    }
}

// The docks last as long as the window; the panels in them do not, since attachDocument puts new
// ones in for each document. Place, size and tab order of the docks therefore survive opening
// another project.
void ModuleWindow::buildDocks() {
    codePanel_ = new ModuleCodePanel(document(), host_);
    codeDock_ = new QDockWidget(QStringLiteral("Code"), this);
    codeDock_->setObjectName(QStringLiteral("codeDock"));
    codeDock_->setWidget(scrolling(codePanel_));
    addDockWidget(Qt::RightDockWidgetArea, codeDock_);
    setPanel_ = new ModuleSetPanel(document(), host_);
    setDock_ = new QDockWidget(QStringLiteral("Sets"), this);
    setDock_->setObjectName(QStringLiteral("setDock"));
    setDock_->setWidget(scrolling(setPanel_));
    addDockWidget(Qt::RightDockWidgetArea, setDock_);
    // Side by side they would leave the canvas no room: the docks share the space as tabs.
    tabifyDockWidget(codeDock_, setDock_);
    // Brings the code tab to the front of the pair.
    codeDock_->raise();
}

// Runs after buildDocks and buildToolBar, whose widgets supply the toggle actions of the View
// menu. Those actions come from Qt and carry their own check marks, so the menu needs no code to
// follow a dock the user closes.
void ModuleWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(newAction_);
    file->addAction(openAction_);
    recentMenu_ = file->addMenu(QStringLiteral("Open &Recent"));
    recentMenu_->setObjectName(QStringLiteral("recentMenu"));
    // Refilled each time it is about to open, so the list is current even when another window has
    // changed it.
    connect(recentMenu_, &QMenu::aboutToShow, this, &ModuleWindow::showRecentMenu);
    file->addSeparator();
    file->addAction(saveAction_);
    file->addAction(saveAsAction_);
    file->addAction(revertAction_);
    file->addSeparator();
    file->addAction(closeAction_);

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->addAction(undoAction_);
    edit->addAction(redoAction_);
    edit->addSeparator();
    edit->addAction(copyAction_);
    edit->addAction(pasteAction_);

    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    view->addAction(zoomInAction_);
    view->addAction(zoomOutAction_);
    view->addAction(actualSizeAction_);
    view->addSeparator();
    view->addAction(toolBar_->toggleViewAction());
    view->addAction(moduleBar_->toggleViewAction());
    view->addAction(codeDock_->toggleViewAction());
    view->addAction(setDock_->toggleViewAction());

    QMenu* modules = menuBar()->addMenu(QStringLiteral("&Module"));
    modules->setObjectName(QStringLiteral("moduleMenu"));
    buildModuleMenu(modules);

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->addAction(aboutAction_);
    // The board shows the selected module; its menu comes before Help.
    BoardMenuParts parts;
    // These callbacks may run before there is a canvas: selectedDisplay then answers -1.
    parts.selectedDisplay = [this] { return selectedDisplay(); };
    parts.showMessage = [this](const QString& text) { showStatus(text); };
    // Until this assignment board_.link is null, which is why attachDocument and showSelection
    // test it before use.
    board_ = attachBoard(this, document(), parts, help->menuAction(), setDock_);
    // Raised again once the board's dock is in place, so that the window opens on the code.
    codeDock_->raise();
    view->addAction(board_.dock->toggleViewAction());
    // Run once now as well, so that the submenu has its state before it is first opened.
    showRecentMenu();
}

// The buttons share their QAction objects with the menus, so enabling or disabling a command
// changes both at once.
void ModuleWindow::buildToolBar() {
    toolBar_ = addToolBar(QStringLiteral("Tools"));
    toolBar_->setObjectName(QStringLiteral("moduleToolBar"));
    toolBar_->addAction(newAction_);
    toolBar_->addAction(openAction_);
    toolBar_->addAction(saveAction_);
    toolBar_->addSeparator();
    toolBar_->addAction(undoAction_);
    toolBar_->addAction(redoAction_);
    toolBar_->addSeparator();
    toolBar_->addAction(zoomOutAction_);
    toolBar_->addAction(zoomInAction_);
    moduleBar_ = addToolBar(QStringLiteral("Module"));
    moduleBar_->setObjectName(QStringLiteral("moduleBar"));
    moduleBar_->addAction(addModuleAction_);
    moduleBar_->addAction(removeModuleAction_);
    showText_ = new QLineEdit(moduleBar_);
    showText_->setObjectName(QStringLiteral("showText"));
    showText_->setAccessibleName(QStringLiteral("Show text"));
    showText_->setPlaceholderText(QStringLiteral("Show text"));
    showText_->setToolTip(QStringLiteral("A text for the selected module; Return shows it"));
    showText_->setClearButtonEnabled(true);
    showText_->setMaximumWidth(260);
    moduleBar_->addWidget(showText_);
    connect(showText_, &QLineEdit::returnPressed, this,
            [this] { showTextOnSelected(showText_->text()); });
    // The buttons are named after their commands.
    for (QAction* named : {addModuleAction_, removeModuleAction_}) {
        // widgetForAction gives null for an action without a widget on this bar. The accessible
        // name comes from iconText, which buildModuleActions sets to plain words without the
        // ampersand and dots.
        if (QWidget* button = moduleBar_->widgetForAction(named)) {
            button->setAccessibleName(named->iconText());
        }
    }
}

// Called once by the constructor and again for every replaced document. The docks, actions and
// text field must already exist.
void ModuleWindow::attachDocument(Document* document) {
    // Every view follows the document it was made for: a new document gets new views.
    delete canvas_;
    // Made before the connections to the document below. Qt calls slots in the order they were
    // connected, so those the canvas connects while it is being made run before shareActions asks
    // it for its views.
    canvas_ = new ModuleCanvas(document, centre_);
    canvas_->setObjectName(QStringLiteral("moduleCanvas"));
    centre_->layout()->addWidget(canvas_);
    connect(canvas_, &ModuleCanvas::selectedChanged, this, &ModuleWindow::showSelection);
    connect(canvas_, &ModuleCanvas::statusMessage, this, &ModuleWindow::showStatus);
    if (board_.link != nullptr) {
        board_.link->setDocument(document);
    }
    // deleteLater leaves the old panel alive until control is back in the event loop, so a signal
    // from that panel which led here can still finish.
    codePanel_->deleteLater();
    codePanel_ = new ModuleCodePanel(document, host_);
    codeDock_->setWidget(scrolling(codePanel_));
    setPanel_->deleteLater();
    setPanel_ = new ModuleSetPanel(document, host_);
    setDock_->setWidget(scrolling(setPanel_));
    connect(document, &Document::historyChanged, this, &ModuleWindow::showHistory);
    // The views' context menus begin with the window's undo and redo.
    auto shareActions = [this] {
        for (ModuleView* view : canvas_->views()) {
            view->setLeadingMenuActions({undoAction_, redoAction_});
        }
        // An empty project shows what to do instead of an empty canvas.
        const bool empty = this->document()->displayCount() == 0;
        emptyHint_->setVisible(empty);
        canvas_->setVisible(!empty);
        showSelection();
    };
    // Inserting or changing a display can bring views that lack the shared actions, and inserting,
    // removing or moving shifts indices, on which Move Up and Move Down depend. One handler
    // therefore does the whole refresh for all four signals.
    connect(document, &Document::displayInserted, this, shareActions);
    connect(document, &Document::displayRemoved, this, shareActions);
    connect(document, &Document::displayMoved, this, shareActions);
    connect(document, &Document::displayChanged, this, shareActions);
    // A new document need not emit anything, so hint, selection, history and title are brought up
    // to date here.
    shareActions();
    showHistory();
    showTitle();
}

void ModuleWindow::showTitle() {
    // Qt shows the [*] mark as an asterisk while the window is marked modified, and as nothing
    // otherwise; setWindowModified needs the mark in the title.
    setWindowTitle(session_->displayName() + QStringLiteral("[*] \u2014 Quorvane Modules"));
    setWindowModified(session_->isModified());
    // Reverting needs a file to go back to and changes to drop: an untitled project has no path,
    // and an unchanged one nothing to undo.
    revertAction_->setEnabled(!session_->filePath().isEmpty() && session_->isModified());
}

void ModuleWindow::showHistory() {
    undoAction_->setEnabled(document()->history().canUndo());
    redoAction_->setEnabled(document()->history().redoCount() > 0);
}

// Edit's Copy and Paste do what Ctrl+C and Ctrl+V do on the selected module itself.
void ModuleWindow::copySelected() {
    // A null view is taken to mean that nothing is selected and gives a message instead.
    if (ModuleView* view = canvas_->view(selectedDisplay())) {
        view->copyValues();
    } else {
        showStatus(QStringLiteral("Select the module to copy."));
    }
}

void ModuleWindow::pasteSelected() {
    if (ModuleView* view = canvas_->view(selectedDisplay())) {
        view->pasteFromClipboard();
    } else {
        showStatus(QStringLiteral("Select the module to paste into."));
    }
}

// Shown without blocking the window, and deleted when it is closed.
void ModuleWindow::showAbout() {
    auto* about = new wAbout(this);
    about->setAttribute(Qt::WA_DeleteOnClose);
    const QRect frame = frameGeometry();
    // Centres the about window on this one, its frame included: for a frame of 1000 x 700 at (100,
    // 100) the centre is (599, 449), and a 400 x 300 window goes to (399, 299).
    about->move(frame.center() - QPoint(about->width() / 2, about->height() / 2));
    about->show();
}

QString ModuleWindow::statusText() const {
    return statusBar()->currentMessage();
}

void ModuleWindow::showStatus(const QString& text) {
    host_->showStatus(text);
}

// Needs the tool bars and docks, as it measures the first and sizes the second. Without any screen
// only the preferred size is set.
void ModuleWindow::fitToScreen() {
    const QScreen* screen =
        this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        resize(kPreferredSize);
        return;
    }
    // The available area leaves out task bars and the like, so the window does not open beneath
    // them.
    const QRect area = screen->availableGeometry();
    const QSize size =
        kPreferredSize.boundedTo(QSize(static_cast<int>(area.width() * kScreenShare),
                                       static_cast<int>(area.height() * kScreenShare)));
    // The module's tool bar goes on a line of its own where both would not fit on one.
    if (toolBar_->sizeHint().width() + moduleBar_->sizeHint().width() > size.width()) {
        // The break goes before the module's bar, which moves that bar to the next line and leaves
        // the first where it is.
        insertToolBarBreak(moduleBar_);
    }
    resize(size);
    move(area.center() - QPoint(size.width() / 2, size.height() / 2));
    // The docks take what their forms need where the screen has room for the canvas too.
    resizeDocks({codeDock_}, {std::min(kDockWidth, size.width() / 2)}, Qt::Horizontal);
}
