#pragma once

#include <QFont>
#include <QMargins>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "display_state.h"
#include "display_values.h"
#include "history.h"
#include "mask_text.h"
#include "matrix_transforms.h"
#include "pattern_edits.h"
#include "status_line.h"
#include "wiring.h"

class QAbstractButton;
class QAction;
class QTimer;
class QButtonGroup;
class QMenu;
class QTabWidget;
class DisplayView;
class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
class QTextEdit;
class LedBoard;
class OvalShape;
class RectangleControl;
class RoundRectShape;
class classPreferences;
class Document;
class DocumentStore;
class PanelHost;
class wAbout;
struct ClipboardText;

// The application's single document window: the three editable LED displays, their mask
// fields and commands, the notation selector and the status bar. The document is the one
// source of truth: the window changes it through its methods and follows what it announces
// with UpdateFills, CalculateMasks and a redraw request.
class Main : public QWidget {
    Q_OBJECT

  public:
    // How the Shift/Control state is read. By default a press takes the state Qt keeps from
    // the input events delivered so far (up to and including the press), which asks the X
    // server nothing; the rotate button asks for the keyboard's state at that moment
    // (QGuiApplication::queryKeyboardModifiers). Tests replace both because offscreen
    // platforms have no real keyboard.
    using ModifierSource = std::function<Qt::KeyboardModifiers()>;

    // The window, made (built, opened and shown) on the first call. App must exist and have run
    // its opening first. After the window is destroyed the next call makes a new one.
    static Main* instance();
    // The window if one exists, without making one.
    static Main* existing();
    // Deletes the window if one exists.
    static void destroyInstance();

    // CalculateMasks' selector for writing the three patterns to the store (in decimal)
    // instead of the fields; UpdateFills and the model know only the display selectors.
    static constexpr std::int64_t kStoreMode = 8;

    ~Main() override;

    void bD1All_Pressed();
    void bD1Clear_Pressed();
    void bD2All_Pressed();
    void bD2Clear_Pressed();
    bool d1Out_KeyDown(QWidget* field, const QString& key);
    bool d2Out_KeyDown(QWidget* field, const QString& key);
    void bD2Import_Pressed();
    void bD2Export_Pressed();
    void bD1Import_Pressed();
    void bD1Export_Pressed();
    bool lProgInfo_MouseDown(int x, int y);
    void lProgInfo_MouseEnter();
    void lProgInfo_MouseExit();
    void bMtAll_Pressed();
    void bMtClear_Pressed();
    bool mtOUt_KeyDown(QWidget* field, const QString& key);
    void bMtExport_Pressed();
    void bMtImport_Pressed();
    void bMtShftD_Pressed();
    void bMtShftU_Pressed();
    void bMtRot_Pressed();
    void bMtShftR_Pressed();
    void bMtShftL_Pressed();
    void rgOutput_SelectionChanged(QButtonGroup* group, QAbstractButton* button);
    void bMtInvert_Pressed();

    void Event_Closing();
    bool Event_MouseDown(std::int64_t x, std::int64_t y);
    void Event_Opening();
    void Event_Paint(QPainter& painter);

    void CalculateMasks(std::int64_t which);
    void ExportBitmask(const QString& text);
    ClipboardText GetClipboard();
    void ImportD1(const QString& text);
    void ImportD2(const QString& text);
    bool ImportMT(const QString& text);
    void UpdateFills(std::int64_t which);

    // The document the window shows and edits, and what keeps it in the preferences file.
    Document* document() const { return document_; }
    DocumentStore* documentStore() const { return store_; }
    // What the side panels reach of the window.
    PanelHost* panelHost() const { return panelHost_; }
    // The three displays' patterns as one state (d1bm, d2bm, mtbm).
    quorvane::DisplayState displayState() const;

    // The three displays as drawn (null before the opening).
    const LedBoard* board() const { return board_.get(); }
    // The LED shapes and their drawing positions (centres), null/zero before the opening.
    const RoundRectShape* d1Shape(int k) const;
    const RoundRectShape* d2Shape(int k) const;
    const OvalShape* mtShape(int i, int j) const;
    QPoint d1Position(int k) const;
    QPoint d2Position(int k) const;
    QPoint mtPosition(int i, int j) const;

    // The About window most recently opened from lProgInfo (null once it has closed).
    wAbout* popoverReference() const;

    // Undo and redo of the three displays: one step per press, stroke, command or import.
    void undo();
    void redo();
    const quorvane::History& history() const;
    QAction* undoAction() const { return undoAction_; }
    QAction* redoAction() const { return redoAction_; }

    // Shows `state` on the displays that `which` selects, as one step of the history.
    void setDisplayState(const quorvane::DisplayState& state, std::int64_t which);

    // Writes the patterns whose texts differ from what this window last read from or wrote to
    // the store, in one transaction, without message boxes. False when the write failed.
    bool saveChangedPatterns();

    // The keyboard's focus stop of display 1, 2 or 3 (null for any other).
    DisplayView* displayView(std::int64_t display) const;
    // Toggles an element as a press does (on the matrix with the Shift row or Control column
    // rule), as one step.
    void pressElement(std::int64_t display, int element, bool shift, bool control);
    // Copies the mask of a display as its export button does.
    void copyMask(std::int64_t display);
    // The context menu of a display: undo, redo, fill, clear, copy and paste, the transforms.
    QMenu* displayMenu(std::int64_t display);

    // The side panel to the right of the displays (hidden until a page is opened): its page
    // `page` opens and closes through `opener`, a button in the Format row.
    void addSidePage(QWidget* page, const QString& title, QPushButton* opener);
    // The same for a page that `make` builds when it is first needed (opened, or asked for by
    // sidePage); `name` is the object name the page will have.
    void addSidePage(const QString& name, const QString& title, QPushButton* opener,
                     std::function<QWidget*()> make);
    // The page named `name`, built now if it had not been; null when there is none.
    QWidget* sidePage(const QString& name);
    // Opens the side panel on `page`, or closes it when `page` is null.
    void showSidePage(QWidget* page);
    QWidget* openSidePage() const;
    static constexpr int kSidePanelWidth = 470;
    // Narrower than this beside the displays, the panel is a window of its own. A page keeps
    // the width it has in a full panel and scrolls in a narrower one.
    static constexpr int kSidePanelMinWidth = 360;

    // How each display is wired to the firmware: its mask field, export, import, Return and
    // the code follow it; the stored patterns keep the built-in order.
    const quorvane::SegmentWiring& digitWiring(std::int64_t display) const;
    const quorvane::MatrixWiring& matrixWiring() const;
    void setDigitWiring(std::int64_t display, const quorvane::SegmentWiring& wiring);
    void setMatrixWiring(const quorvane::MatrixWiring& wiring);

    // The notation chosen in the window (binary, hexadecimal or decimal).
    quorvane::Notation notation() const { return selectedNotation(); }
    // Shows a text in the status line and announces it to assistive technology.
    void showStatus(const QString& text);
    // Announces a text to assistive technology without showing it.
    void announce(const QString& text);

    // Shows `frame` on the matrix without changing its pattern, its mask, the history or the
    // store (a preview of the document); ended by endMatrixPreview or any change.
    void showMatrixPreview(const quorvane::MatrixState& frame);
    void endMatrixPreview();
    bool previewingMatrix() const;

    void setModifierSource(ModifierSource source);
    // Number of finished paints of the window itself.
    std::uint64_t paintCount() const { return paintCount_; }
    // Of those, the paints that drew the board.
    std::uint64_t boardPaintCount() const { return boardPaintCount_; }

  signals:
    // A printable key typed while display 1 or 2 (digits) has the focus.
    void characterTyped(std::int64_t display, const QString& text);

  protected:
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The window's font for a given platform font (see main_window.cpp).
    static QFont layoutFont(const QFont& platformFont);

  private:
    Main();

    // mtOUt's text box: 300 × 38 less a frame of up to 2 px on each side.
    static constexpr int kMatrixTextMargin = 2;
    static constexpr qreal kMatrixTextWidth = 296;
    static constexpr qreal kMatrixTextHeight = 34;
    static constexpr int kSmallestFontPixels = 8;
    // A line edit's frame and margins around its text.
    static constexpr int kFieldPadding = 6;

    void centreOnPrimaryScreen();
    void buildControls();
    void wireControls();
    void setFocusOrder();
    void buildShapes();
    // UpdateFills, CalculateMasks and a redraw request for display `which`.
    void refresh(std::int64_t which);
    // Follows a change the document announced: at once, or at the end of the batch.
    void patternChanged(int display);
    // Changes made between beginBatch and endBatch are drawn once, at the end.
    void beginBatch();
    void endBatch();
    void connectDocument();
    // Undo (`back`) or redo: of the focused mask field's text, else of the displays.
    void stepHistory(bool back);
    void buildDisplayViews();
    std::int64_t displayAt(const QPoint& at) const;
    // Presses every element under `at` as one step; with `stroke` the first one starts a
    // stroke that lasts until the button is released.
    void pressAt(const QPoint& at, bool stroke);
    void continueStroke(const QPoint& to);
    void endStroke();
    void paintFocusMark(QPainter& painter) const;
    void buildHistoryActions();
    // Field focus keeps Ctrl+Z for the field's own text.
    QWidget* focusedMaskField() const;
    void runMatrixCommand(quorvane::GridTransform transform);
    void fillCommand(std::int64_t display, std::int64_t value);
    void importFromClipboard(std::int64_t display);
    // Reads `text` into display 1, 2 or 3 through its wiring as one step; importMatrix also
    // clears the status line first and shows why a text is rejected (ImportMT).
    quorvane::TextImport importInto(std::int64_t display, const QString& text);
    quorvane::TextImport importMatrix(const QString& text);
    // Ctrl+V on a display: the clipboard read by the code reader, as Paste code reads it.
    void pasteOnDisplay(std::int64_t display);
    // Return in a digit field: imports the field's text and clears the status line, or says
    // what the reader ignored of it.
    bool digitFieldReturn(const QString& key, std::int64_t display, const QLineEdit* field);
    quorvane::Notation selectedNotation() const;
    void selectNotation(int index);
    Qt::KeyboardModifiers liveModifiers() const;
    Qt::KeyboardModifiers pressModifiers() const;

    // Controls, in the order they are created.
    QPushButton* bD1All = nullptr;
    QPushButton* bD1Clear = nullptr;
    QPushButton* bD2All = nullptr;
    QPushButton* bD2Clear = nullptr;
    RectangleControl* d1place = nullptr;
    RectangleControl* d2place = nullptr;
    QLineEdit* d1Out = nullptr;
    QLineEdit* d2Out = nullptr;
    QPushButton* bD2Import = nullptr;
    QPushButton* bD2Export = nullptr;
    QPushButton* bD1Import = nullptr;
    QPushButton* bD1Export = nullptr;
    RectangleControl* rStatus = nullptr;
    QLabel* lProgInfo = nullptr;
    StatusLine* lStatus = nullptr;
    QPushButton* bMtAll = nullptr;
    QPushButton* bMtClear = nullptr;
    RectangleControl* mtplace = nullptr;
    QTextEdit* mtOUt = nullptr;
    QPushButton* bMtExport = nullptr;
    QPushButton* bMtImport = nullptr;
    QPushButton* bMtShftD = nullptr;
    QPushButton* bMtShftU = nullptr;
    QPushButton* bMtRot = nullptr;
    QPushButton* bMtShftR = nullptr;
    QPushButton* bMtShftL = nullptr;
    QWidget* rgOutput = nullptr;
    QButtonGroup* rgOutputGroup = nullptr;
    QLabel* lOutputRG = nullptr;
    QPushButton* bMtInvert = nullptr;
    // Openers of the side panel's pages, right of the Format row.
    QPushButton* bCode = nullptr;
    QPushButton* bSets = nullptr;
    QPushButton* bModules = nullptr;
    QTabWidget* sidePanel_ = nullptr;
    bool sidePanelOpen_ = false;
    // One per tab of the side panel: its page's name, its opener and, until the page is built,
    // what builds it.
    struct SidePageSlot {
        QString name;
        QPushButton* opener = nullptr;
        std::function<QWidget*()> make;
    };
    std::vector<SidePageSlot> sidePages_;
    // The stored open page, opened once the first frame is on the screen unless the user
    // chose a page before.
    QString pendingSidePage_;
    void openPendingSidePage();
    int addSideTab(const QString& title, QPushButton* opener);
    QWidget* builtPageAt(int index);
    // The panel's own window while the screen has no room for it beside the displays.
    QWidget* panelWindow_ = nullptr;
    // The frame the panel's own window was last placed with.
    QMargins panelFrame_;
    static QMargins frameMarginsOf(const QWidget& window);
    void buildSidePanel();
    // The page of tab `index` (inside its scroll area) and back; null and -1 for none.
    QWidget* pageAt(int index) const;
    int indexOfPage(const QWidget* page) const;
    // Puts the open panel inside the window or into a window of its own as the screen allows.
    void placeSidePanel();
    QWidget* detachSidePanel();
    void attachSidePanel();
    void keepPageSizes();

    Document* document_ = nullptr;
    DocumentStore* store_ = nullptr;
    PanelHost* panelHost_ = nullptr;
    int batchDepth_ = 0;
    std::array<bool, 3> pendingRefresh_{};

    std::unique_ptr<LedBoard> board_;

    QPointer<wAbout> oPopoverReference;

    std::array<QLabel*, 3> wiringMarks_{};
    void showWiring(std::int64_t display);
    std::array<DisplayView*, 3> views_{};
    QPoint strokeAt_;
    QAction* undoAction_ = nullptr;
    QAction* redoAction_ = nullptr;

    ModifierSource modifierSource_;
    std::uint64_t paintCount_ = 0;
    std::uint64_t boardPaintCount_ = 0;
};
