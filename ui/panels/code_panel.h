#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "code_sheet.h"
#include "code_text.h"
#include "display_kind.h"

class CodeHighlighter;
class Main;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class SetPanel;

// The code for the three displays, live: the current patterns (or the sets) through each
// display's wiring, in the chosen language, notation and array names, in a read-only view with
// Copy and Paste. The wiring controls of the three displays live here too; the window keeps
// and stores the wirings, this panel keeps and stores its own choices.
class CodePanel : public QWidget {
    Q_OBJECT

  public:
    // Which digit a single pasted value goes to when no digit display has the focus; nothing
    // cancels. By default a small menu at the Paste button.
    using DigitQuestion =
        std::function<std::optional<quorvane::DisplayKind>(const QString& question)>;
    // Whether to replace a display's set with the pasted entries; by default a message box.
    using SetQuestion = std::function<bool(const QString& question)>;

    // Preferences keys of the panel's own choices.
    static const QString kLanguageKey;
    static const QString kProgmemKey;
    static const QString kExportKey;
    static QString nameKey(quorvane::DisplayKind display);

    // Reads the stored choices; one that cannot be read gives its default, silently. `window`
    // must outlive the calls made on the panel.
    explicit CodePanel(Main* window, QWidget* parent = nullptr);
    ~CodePanel() override;

    // The sets to export and to paste into; without one the code holds the patterns only.
    void setSetPanel(SetPanel* sets);

    // The code as the view shows it (kept up to date while the panel is hidden, too).
    const QString& code() const { return code_; }
    const quorvane::CodeSheet& sheet() const { return sheet_; }
    // Builds the code again from the window, the sets and the choices.
    void updateCode();

    // The buttons' commands.
    void copyCode();
    void pasteCode();

    void setDigitQuestion(DigitQuestion question);
    void setSetQuestion(SetQuestion question);

  signals:
    // After the text of the code changed.
    void codeChanged();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void buildControls();
    void connectWindow();
    void restoreChoices();
    void store(const QString& key, const QString& value);
    void showChoices();
    void showWiring(std::int64_t display);
    void showNameProblem(quorvane::DisplayKind display);
    void nameFinished(quorvane::DisplayKind display, const QString& text);
    void languageChosen(int index);
    void bitOrderChosen(quorvane::DisplayKind digit);
    void customOrderEdited(quorvane::DisplayKind digit, const QString& text);
    void digitActiveLowToggled(quorvane::DisplayKind digit, bool activeLow);
    void matrixWiringChosen();
    void showMatrixCaptions();
    void showCodeInView();
    quorvane::CodeExport exported() const;
    // The digit display that has the focus, or had it when Paste code took it.
    std::optional<quorvane::DisplayKind> focusedDigit() const;
    std::optional<quorvane::DisplayKind> askDigit(const QString& question);
    void pasteSet(const quorvane::PasteResult& read, quorvane::DisplayKind display);
    void status(const QString& text);

    QPointer<Main> window_;
    QPointer<SetPanel> sets_;
    quorvane::CodeSheet sheet_;
    // The stored choice; with no sets to export the code holds the patterns.
    quorvane::CodeExport exportChoice_ = quorvane::CodeExport::Patterns;
    QString code_;
    bool viewStale_ = true;
    DigitQuestion askDigit_;
    SetQuestion askSet_;
    // The digit display that had the focus when the Paste button took it.
    QPointer<QWidget> focusBeforePaste_;

    QComboBox* language_ = nullptr;
    QCheckBox* progmem_ = nullptr;
    QComboBox* export_ = nullptr;
    std::array<QLineEdit*, 3> names_{};
    std::array<QLabel*, 3> nameProblems_{};
    std::array<QComboBox*, 2> bitOrders_{};
    std::array<QLineEdit*, 2> customOrders_{};
    std::array<QLabel*, 2> orderProblems_{};
    std::array<QCheckBox*, 2> activeLow_{};
    QComboBox* matrixLines_ = nullptr;
    QComboBox* matrixMsb_ = nullptr;
    QComboBox* matrixOrder_ = nullptr;
    QCheckBox* matrixActiveLow_ = nullptr;
    QPlainTextEdit* view_ = nullptr;
    CodeHighlighter* highlighter_ = nullptr;
    QPushButton* copy_ = nullptr;
    QPushButton* paste_ = nullptr;
};
