#pragma once

#include <QPointer>

#include <functional>

#include "panel_host.h"

class QStatusBar;

// The module window as its docks see it: its status bar and the canvas's focus stops.
class ModulePanelHost : public PanelHost {
    Q_OBJECT

  public:
    using ViewOf = std::function<QWidget*(int display)>;

    ModulePanelHost(QStatusBar* status, ViewOf views, QObject* parent);

    void showStatus(const QString& text) override;
    QWidget* displayView(int display) const override;

  private:
    QPointer<QStatusBar> status_;
    ViewOf views_;
};
