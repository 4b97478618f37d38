#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

#include <optional>

#include "matrix_chain.h"
#include "module_layout.h"
#include "status_text_label.h"

class BoardLink;
class Document;
class ModulePicture;
class QLabel;
class QPushButton;
class WizardSession;

// The wiring wizard's dialog: the board lights one probe at a time through the link, the person
// clicks the element that lit on a small drawing of the module, or "Nothing lit"; "Back" takes
// the last answer back. At the end it shows the wiring found, and "Done" sets it on the display
// as one step of the history (or it says which bits it could not place).
class WiringWizardDialog : public QDialog {
    Q_OBJECT

  public:
    // Why the wizard cannot run on `display` now (no board connected, a display it cannot
    // probe), or empty.
    static QString problem(Document* document, int display, BoardLink* link);

    // `layout` draws the display; `chain` is its chain of 8 x 8 modules, if it has one.
    WiringWizardDialog(Document* document, int display, BoardLink* link,
                       const quorvane::ModuleLayout& layout,
                       const std::optional<quorvane::MatrixChain>& chain = {},
                       QWidget* parent = nullptr);
    ~WiringWizardDialog() override;

    WizardSession* session() const { return session_; }
    ModulePicture* picture() const { return picture_; }
    QLabel* prompt() const { return prompt_; }

  private:
    void showStep();
    void done();

    QPointer<Document> document_;
    QString displayId_;
    WizardSession* session_ = nullptr;
    ModulePicture* picture_ = nullptr;
    StatusTextLabel* prompt_ = nullptr;
    QPushButton* nothingLit_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* done_ = nullptr;
};
