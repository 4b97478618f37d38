#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "board_menu.h"
#include "recovery_copy.h"

class AddModuleDialog;
class Document;
class ModuleCanvas;
class ModuleCodePanel;
class ModulePanelHost;
class ModuleSetPanel;
class ProjectSession;
class QAction;
class QDockWidget;
class QLabel;
class QLineEdit;
class QMenu;
class QToolBar;

// The module window: a project of modules on a canvas in the centre, the code of its modules
// and their sets as docks watching the same document, a menu bar, a tool bar and a status
// bar. Its File menu opens and saves project files; unsaved work is kept in a recovery copy
// and asked about before it would be lost.
class ModuleWindow : public QMainWindow {
    Q_OBJECT

  public:
    // What to do with unsaved work before it would be lost.
    enum class Unsaved { Save, Discard, Cancel };
    using UnsavedQuestion = std::function<Unsaved(const QString& question)>;
    // A file to open or to save to; empty cancels.
    enum class FileUse { Open, Save };
    using FileQuestion = std::function<QString(FileUse use, const QString& suggestion)>;
    // A problem the user must read (a file that cannot be opened or saved).
    using Problem = std::function<void(const QString& text)>;
    // What to do with work a program left behind: recover it now, discard it, or ask again at
    // the next start.
    enum class LeftWork { Recover, Discard, Later };
    using RecoveryQuestion = std::function<LeftWork(const QString& question)>;

    // A window with a new, untitled project. `recoveryFolder` empty: no recovery copy.
    explicit ModuleWindow(const QString& recoveryFolder = {}, QWidget* parent = nullptr);
    ~ModuleWindow() override;

    // The application's module windows: the one shown last is raised (a new one is made
    // when there is none), or `path` is opened in a window (an untitled, unchanged one is
    // reused). They delete themselves when closed.
    static ModuleWindow* showWindow();
    static ModuleWindow* openInWindow(const QString& path);
    // Offers the work that programs left behind, each in a window of its own; how many were
    // recovered.
    static int offerRecovery(const RecoveryQuestion& ask = {});
    // The folder of the recovery copies, beside the preferences file; empty without one.
    static QString recoveryFolder();

    ProjectSession* session() const { return session_; }
    Document* document() const;
    ModuleCodePanel* codePanel() const { return codePanel_; }
    ModuleSetPanel* setPanel() const { return setPanel_; }
    const BoardMenuParts& board() const { return board_; }
    // The link to a board, which shows the selected module, and its dock.
    BoardLink* boardLink() const { return board_.link; }
    BoardDock* boardDock() const { return board_.dock; }

    // The commands of the File menu; false when cancelled or refused (the status line or a
    // message says why).
    bool newProject();
    bool openProject(const QString& path = {});
    bool save();
    bool saveAs(const QString& path = {});
    bool revert();
    // Takes work a program left behind.
    bool recover(const RecoveryCopy::LeftBehind& copy);
    // Asks about unsaved work as closing does; true when it may go.
    bool maySetWorkAside();

    QStringList recentFiles() const;

    // The module the commands act on; -1 for none.
    int selectedDisplay() const;
    void selectDisplay(int display);
    ModuleCanvas* canvas() const { return canvas_; }

    // The commands of the Module menu; false when nothing changed (the status line says why).
    // Add module shows the form (through the form runner when one is set: it fills the form
    // and says whether to add).
    using FormRunner = std::function<bool(AddModuleDialog& form)>;
    bool addModule();
    bool removeModule();
    // A null name asks for one.
    bool renameModule(const QString& name = QString());
    bool moveModule(int step);
    bool showTextOnSelected(const QString& text);
    void setFormRunner(FormRunner runner);

    void setUnsavedQuestion(UnsavedQuestion question);
    void setFileQuestion(FileQuestion question);
    void setProblemSink(Problem problem);

    // The text of the status bar now.
    QString statusText() const;
    void showStatus(const QString& text);

  protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void buildActions();
    void buildMenus();
    void buildToolBar();
    void buildDocks();
    void buildModuleActions();
    void buildModuleMenu(QMenu* menu);
    void showSelection();
    std::vector<std::string> moduleNames() const;
    void attachDocument(Document* document);
    void showTitle();
    void showHistory();
    // After a save: the problem, or the file in the recent list and the status line.
    bool saved(const QString& problemText);
    void rememberRecent(const QString& path);
    void storeRecent(const std::vector<std::string>& list);
    void showRecentMenu();
    void problem(const QString& text);
    QString askFile(FileUse use, const QString& suggestion);
    void copySelected();
    void pasteSelected();
    void showAbout();
    // Fits the window to the screen it opens on.
    void fitToScreen();

    ProjectSession* session_ = nullptr;
    ModulePanelHost* host_ = nullptr;
    ModuleCodePanel* codePanel_ = nullptr;
    QDockWidget* codeDock_ = nullptr;
    ModuleSetPanel* setPanel_ = nullptr;
    QDockWidget* setDock_ = nullptr;
    BoardMenuParts board_;
    QWidget* centre_ = nullptr;
    ModuleCanvas* canvas_ = nullptr;
    QLabel* emptyHint_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QToolBar* moduleBar_ = nullptr;
    QLineEdit* showText_ = nullptr;
    QMenu* recentMenu_ = nullptr;

    QAction* newAction_ = nullptr;
    QAction* openAction_ = nullptr;
    QAction* saveAction_ = nullptr;
    QAction* saveAsAction_ = nullptr;
    QAction* revertAction_ = nullptr;
    QAction* closeAction_ = nullptr;
    QAction* undoAction_ = nullptr;
    QAction* redoAction_ = nullptr;
    QAction* copyAction_ = nullptr;
    QAction* pasteAction_ = nullptr;
    QAction* zoomInAction_ = nullptr;
    QAction* zoomOutAction_ = nullptr;
    QAction* actualSizeAction_ = nullptr;
    QAction* aboutAction_ = nullptr;
    QAction* addModuleAction_ = nullptr;
    QAction* removeModuleAction_ = nullptr;
    QAction* renameAction_ = nullptr;
    QAction* moveUpAction_ = nullptr;
    QAction* moveDownAction_ = nullptr;
    QAction* showTextAction_ = nullptr;
    FormRunner formRunner_;

    UnsavedQuestion askUnsaved_;
    FileQuestion askFile_;
    Problem problem_;
};
