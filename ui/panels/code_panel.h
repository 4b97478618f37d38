#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "code_paster.h"
#include "code_sheet.h"
#include "code_text.h"
#include "window_displays.h"

class CodeChoices;
class CodeView;
class Document;
class PanelHost;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class WiringControls;

// The code for the main window's displays, live: the current patterns (or the sets) of the
// displays chosen for it through each display's wiring, in the chosen language, notation and
// array names, in a read-only view with Copy and Paste; above it the choices and the wiring
// controls of the three displays. The wirings, the sets and the code settings are the document's;
// its store keeps them.
class CodePanel : public QWidget {
    Q_OBJECT

  public:
    // Which digit a single pasted value goes to when no digit display has the focus (by default
    // a small menu at the Paste button), and whether to replace a display's set with the
    // pasted entries (by default a message box).
    using DigitQuestion = CodePaster::DigitQuestion;
    using SetQuestion = CodePaster::SetQuestion;
    using DigitAnswer = CodePaster::DigitAnswer;
    using SetAnswer = CodePaster::SetAnswer;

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

    // "Save as project": the three displays with their wirings and sets written into a new
    // project file, chosen by `question` (by default a file dialog; empty cancels).
    using ProjectFileQuestion = std::function<QString(const QString& suggestion)>;
    void saveAsProject();
    void setProjectFileQuestion(ProjectFileQuestion question);

  signals:
    // After the text of the code changed.
    void codeChanged();

  private:
    void buildControls();
    void connectDocument();
    void showChoices();
    void showNameProblem(quorvane::DisplayKind display);
    void nameFinished(quorvane::DisplayKind display, const QString& text);
    void languageChosen();
    quorvane::CodeExport exported() const;
    // The digit display that has the focus, or had it when Paste code took it.
    std::optional<quorvane::DisplayKind> focusedDigit() const;
    void status(const QString& text);

    QPointer<Document> document_;
    QPointer<PanelHost> host_;
    QString code_;
    CodePaster* paster_ = nullptr;
    // The digit display that had the focus when the Paste button took it.
    QPointer<QWidget> focusBeforePaste_;

    CodeChoices* choices_ = nullptr;
    QComboBox* language_ = nullptr;
    QCheckBox* progmem_ = nullptr;
    QComboBox* export_ = nullptr;
    QComboBox* notation_ = nullptr;
    QComboBox* dialect_ = nullptr;
    QCheckBox* wrap_ = nullptr;
    std::array<QCheckBox*, 3> included_{};
    std::array<QLineEdit*, 3> names_{};
    std::array<QLabel*, 3> nameProblems_{};
    WiringControls* wiring_ = nullptr;
    CodeView* view_ = nullptr;
    QPushButton* copy_ = nullptr;
    QPushButton* paste_ = nullptr;
    QPushButton* saveProject_ = nullptr;
    ProjectFileQuestion askProjectFile_;
};
