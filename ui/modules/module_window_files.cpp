// The module window's File menu: new, open (also by a drop or from the command line), recent
// files, save, save as, revert, the question before unsaved work goes, and recovered work.
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>

#include "app.h"
#include "document.h"
#include "module_window.h"
#include "preferences.h"
#include "project_session.h"
#include "recent_files.h"
#include "termination_signals.h"

namespace {

// recentFiles() reads and storeRecent() writes under this one key, so changing it leaves lists
// that are already stored out of reach.
const QString kRecentKey = QStringLiteral("moduleRecentFiles");
const QString kSuffix = QStringLiteral(".quorvane");
const QString kFilter = QStringLiteral("Quorvane projects (*.quorvane);;All files (*)");

// Without a preferences store (a test, a store that failed) the list lives for the run.
QStringList& unstoredRecent() {
    static QStringList list;
    return list;
}

// The functions of recent_files.h take UTF-8 std::string paths, which is what toStdString() gives.
// fromList() turns them back, and both keep the order of the paths.
std::vector<std::string> toList(const QStringList& paths) {
    std::vector<std::string> list;
    for (const QString& path : paths) {
        list.push_back(path.toStdString());
    }
    return list;
}

QStringList fromList(const std::vector<std::string>& list) {
    QStringList paths;
    for (const std::string& path : list) {
        paths << QString::fromStdString(path);
    }
    return paths;
}

// A deleted window leaves a null QPointer, and each call drops those before it hands out the list.
// Callers can therefore follow the entries without a null check, as long as no window is deleted
// in between. New windows are appended, so the last entry is the newest.
QList<QPointer<ModuleWindow>>& windows() {
    static QList<QPointer<ModuleWindow>> list;
    list.removeAll(nullptr);
    return list;
}

// The first local file wins: a drop holding a web link, a.quorvane and b.quorvane gives the path
// of a.quorvane. Null data, no URLs or only remote ones give an empty string, which both drag
// handlers take as nothing to open.
QString localFileOf(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls()) {
        return {};
    }
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) {
            return url.toLocalFile();
        }
    }
    return {};
}

ModuleWindow::Unsaved askWithMessageBox(QWidget* parent, const QString& question) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Unsaved changes"), question,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    box.setInformativeText(QStringLiteral("Your changes will be lost if you don't save them."));
    box.button(QMessageBox::Discard)->setText(QStringLiteral("Don't Save"));
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
        case QMessageBox::Save:
            return ModuleWindow::Unsaved::Save;
        case QMessageBox::Discard:
            return ModuleWindow::Unsaved::Discard;
        // Escape or closing the box lands here too, so a question left unanswered counts as Cancel
        // and the work stays.
        default:
            return ModuleWindow::Unsaved::Cancel;
    }
}

ModuleWindow::LeftWork askAboutLeftWork(const QString& question) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Recover unsaved work"), question,
                    QMessageBox::NoButton);
    QPushButton* recover = box.addButton(QStringLiteral("Recover"), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(QStringLiteral("Discard"), QMessageBox::DestructiveRole);
    QPushButton* later = box.addButton(QStringLiteral("Not Now"), QMessageBox::RejectRole);
    box.setDefaultButton(recover);
    box.setEscapeButton(later);
    box.exec();
    // The buttons are custom ones, so the choice is read from the button clicked and not from the
    // result of exec(). Whatever is neither Recover nor Discard becomes Later.
    if (box.clickedButton() == recover) {
        return ModuleWindow::LeftWork::Recover;
    }
    return box.clickedButton() == discard ? ModuleWindow::LeftWork::Discard
                                          : ModuleWindow::LeftWork::Later;
}

}  // namespace

// The folder sits beside the preferences file and takes its name without the last extension:
// /home/u/tool.conf gives /home/u/tool.recovery, and a.b.conf gives a.b.recovery. Without a store,
// or with one that has no file, the result is empty and offerRecovery() has nothing to look
// through.
QString ModuleWindow::recoveryFolder() {
    const classPreferences* store = App::preferences();
    if (store == nullptr || store->filePath().isEmpty()) {
        return {};
    }
    const QFileInfo file(store->filePath());
    return file.dir().filePath(file.completeBaseName() + QStringLiteral(".recovery"));
}

// Brings the newest window to the front and creates one only when none is left, so repeated calls
// do not pile up windows.
ModuleWindow* ModuleWindow::showWindow() {
    QList<QPointer<ModuleWindow>>& open = windows();
    ModuleWindow* window = open.isEmpty() ? nullptr : open.last().data();
    if (window == nullptr) {
        window = new ModuleWindow(recoveryFolder());
        open << window;
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

// Reuses a window only if nothing in it could be lost or replaced: no file, no changes and no
// displays. The loop does not stop at the first match, so the newest such window is taken. The
// window is returned even when the project fails to open; openProject() has then reported the
// problem in it.
ModuleWindow* ModuleWindow::openInWindow(const QString& path) {
    ModuleWindow* window = nullptr;
    for (const QPointer<ModuleWindow>& each : windows()) {
        if (each->session()->filePath().isEmpty() && !each->session()->isModified() &&
            each->document()->displayCount() == 0) {
            window = each;
        }
    }
    if (window == nullptr) {
        window = new ModuleWindow(recoveryFolder());
        windows() << window;
    }
    window->show();
    window->raise();
    window->activateWindow();
    window->openProject(path);
    return window;
}

// Goes through the copies one by one, before any window is needed, and gives each recovered
// project a window of its own. The result counts the copies that were really recovered, so of
// three copies with one discarded, one put off and one recovered it returns 1.
int ModuleWindow::offerRecovery(const RecoveryQuestion& ask) {
    const QString folder = recoveryFolder();
    if (folder.isEmpty()) {
        return 0;
    }
    int recovered = 0;
    for (const RecoveryCopy::LeftBehind& copy : RecoveryCopy::leftBehind(folder)) {
        const QString name =
            copy.originalPath.isEmpty()
                ? QStringLiteral("an untitled project")
                : QStringLiteral("\u201C%1\u201D").arg(QFileInfo(copy.originalPath).fileName());
        // Both values go into a single arg() call, which replaces the markers in one pass. With
        // two chained calls, a file name that contains %2 would have the date put into it.
        const QString question =
            QStringLiteral(
                "Quorvane was closed without saving the changes to %1 (kept %2). "
                "Recover them?")
                .arg(name, QLocale().toString(copy.written, QLocale::ShortFormat));
        const LeftWork answer = ask ? ask(question) : askAboutLeftWork(question);
        // A question closed unanswered, or by a logout, keeps the work for the next start.
        if (answer == LeftWork::Later || terminationRequested()) {
            continue;
        }
        if (answer == LeftWork::Discard) {
            RecoveryCopy::discard(copy);
            continue;
        }
        auto* window = new ModuleWindow(folder);
        windows() << window;
        window->show();
        if (window->recover(copy)) {
            ++recovered;
        }
    }
    return recovered;
}

// An empty function brings the message box back, since maySetWorkAside() tests it before each use.
// The file question and the problem sink work the same way.
void ModuleWindow::setUnsavedQuestion(UnsavedQuestion question) {
    askUnsaved_ = std::move(question);
}

void ModuleWindow::setFileQuestion(FileQuestion question) {
    askFile_ = std::move(question);
}

void ModuleWindow::setProblemSink(Problem problem) {
    problem_ = std::move(problem);
}

// The status line gets the text in either case; a sink replaces only the message box, so with one
// set nothing here waits for the user.
void ModuleWindow::problem(const QString& text) {
    showStatus(text);
    if (problem_) {
        problem_(text);
    } else {
        QMessageBox::warning(this, QStringLiteral("Quorvane"), text);
    }
}

// An empty result means that the user cancelled, and both callers then stop without touching the
// session.
QString ModuleWindow::askFile(FileUse use, const QString& suggestion) {
    if (askFile_) {
        return askFile_(use, suggestion);
    }
    return use == FileUse::Open ? QFileDialog::getOpenFileName(this, QStringLiteral("Open project"),
                                                               suggestion, kFilter)
                                : QFileDialog::getSaveFileName(this, QStringLiteral("Save project"),
                                                               suggestion, kFilter);
}

// The gate before the project in the window is replaced or the window closes: true means the
// caller may go on, false that everything must stay as it is. Unmodified work passes without a
// question.
bool ModuleWindow::maySetWorkAside() {
    if (!session_->isModified()) {
        return true;
    }
    const QString question =
        QStringLiteral("Save the changes to \u201C%1\u201D?").arg(session_->displayName());
    const Unsaved answer = askUnsaved_ ? askUnsaved_(question) : askWithMessageBox(this, question);
    switch (answer) {
        case Unsaved::Save:
            // The result of the save is the answer, so a failed save, or a file dialog cancelled
            // for an untitled project, stops the caller just as Cancel does.
            return save();
        case Unsaved::Discard:
            session_->discardChanges();
            return true;
        case Unsaved::Cancel:
            break;
    }
    return false;
}

bool ModuleWindow::newProject() {
    if (!maySetWorkAside()) {
        return false;
    }
    session_->newProject();
    showStatus(QStringLiteral("A new project."));
    return true;
}

// An empty path means that the user is asked for one, starting in the folder of the open project
// or, for an untitled one, in Documents. The question about unsaved work comes only after a file
// is chosen, so cancelling the file dialog leaves the changes alone.
bool ModuleWindow::openProject(const QString& given) {
    QString path = given;
    if (path.isEmpty()) {
        const QString from =
            session_->filePath().isEmpty()
                ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                : QFileInfo(session_->filePath()).absolutePath();
        path = askFile(FileUse::Open, from);
        if (path.isEmpty()) {
            return false;
        }
    }
    // The session's path is compared as text, so a relative path must be made absolute first.
    // Symbolic links are not resolved: the same file reached through a link counts as another file
    // and is opened.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // Opening the file that is open already is a revert only when the user asks for one.
    if (absolute == session_->filePath() && !session_->isModified()) {
        showStatus(QStringLiteral("%1 is open already.").arg(session_->displayName()));
        return true;
    }
    if (!maySetWorkAside()) {
        return false;
    }
    const ProjectSession::Opened opened = session_->open(absolute);
    if (!opened) {
        problem(QStringLiteral("The project could not be opened.\n%1").arg(opened.error));
        // A recent file that is gone leaves the list.
        if (!QFileInfo::exists(absolute)) {
            storeRecent(quorvane::withoutFile(toList(recentFiles()), absolute.toStdString()));
        }
        return false;
    }
    // Reached only after a successful open, so a file that could not be read does not enter the
    // recent list.
    rememberRecent(absolute);
    showStatus(opened.warnings.isEmpty()
                   ? QStringLiteral("Opened %1.").arg(session_->displayName())
                   : QStringLiteral("Opened %1; %2")
                         .arg(session_->displayName(), opened.warnings.join(QStringLiteral("; "))));
    return true;
}

// An untitled project has no file to write to, so the first save becomes a save as and can be
// cancelled there.
bool ModuleWindow::save() {
    if (session_->filePath().isEmpty()) {
        return saveAs();
    }
    return saved(session_->save());
}

// A path passed in is used as it stands; the suggestion, the question and the added extension are
// for the interactive case only.
bool ModuleWindow::saveAs(const QString& given) {
    QString path = given;
    if (path.isEmpty()) {
        const QString suggestion =
            session_->filePath().isEmpty()
                ? QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                      .filePath(QStringLiteral("Untitled") + kSuffix)
                : session_->filePath();
        path = askFile(FileUse::Save, suggestion);
        if (path.isEmpty()) {
            return false;
        }
        // A name typed without the extension gets it, so that the file manager knows it.
        if (QFileInfo(path).suffix().isEmpty()) {
            path += kSuffix;
        }
    }
    return saved(session_->saveAs(path));
}

// The common end of save() and saveAs(): an empty text means success. The path is read from the
// session after the write, so that a save as puts the new file in the recent list.
bool ModuleWindow::saved(const QString& problemText) {
    if (!problemText.isEmpty()) {
        problem(QStringLiteral("The project could not be saved.\n%1").arg(problemText));
        return false;
    }
    rememberRecent(session_->filePath());
    showStatus(QStringLiteral("Saved %1.").arg(session_->displayName()));
    return true;
}

// Does nothing, and says nothing, for an untitled or unchanged project. It drops the changes
// without a question, so a caller that wants the user to confirm must ask first.
bool ModuleWindow::revert() {
    if (session_->filePath().isEmpty() || !session_->isModified()) {
        return false;
    }
    const ProjectSession::Opened opened = session_->revert();
    if (!opened) {
        problem(QStringLiteral("The project could not be read again.\n%1").arg(opened.error));
        return false;
    }
    showStatus(QStringLiteral("Reverted to the saved %1.").arg(session_->displayName()));
    return true;
}

bool ModuleWindow::recover(const RecoveryCopy::LeftBehind& copy) {
    const ProjectSession::Opened opened = session_->recover(copy);
    if (!opened) {
        problem(QStringLiteral("The unsaved work could not be recovered.\n%1").arg(opened.error));
        return false;
    }
    showStatus(QStringLiteral("Recovered the unsaved changes to %1; save them to keep them.")
                   .arg(session_->displayName()));
    return true;
}

// The list is read anew at each call and not cached in the window, so a file remembered by one
// window is seen by the next call in another.
QStringList ModuleWindow::recentFiles() const {
    if (classPreferences* store = App::preferences()) {
        return fromList(quorvane::recentFilesFromText(
            store->getStringValue(kRecentKey, QString()).toStdString()));
    }
    return unstoredRecent();
}

void ModuleWindow::rememberRecent(const QString& path) {
    storeRecent(quorvane::withRecentFile(toList(recentFiles()), path.toStdString()));
}

// Every change of the list comes through here, which keeps the menu in step with what was stored.
// The menu is refilled last because it reads the list back through recentFiles().
void ModuleWindow::storeRecent(const std::vector<std::string>& list) {
    if (classPreferences* store = App::preferences()) {
        store->setStringValue(kRecentKey, QString::fromStdString(quorvane::recentFilesText(list)));
    } else {
        unstoredRecent() = fromList(list);
    }
    showRecentMenu();
}

// The entries show the bare file name, while the action's data and the slot hold the full path, so
// two files of the same name in different folders still open correctly.
void ModuleWindow::showRecentMenu() {
    recentMenu_->clear();
    const QStringList recent = recentFiles();
    for (const QString& path : recent) {
        QAction* entry = recentMenu_->addAction(QFileInfo(path).fileName());
        entry->setToolTip(path);
        entry->setData(path);
        connect(entry, &QAction::triggered, this, [this, path] { openProject(path); });
    }
    recentMenu_->setEnabled(!recent.isEmpty());
}

void ModuleWindow::closeEvent(QCloseEvent* event) {
    // A logout or a termination request closes at once: the recovery copy keeps the work for
    // the next start.
    if (terminationRequested()) {
        session_->leaveWorkBehind();
        event->accept();
        return;
    }
    if (!maySetWorkAside()) {
        event->ignore();
        return;
    }
    // By now the work is saved, given up or was never changed. After a Discard answer this is the
    // second call, as maySetWorkAside() has made the first.
    session_->discardChanges();
    event->accept();
}

void ModuleWindow::dragEnterEvent(QDragEnterEvent* event) {
    // Qt delivers a drop only where the drag was accepted, so dropEvent() depends on this check
    // and uses the same test.
    if (!localFileOf(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void ModuleWindow::dropEvent(QDropEvent* event) {
    const QString path = localFileOf(event->mimeData());
    if (path.isEmpty()) {
        return;
    }
    event->acceptProposedAction();
    // The drop's own event loop must end before a question can be asked.
    QMetaObject::invokeMethod(
        this, [this, path] { openProject(path); }, Qt::QueuedConnection);
}
