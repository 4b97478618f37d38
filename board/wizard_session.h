#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "wiring_wizard.h"

class BoardLink;
class Document;

// A run of the wiring wizard on a board: each probe is shown through the link in place of the
// display, each answer moves the wizard on, and the display comes back on the board when the
// run ends (finished, cancelled or destroyed). The found wiring is set on the display as one
// step of the history.
class WizardSession : public QObject {
    Q_OBJECT

  public:
    WizardSession(BoardLink* link, const quorvane::WiringWizard& wizard, QObject* parent = nullptr);
    ~WizardSession() override;

    const quorvane::WiringWizard& wizard() const { return wizard_; }
    // Shows the first probe.
    void start();
    // The element that lit alone (-1: none) for the probe on the board now.
    void answer(int element);
    void back();
    // Gives the board back to the display.
    void end();

    // What the person is asked now, or what was found once finished.
    QString prompt() const;
    // The found wiring (and a chain's order and mountings) on `display` of the document, as
    // one step of the history; false when nothing was found or the document refuses it.
    bool apply(Document* document, int display) const;

  signals:
    // A probe is on the board (also after back()).
    void probeShown();
    void finished();

  private:
    void show();

    QPointer<BoardLink> link_;
    quorvane::WiringWizard wizard_;
    bool ended_ = false;
};
