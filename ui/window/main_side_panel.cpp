// The side panel: pages (the code panel, the pattern sets) beside the displays. The window
// grows to the right while one is open and keeps its first 900 × 450 pixels as they are.
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>

#include "app.h"
#include "clear_button_name.h"
#include "control_table.h"
#include "document.h"
#include "main_window.h"
#include "module_window.h"
#include "palette.h"

void Main::buildSidePanel() {
    namespace table = quorvane::controls;
    sidePanel_ = new QTabWidget(this);
    sidePanel_->setObjectName(QStringLiteral("sidePanel"));
    sidePanel_->setGeometry(table::kWindowWidth, 0, kSidePanelWidth, table::kWindowHeight);
    sidePanel_->tabBar()->setObjectName(QStringLiteral("sidePanelTabs"));
    sidePanel_->tabBar()->setAccessibleName(QStringLiteral("Side panel pages"));
    sidePanel_->hide();
    // Greyed choices, placeholders and selected rows of the pages stay readable (4.5:1) in
    // either appearance: the platform's own disabled text is far paler.
    auto readable = [this] { sidePanel_->setPalette(withReadableTexts(QApplication::palette())); };
    readable();
    if (const App* app = App::instance()) {
        connect(app, &App::appearanceChanged, sidePanel_, readable);
    }
    connect(sidePanel_, &QTabWidget::currentChanged, this, [this] {
        if (sidePanel_->isVisible()) {
            showSidePage(sidePanel_->currentWidget());
        }
    });

    auto opener = [this](const char* name, const char* caption, const char* tip, int x) {
        auto* button = new QPushButton(QString::fromLatin1(caption), this);
        button->setObjectName(QString::fromLatin1(name));
        button->setAccessibleName(QString::fromLatin1(caption));
        button->setToolTip(QString::fromLatin1(tip));
        button->setCheckable(true);
        button->setAutoDefault(false);
        button->setGeometry(x, 394, 56, 25);
        return button;
    };
    bCode = opener("bCode", "Code", "Show the code for the patterns", 255);
    bSets = opener("bSets", "Sets", "Show the pattern sets", 316);

    // The module window is a window of its own: its button opens (or raises) it.
    bModules = new QPushButton(QStringLiteral("Modules"), this);
    bModules->setObjectName(QStringLiteral("bModules"));
    bModules->setAccessibleName(QStringLiteral("Modules"));
    bModules->setToolTip(QStringLiteral("Open the module window"));
    bModules->setAutoDefault(false);
    bModules->setGeometry(377, 394, 64, 25);
    connect(bModules, &QPushButton::clicked, this, [] { ModuleWindow::showWindow(); });
}

void Main::addSidePage(QWidget* page, const QString& title, QPushButton* button) {
    sidePanel_->addTab(page, title);
    for (QLineEdit* field : page->findChildren<QLineEdit*>()) {
        nameClearButton(field);
    }
    // The page follows the button's checked state however it changes: a click, toggle() or a
    // screen reader's Toggle action (which sends no clicked). showSidePage checks and unchecks
    // the buttons itself; a button already in step with the page changes nothing.
    connect(button, &QPushButton::toggled, page, [this, page](bool checked) {
        if (checked != (openSidePage() == page)) {
            showSidePage(checked ? page : nullptr);
        }
    });
    page->setProperty("quorvaneOpener", QVariant::fromValue<QObject*>(button));
}

QWidget* Main::openSidePage() const {
    return sidePanel_->isVisible() ? sidePanel_->currentWidget() : nullptr;
}

void Main::showSidePage(QWidget* page) {
    namespace table = quorvane::controls;
    const int width = table::kWindowWidth + (page != nullptr ? kSidePanelWidth : 0);
    if (page != nullptr) {
        const QSignalBlocker quiet(sidePanel_);
        sidePanel_->setCurrentWidget(page);
    }
    sidePanel_->setVisible(page != nullptr);
    for (int k = 0; k < sidePanel_->count(); ++k) {
        QWidget* each = sidePanel_->widget(k);
        if (auto* button =
                qobject_cast<QPushButton*>(each->property("quorvaneOpener").value<QObject*>())) {
            button->setChecked(each == page);
        }
    }
    if (this->width() != width) {
        setFixedSize(width, table::kWindowHeight);
        // A wider window that would leave the screen moves left as far as it must.
        if (const QScreen* screen = this->screen()) {
            const QRect area = screen->availableGeometry();
            const QRect frame = frameGeometry();
            if (frame.right() > area.right()) {
                move(std::max(area.left(), x() - (frame.right() - area.right())), y());
            }
        }
    }
    document_->setSidePage(page == nullptr ? QString() : page->objectName());
}

void Main::restoreSidePage() {
    // The page the document opened with; a name no page has shows none.
    const QString stored = document_->sidePage();
    for (int k = 0; k < sidePanel_->count(); ++k) {
        if (!stored.isEmpty() && sidePanel_->widget(k)->objectName() == stored) {
            showSidePage(sidePanel_->widget(k));
            return;
        }
    }
}
