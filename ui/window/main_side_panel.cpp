// The side panel: pages (the code panel, the pattern sets) beside the displays. The window
// grows to the right while one is open and keeps its first 900 × 450 pixels as they are; where
// the screen has too little room beside them, the panel is a window of its own (see
// panel_placement.h).
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <utility>

#include "app.h"
#include "clear_button_name.h"
#include "control_table.h"
#include "document.h"
#include "main_window.h"
#include "module_window.h"
#include "palette.h"
#include "panel_placement.h"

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
    connect(sidePanel_, &QTabWidget::currentChanged, this, [this](int index) {
        if (sidePanelOpen_) {
            showSidePage(builtPageAt(index));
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

QWidget* Main::pageAt(int index) const {
    auto* scroller = qobject_cast<QScrollArea*>(sidePanel_->widget(index));
    return scroller != nullptr ? scroller->widget() : nullptr;
}

int Main::indexOfPage(const QWidget* page) const {
    for (int k = 0; k < sidePanel_->count(); ++k) {
        if (page != nullptr && pageAt(k) == page) {
            return k;
        }
    }
    return -1;
}

int Main::addSideTab(const QString& title, QPushButton* opener) {
    // A panel narrower than its page scrolls it rather than squeezing its rows together.
    auto* scroller = new QScrollArea;
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setAutoFillBackground(false);
    scroller->viewport()->setAutoFillBackground(false);
    const int index = sidePanel_->addTab(scroller, title);
    sidePages_.push_back({QString(), opener, {}});
    // The page follows the button's checked state however it changes: a click, toggle() or a
    // screen reader's Toggle action (which sends no clicked). showSidePage checks and unchecks
    // the buttons itself; a button already in step with the page changes nothing.
    connect(opener, &QPushButton::toggled, this, [this, index](bool checked) {
        const bool open = sidePanelOpen_ && sidePanel_->currentIndex() == index;
        if (checked != open) {
            showSidePage(checked ? builtPageAt(index) : nullptr);
        }
    });
    return index;
}

void Main::addSidePage(QWidget* page, const QString& title, QPushButton* button) {
    const int index = addSideTab(title, button);
    sidePages_[static_cast<std::size_t>(index)].name = page->objectName();
    sidePages_[static_cast<std::size_t>(index)].make = [page] { return page; };
    builtPageAt(index);
}

void Main::addSidePage(const QString& name, const QString& title, QPushButton* opener,
                       std::function<QWidget*()> make) {
    const int index = addSideTab(title, opener);
    sidePages_[static_cast<std::size_t>(index)].name = name;
    sidePages_[static_cast<std::size_t>(index)].make = std::move(make);
}

QWidget* Main::builtPageAt(int index) {
    if (index < 0 || index >= static_cast<int>(sidePages_.size())) {
        return nullptr;
    }
    if (QWidget* page = pageAt(index)) {
        return page;
    }
    SidePageSlot& slot = sidePages_[static_cast<std::size_t>(index)];
    if (!slot.make) {
        return nullptr;
    }
    QWidget* page = std::exchange(slot.make, {})();
    auto* scroller = qobject_cast<QScrollArea*>(sidePanel_->widget(index));
    scroller->setObjectName(page->objectName() + QStringLiteral("Scroller"));
    scroller->setWidget(page);
    for (QLineEdit* field : page->findChildren<QLineEdit*>()) {
        nameClearButton(field);
    }
    keepPageSizes();
    return page;
}

QWidget* Main::sidePage(const QString& name) {
    for (int k = 0; k < static_cast<int>(sidePages_.size()); ++k) {
        if (!name.isEmpty() && sidePages_[static_cast<std::size_t>(k)].name == name) {
            return builtPageAt(k);
        }
    }
    return nullptr;
}

QWidget* Main::openSidePage() const {
    return sidePanelOpen_ ? pageAt(sidePanel_->currentIndex()) : nullptr;
}

void Main::showSidePage(QWidget* page) {
    const int index = indexOfPage(page);
    if (page != nullptr && index < 0) {
        return;
    }
    // What the user opens or closes wins over the stored page still to come.
    pendingSidePage_.clear();
    if (index >= 0) {
        const QSignalBlocker quiet(sidePanel_);
        sidePanel_->setCurrentIndex(index);
    }
    sidePanelOpen_ = index >= 0;
    for (int k = 0; k < static_cast<int>(sidePages_.size()); ++k) {
        sidePages_[static_cast<std::size_t>(k)].opener->setChecked(sidePanelOpen_ && k == index);
    }
    placeSidePanel();
    document_->setSidePage(page == nullptr ? QString() : page->objectName());
}

void Main::placeSidePanel() {
    namespace table = quorvane::controls;
    if (!sidePanelOpen_) {
        if (panelWindow_ != nullptr) {
            panelWindow_->hide();
        }
        attachSidePanel();
        sidePanel_->hide();
        if (width() != table::kWindowWidth) {
            setFixedSize(table::kWindowWidth, table::kWindowHeight);
        }
        return;
    }
    const QScreen* screen =
        this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QRect area = screen->availableGeometry();
    const QRect content = geometry();
    const QMargins margins = frameMarginsOf(*this);
    const quorvane::ScreenRect screenArea{area.x(), area.y(), area.width(), area.height()};
    const quorvane::ScreenRect own{content.x(), content.y(), table::kWindowWidth,
                                   table::kWindowHeight};
    const quorvane::PanelLayout panel{kSidePanelWidth, table::kWindowHeight, kSidePanelMinWidth};
    quorvane::PanelPlacement placed = quorvane::placeSidePanel(
        screenArea, {margins.left(), margins.top(), margins.right(), margins.bottom()}, own, panel);
    // The panel's own window is framed as the window is until its own frame is known (a
    // resizable window's frame may be larger).
    QMargins panelMargins = margins;
    if (placed.ownWindow && panelWindow_ != nullptr && panelWindow_->isVisible() &&
        !frameMarginsOf(*panelWindow_).isNull()) {
        panelMargins = frameMarginsOf(*panelWindow_);
        placed = quorvane::placeSidePanel(
            screenArea,
            {panelMargins.left(), panelMargins.top(), panelMargins.right(), panelMargins.bottom()},
            own, panel);
        placed.ownWindow = true;
    }
    panelFrame_ = panelMargins;
    if (!placed.ownWindow) {
        if (panelWindow_ != nullptr) {
            panelWindow_->hide();
        }
        attachSidePanel();
        sidePanel_->setGeometry(table::kWindowWidth, 0, placed.panelWidth, table::kWindowHeight);
        sidePanel_->show();
        keepPageSizes();
        if (width() != placed.window.width) {
            setFixedSize(placed.window.width, table::kWindowHeight);
        }
        // A window that would leave the screen moves as far as it must.
        if (placed.window.x != content.x() || placed.window.y != content.y()) {
            move(placed.window.x - margins.left(), placed.window.y - margins.top());
        }
        return;
    }
    if (width() != table::kWindowWidth) {
        setFixedSize(table::kWindowWidth, table::kWindowHeight);
    }
    QWidget* holder = detachSidePanel();
    holder->setWindowTitle(sidePanel_->tabText(sidePanel_->currentIndex()) +
                           QStringLiteral(" \u2013 Quorvane"));
    holder->resize(placed.panel.width, placed.panel.height);
    holder->move(placed.panel.x - panelMargins.left(), placed.panel.y - panelMargins.top());
    // Shown with the window, not before it.
    if (isVisible()) {
        holder->show();
        keepPageSizes();
    }
}

void Main::keepPageSizes() {
    // The tab pane's frame and tab bar cost the same at any size: a page keeps the size it has
    // in a full panel (squeezed into it, as the window's height is fixed), and scrolls in a
    // smaller one. Known once the panel has been laid out, that is shown.
    const auto* stack =
        sidePanel_->findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly);
    if (stack == nullptr || !sidePanel_->isVisible() || stack->width() <= 0) {
        return;
    }
    const QSize full(kSidePanelWidth - (sidePanel_->width() - stack->width()),
                     quorvane::controls::kWindowHeight - (sidePanel_->height() - stack->height()));
    for (int k = 0; k < sidePanel_->count(); ++k) {
        if (QWidget* page = pageAt(k)) {
            page->setMinimumSize(full);
        }
    }
}

QWidget* Main::detachSidePanel() {
    if (panelWindow_ == nullptr) {
        panelWindow_ = new QWidget(this, Qt::Window);
        panelWindow_->setObjectName(QStringLiteral("sidePanelWindow"));
        auto* column = new QVBoxLayout(panelWindow_);
        column->setContentsMargins(0, 0, 0, 0);
        panelWindow_->installEventFilter(this);
    }
    if (sidePanel_->parentWidget() != panelWindow_) {
        panelWindow_->layout()->addWidget(sidePanel_);
        sidePanel_->show();
    }
    return panelWindow_;
}

void Main::attachSidePanel() {
    if (sidePanel_->parentWidget() != this) {
        sidePanel_->setParent(this);
    }
}

QMargins Main::frameMarginsOf(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    const QRect content = window.geometry();
    return {content.left() - frame.left(), content.top() - frame.top(),
            frame.right() - content.right(), frame.bottom() - content.bottom()};
}

void Main::openPendingSidePage() {
    if (pendingSidePage_.isEmpty()) {
        return;
    }
    const QString name = std::exchange(pendingSidePage_, QString());
    if (QWidget* page = sidePage(name)) {
        showSidePage(page);
    }
}
