#pragma once

#include <QFont>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "display_state.h"
#include "mask_text.h"

class QAbstractButton;
class QButtonGroup;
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
class wAbout;

// The application's single document window: the three editable LED displays, their mask
// fields and commands, the notation selector and the status bar. The display model is the one
// source of truth; every change ends with UpdateFills, CalculateMasks and a redraw request.
class Main : public QWidget {
    Q_OBJECT

  public:
    // How the live Shift/Control state is read; QGuiApplication::queryKeyboardModifiers by
    // default. Tests replace it because offscreen platforms have no real keyboard.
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
    QString GetClipboard();
    void ImportD1(const QString& text);
    void ImportD2(const QString& text);
    bool ImportMT(const QString& text);
    void UpdateFills(std::int64_t which);

    // The display model (d1bm, d2bm, mtbm).
    const quorvane::DisplayState& displayState() const { return state_; }
    quorvane::DisplayState& displayState() { return state_; }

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

    void setModifierSource(ModifierSource source);
    // Number of finished paints of the window itself.
    std::uint64_t paintCount() const { return paintCount_; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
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
    void runMatrixCommand(void (*transform)(quorvane::MatrixState&));
    void fillCommand(std::int64_t display, std::int64_t value);
    void importFromClipboard(std::int64_t display);
    // Return in a digit field: imports the field's text and clears the status line.
    bool digitFieldReturn(const QString& key, void (Main::*import)(const QString&),
                          const QLineEdit* field);
    quorvane::Notation selectedNotation() const;
    void selectNotation(int index);
    Qt::KeyboardModifiers liveModifiers() const;
    static classPreferences* preferences();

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
    QLabel* lStatus = nullptr;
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

    quorvane::DisplayState state_;

    std::unique_ptr<LedBoard> board_;

    QPointer<wAbout> oPopoverReference;

    ModifierSource modifierSource_;
    std::uint64_t paintCount_ = 0;
};
