#include "wiring_wizard_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "board_link.h"
#include "document.h"
#include "module_picture.h"
#include "panel_form.h"
#include "wizard_session.h"

QString WiringWizardDialog::problem(Document* document, int display, BoardLink* link) {
    if (!link || !link->isOpen()) {
        return tr("Connect the board first: the wizard lights the module through it.");
    }
    const Document::Display* shown = document ? document->display(display) : nullptr;
    if (!shown) {
        return tr("Choose a module first.");
    }
    if (shown->module && shown->module->kind() == quorvane::ModuleKind::CharacterCells) {
        return tr(
            "Character cells are laid out by their controller: there is no wiring to "
            "find.");
    }
    const auto chain = shown->module && shown->module->chain()
                           ? std::optional(*shown->module->chain())
                           : std::nullopt;
    if (!quorvane::WiringWizard::make(shown->desc, shown->wiring, chain)) {
        return tr("The wizard cannot probe this module.");
    }
    return {};
}

WiringWizardDialog::WiringWizardDialog(Document* document, int display, BoardLink* link,
                                       const quorvane::ModuleLayout& layout,
                                       const std::optional<quorvane::MatrixChain>& chain,
                                       QWidget* parent)
    : QDialog(parent), document_(document) {
    setObjectName(QStringLiteral("wiringWizard"));
    setWindowTitle(tr("Wiring wizard"));
    setAccessibleName(tr("Wiring wizard"));
    const Document::Display* shown = document ? document->display(display) : nullptr;
    std::optional<quorvane::WiringWizard> wizard;
    if (shown) {
        displayId_ = shown->id;
        wizard = quorvane::WiringWizard::make(shown->desc, shown->wiring, chain);
    }

    auto* column = new QVBoxLayout(this);
    prompt_ = panel_form::messageLabel(QStringLiteral("wizardPrompt"), tr("Wizard step"), this);
    column->addWidget(prompt_);
    picture_ = new ModulePicture(layout, this);
    picture_->setObjectName(QStringLiteral("wizardModule"));
    column->addWidget(picture_, 1);

    nothingLit_ = new QPushButton(tr("Nothing lit"), this);
    nothingLit_->setAccessibleName(tr("Nothing lit"));
    back_ = new QPushButton(tr("Back"), this);
    back_->setAccessibleName(tr("Back"));
    done_ = new QPushButton(tr("Done"), this);
    done_->setAccessibleName(tr("Done"));
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setAccessibleName(tr("Cancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(nothingLit_);
    buttons->addWidget(back_);
    buttons->addStretch(1);
    buttons->addWidget(done_);
    buttons->addWidget(cancel);
    column->addLayout(buttons);
    // Return must not close the dialog: Space and Return pick elements on the drawing.
    for (QPushButton* button : {nothingLit_, back_, done_, cancel}) {
        button->setAutoDefault(false);
    }

    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(done_, &QPushButton::clicked, this, &WiringWizardDialog::done);
    if (!wizard) {
        prompt_->setText(problem(document, display, link));
        nothingLit_->setEnabled(false);
        back_->setEnabled(false);
        done_->setEnabled(false);
        return;
    }
    session_ = new WizardSession(link, *wizard, this);
    connect(session_, &WizardSession::probeShown, this, &WiringWizardDialog::showStep);
    connect(session_, &WizardSession::finished, this, &WiringWizardDialog::showStep);
    connect(picture_, &ModulePicture::elementPicked, session_, &WizardSession::answer);
    connect(nothingLit_, &QPushButton::clicked, session_, [this] { session_->answer(-1); });
    connect(back_, &QPushButton::clicked, session_, &WizardSession::back);
    connect(this, &QDialog::finished, session_, &WizardSession::end);
    session_->start();
    picture_->setFocus();
}

WiringWizardDialog::~WiringWizardDialog() = default;

void WiringWizardDialog::showStep() {
    const bool finished = session_->wizard().finished();
    prompt_->setText(session_->prompt());
    nothingLit_->setEnabled(!finished);
    back_->setEnabled(session_->wizard().canGoBack());
    done_->setEnabled(finished);
    if (finished) {
        done_->setFocus();
    }
}

void WiringWizardDialog::done() {
    if (!session_ || !session_->wizard().finished()) {
        return;
    }
    const int display = document_ ? document_->indexOf(displayId_) : -1;
    if (session_->wizard().result().found() && !session_->apply(document_, display)) {
        prompt_->setText(tr("The module changed meanwhile: the wiring found was not set."));
        return;
    }
    accept();
}
