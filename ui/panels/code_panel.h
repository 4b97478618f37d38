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
#include "display_values.h"

class CodeHighlighter;
class Document;
class PanelHost;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The code for the main window's three displays, live: the current patterns (or the sets)
// through each display's wiring, in the chosen language, notation and array names, in a
// read-only view with Copy and Paste. The wiring controls of the three displays live here too.
// The wirings, the sets and the code settings are the document's; its store keeps them.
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

    // Shows the document's code settings. The panel survives the document and the host, and
    // then changes nothing.
    CodePanel(Document* document, PanelHost* host, QWidget* parent = nullptr);
    ~CodePanel() override;

    // The code as the view shows it (kept up to date while the panel is hidden, too).
    const QString& code() const { return code_; }
    // The document's code settings.
    quorvane::CodeSheet sheet() const;
    // Builds the code again from the document.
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
    void connectDocument();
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
    // The document's wiring of a digit, the built-in one without the document.
    quorvane::DigitWiring digitWiring(quorvane::DisplayKind digit) const;
    void setWiring(int display, const quorvane::DisplayWiring& wiring);
    // The digit display that has the focus, or had it when Paste code took it.
    std::optional<quorvane::DisplayKind> focusedDigit() const;
    std::optional<quorvane::DisplayKind> askDigit(const QString& question);
    void pasteSet(const quorvane::PasteResult& read, quorvane::DisplayKind display);
    void status(const QString& text);

    QPointer<Document> document_;
    QPointer<PanelHost> host_;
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
