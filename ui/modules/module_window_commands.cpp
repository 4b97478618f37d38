// The module window's Module menu: add, remove, rename and move modules, and a text shown on
// the selected one; and the canvas's selection and zoom as the other menus use them.
#include <QAction>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include "add_module_dialog.h"
#include "board_link.h"
#include "document.h"
#include "module_canvas.h"
#include "module_code_panel.h"
#include "module_set_panel.h"
#include "module_window.h"

namespace {

// The name in curly quotes for status messages; a null display gives an empty pair of quotes.
QString quotedName(const Document::Display* shown) {
    return QStringLiteral("\u201C%1\u201D").arg(shown != nullptr ? shown->id : QString());
}

}  // namespace

// Called from buildActions, so the actions exist before the tool bar and the menu add them.
// Besides its menu text each has a spoken form without ampersand or dots, used for the tool tip
// and as the tool bar button's accessible name.
void ModuleWindow::buildModuleActions() {
    auto action = [this](const QString& text, const QString& name, const QString& spoken, auto slot,
                         const QList<QKeySequence>& keys = {}) {
        auto* made = new QAction(text, this);
        made->setObjectName(name);
        made->setShortcuts(keys);
        made->setShortcutContext(Qt::WindowShortcut);
        // The tool bar's button is named after the command, not its menu text with the dots.
        made->setIconText(spoken);
        made->setToolTip(spoken);
        connect(made, &QAction::triggered, this, slot);
        return made;
    };
    addModuleAction_ = action(QStringLiteral("&Add Module…"), QStringLiteral("actionAddModule"),
                              QStringLiteral("Add module"), [this] { addModule(); },
                              {QKeySequence(QStringLiteral("Ctrl+Shift+A"))});
    removeModuleAction_ =
        action(QStringLiteral("&Remove Module"), QStringLiteral("actionRemoveModule"),
               QStringLiteral("Remove module"), [this] { removeModule(); },
               {QKeySequence(QStringLiteral("Ctrl+Shift+Delete"))});
    renameAction_ = action(QStringLiteral("Re&name…"), QStringLiteral("actionRenameModule"),
                           QStringLiteral("Rename module"), [this] { renameModule(); },
                           {QKeySequence(Qt::Key_F2)});
    moveUpAction_ = action(QStringLiteral("Move &Up"), QStringLiteral("actionMoveUp"),
                           QStringLiteral("Move module up"), [this] { moveModule(-1); },
                           {QKeySequence(QStringLiteral("Ctrl+Shift+Up"))});
    moveDownAction_ = action(QStringLiteral("Move &Down"), QStringLiteral("actionMoveDown"),
                             QStringLiteral("Move module down"), [this] { moveModule(1); },
                             {QKeySequence(QStringLiteral("Ctrl+Shift+Down"))});
    showTextAction_ = action(QStringLiteral("Show &Text…"), QStringLiteral("actionShowText"),
                             QStringLiteral("Show text on the module"),
                             [this] {
                                 // The command shows nothing itself: it puts the focus in the tool
                                 // bar's field with the old text selected, so that typing replaces
                                 // it, and Return there runs showTextOnSelected.
                                 showText_->setFocus(Qt::ShortcutFocusReason);
                                 showText_->selectAll();
                             },
                             {QKeySequence(QStringLiteral("Ctrl+T"))});
}

void ModuleWindow::buildModuleMenu(QMenu* menu) {
    menu->addAction(addModuleAction_);
    menu->addAction(removeModuleAction_);
    menu->addAction(renameAction_);
    menu->addSeparator();
    menu->addAction(moveUpAction_);
    menu->addAction(moveDownAction_);
    menu->addSeparator();
    menu->addAction(showTextAction_);
}

void ModuleWindow::setFormRunner(FormRunner runner) {
    formRunner_ = std::move(runner);
}

// Brings every part that depends on the selection into line: commands, text field, both panels and
// the board link. It must run after the selection changes and also after displays are inserted,
// removed or moved, when the same index can mean another display.
void ModuleWindow::showSelection() {
    const int display = selectedDisplay();
    const bool any = display >= 0;
    // Renaming is for modules only, while the other commands accept a display of any kind.
    const bool module = any && document()->display(display)->module.has_value();
    removeModuleAction_->setEnabled(any);
    renameAction_->setEnabled(module);
    moveUpAction_->setEnabled(any && display > 0);
    // With three displays and the last selected, 2 + 1 < 3 is false and Move Down is off; Move Up
    // is off at index 0.
    moveDownAction_->setEnabled(any && display + 1 < document()->displayCount());
    showTextAction_->setEnabled(any);
    showText_->setEnabled(any);
    copyAction_->setEnabled(any);
    pasteAction_->setEnabled(any);
    codePanel_->setSelectedDisplay(display);
    setPanel_->setSelectedDisplay(display);
    if (board_.link != nullptr) {
        // The link gets the id and not the index, which shifts when displays before it move; an
        // empty string stands for no selection.
        board_.link->setDisplay(any ? document()->display(display)->id : QString());
    }
}

int ModuleWindow::selectedDisplay() const {
    // There is no canvas until the constructor attaches the first document, yet the board's
    // callbacks may already ask.
    return canvas_ != nullptr ? canvas_->selectedDisplay() : -1;
}

void ModuleWindow::selectDisplay(int display) {
    if (canvas_ != nullptr) {
        canvas_->selectDisplay(display);
    }
    // Called directly and not left to the canvas's signal: after a removal the index can stay the
    // same while another display has taken its place.
    showSelection();
}

// The ids of all displays, those that are no modules included, for the add form.
std::vector<std::string> ModuleWindow::moduleNames() const {
    std::vector<std::string> names;
    for (int k = 0; k < document()->displayCount(); ++k) {
        names.push_back(document()->display(k)->id.toStdString());
    }
    return names;
}

bool ModuleWindow::addModule() {
    AddModuleDialog dialog(moduleNames(), this);
    // A form runner takes the place of the dialog's own event loop; its true counts as accepting
    // the form.
    if (formRunner_ ? !formRunner_(dialog) : dialog.exec() != QDialog::Accepted) {
        return false;
    }
    const std::optional<quorvane::ModuleDescription> module = dialog.module();
    if (!module) {
        return false;
    }
    // After the selected module, or at the end.
    const int selected = selectedDisplay();
    // With display 1 selected the new module goes in at 2; without a selection -1 asks for the
    // end.
    const Document::Added added = document()->addModule(*module, selected >= 0 ? selected + 1 : -1);
    if (!added.index) {
        showStatus(added.error);
        return false;
    }
    selectDisplay(*added.index);
    // Both values go in with one arg call, so a percent sign in the name is not taken for a place
    // marker.
    showStatus(QStringLiteral("Added %1, %2.")
                   .arg(quotedName(document()->display(*added.index)),
                        QString::fromStdString(module->description())));
    return true;
}

bool ModuleWindow::removeModule() {
    const int display = selectedDisplay();
    if (display < 0) {
        return false;
    }
    // Taken before the removal, since the display cannot be asked for its name afterwards.
    const QString name = quotedName(document()->display(display));
    if (!document()->removeDisplay(display)) {
        return false;
    }
    // Selects the display that moved into the gap, or the new last one: removing index 2 of three
    // gives min(2, 1) = 1. Removing the only one gives min(0, -1) = -1, no selection.
    selectDisplay(std::min(display, document()->displayCount() - 1));
    showStatus(QStringLiteral("Removed %1; Undo brings it back.").arg(name));
    return true;
}

bool ModuleWindow::renameModule(const QString& given) {
    const int display = selectedDisplay();
    if (display < 0 || !document()->display(display)->module) {
        return false;
    }
    const QString current = document()->display(display)->id;
    QString name = given;
    // Null and empty differ here: only null opens the input dialog, while an empty name goes on to
    // the name check.
    if (name.isNull()) {
        bool ok = false;
        name =
            QInputDialog::getText(this, QStringLiteral("Rename module"),
                                  QStringLiteral("Module name"), QLineEdit::Normal, current, &ok);
        if (!ok) {
            return false;
        }
    }
    name = name.trimmed();
    // An unchanged name counts as success, but nothing is sent to the document and no message is
    // shown.
    if (name == current) {
        return true;
    }
    if (const QString problem = document()->nameProblem(name.toStdString(), display);
        !problem.isEmpty()) {
        showStatus(QStringLiteral("Not renamed: %1").arg(problem));
        return false;
    }
    // The name is checked first so that the user can be told the reason; this call reports only
    // success or failure.
    if (!document()->renameModule(display, name.toStdString())) {
        return false;
    }
    showStatus(QStringLiteral("Renamed \u201C%1\u201D to \u201C%2\u201D.").arg(current, name));
    return true;
}

bool ModuleWindow::moveModule(int step) {
    const int display = selectedDisplay();
    const int to = display + step;
    // Without a selection, -1 + 1 would give the valid index 0, so the selection is tested as well
    // as the target. The move comes last in the condition because it alone changes the document.
    if (display < 0 || !document()->hasDisplay(to) || !document()->moveDisplay(display, to)) {
        return false;
    }
    // The selection follows the module to its new place, so repeated steps keep moving the same
    // one.
    selectDisplay(to);
    return true;
}

bool ModuleWindow::showTextOnSelected(const QString& text) {
    const int display = selectedDisplay();
    if (display < 0) {
        showStatus(QStringLiteral("Select the module to show the text on."));
        return false;
    }
    const QString name = quotedName(document()->display(display));
    const Document::TextShown shown = document()->showText(display, text.toStdString());
    if (!shown.shown) {
        return false;
    }
    // One frame means the text stands still; more than one means it scrolls through that many
    // frames.
    QString message = shown.frames > 1
                          ? QStringLiteral("The text scrolls across %1 in %2 frames of its set.")
                                .arg(name)
                                .arg(shown.frames)
                          : QStringLiteral("Showing the text on %1.").arg(name);
    // A text can be shown and still have a problem to report, which is added after the main
    // sentence.
    if (!shown.problem.isEmpty()) {
        message += QLatin1Char(' ') + shown.problem;
    }
    showStatus(message);
    return true;
}
