#include "wizard_session.h"

#include "board_link.h"
#include "document.h"

WizardSession::WizardSession(BoardLink* link, const quorvane::WiringWizard& wizard, QObject* parent)
    : QObject(parent), link_(link), wizard_(wizard) {}

WizardSession::~WizardSession() {
    end();
}

void WizardSession::start() {
    ended_ = false;
    show();
}

void WizardSession::answer(int element) {
    if (ended_ || wizard_.finished()) {
        return;
    }
    wizard_.answer(element);
    show();
}

void WizardSession::back() {
    if (ended_ || !wizard_.canGoBack()) {
        return;
    }
    wizard_.back();
    show();
}

void WizardSession::end() {
    if (!ended_) {
        ended_ = true;
        if (link_) {
            link_->endRawValues();
        }
    }
}

void WizardSession::show() {
    if (const auto probe = wizard_.probe()) {
        if (link_) {
            link_->showRawValues(wizard_.values(*probe), wizard_.valueBits());
        }
        emit probeShown();
        return;
    }
    end();
    emit finished();
}

QString WizardSession::prompt() const {
    if (const auto probe = wizard_.probe()) {
        return tr("Step %1: the board shows bit %2 of value %3%4. Click the element that lit "
                  "alone, or press Nothing lit if none or many lit.")
            .arg(wizard_.answered() + 1)
            .arg(probe->bit)
            .arg(probe->value + 1)
            .arg(probe->inverted ? tr(", every other bit set") : QString());
    }
    const quorvane::WizardResult& result = wizard_.result();
    if (result.found()) {
        return tr("Wiring found: %1. Done sets it on the module.")
            .arg(QString::fromStdString(result.description));
    }
    QString text = tr("The wizard could not place everything:");
    for (const std::string& problem : result.problems) {
        text += QLatin1Char(' ') + QString::fromStdString(problem);
    }
    return text;
}

bool WizardSession::apply(Document* document, int display) const {
    const quorvane::WizardResult& result = wizard_.result();
    if (!document || !result.found()) {
        return false;
    }
    const Document::Display* shown = document->display(display);
    if (!shown) {
        return false;
    }
    document->beginStep();
    bool set = true;
    if (result.chain) {
        // The chain's order and mountings belong to the module's description.
        const quorvane::ModuleResult chained =
            shown->module && shown->module->chain()
                ? quorvane::ModuleDescription::chainedMatrix(shown->module->name(), *result.chain)
                : quorvane::ModuleResult{};
        set = chained && document->setModule(display, *chained.module);
    }
    set = set && document->setWiring(display, *result.wiring, true);
    document->endStep();
    return set;
}
