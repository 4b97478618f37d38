/*
 * Passes status texts to a bar it does not own and widget lookups to a callback, and does nothing
 * when the bar or callback is missing.
 */
#include "module_panel_host.h"

#include <QStatusBar>

ModulePanelHost::ModulePanelHost(QStatusBar* status, ViewOf views, QObject* parent)
    : PanelHost(parent), status_(status), views_(std::move(views)) {}

void ModulePanelHost::showStatus(const QString& text) {
    if (status_) {
        if (text.isEmpty()) {
            status_->clearMessage();
        } else {
            status_->showMessage(text);
        }
    }
}

QWidget* ModulePanelHost::displayView(int display) const {
    return views_ ? views_(display) : nullptr;
}
