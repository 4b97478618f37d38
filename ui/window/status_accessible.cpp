#include "status_accessible.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleWidget>
#include <QLabel>
#include <QPointer>
#include <QTabBar>
#include <QWindow>

#include <memory>
#include <vector>

#include "led_element_accessible.h"

namespace {

QRect globalRect(const QWidget* widget, const QRect& local) {
    return widget != nullptr ? QRect(widget->mapToGlobal(local.topLeft()), local.size()) : QRect();
}

// An interface without a QObject of its own: the cache keeps it under an id only, so its owner
// checks that the id still names it before each use.
template <typename T>
bool stillRegistered(QAccessible::Id id, const T* iface) {
    return id != 0 && QAccessible::accessibleInterface(id) == iface;
}

// What the status bar last announced. It stays in the tree so that a screen reader can read it
// again; each announcement shows it anew.
class NotificationAccessible : public QAccessibleInterface {
  public:
    explicit NotificationAccessible(QLabel* status) : status_(status) {}

    bool isValid() const override { return status_ != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return status_ ? status_->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        return status_ ? QAccessible::queryAccessibleInterface(status_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? text_ : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return status_ ? globalRect(status_, status_->rect()) : QRect(); }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.invisible = status_ == nullptr || !status_->isVisible();
        return state;
    }

    void setAnnouncement(const QString& text) { text_ = text; }

  private:
    QPointer<QLabel> status_;
    QString text_;
};

class StatusBarAccessible : public QAccessibleWidget {
  public:
    explicit StatusBarAccessible(QLabel* label)
        : QAccessibleWidget(label, QAccessible::StatusBar) {}

    ~StatusBarAccessible() override {
        if (stillRegistered(id_, notification_)) {
            QAccessible::deleteAccessibleInterface(id_);
        }
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return static_cast<const QLabel*>(widget())->text();
        }
        return QAccessibleWidget::text(t);
    }

    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? notification() : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child != nullptr && child == notification() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    void announce(const QString& text) {
        NotificationAccessible* shown = notification();
        shown->setAnnouncement(text);
        QAccessibleEvent renamed(this, QAccessible::NameChanged);
        announceLedEvent(renamed);
        QAccessibleEvent show(shown, QAccessible::ObjectShow);
        announceLedEvent(show);
    }

  private:
    NotificationAccessible* notification() const {
        if (!stillRegistered(id_, notification_)) {
            notification_ = new NotificationAccessible(static_cast<QLabel*>(widget()));
            id_ = QAccessible::registerAccessibleInterface(notification_);
        }
        return notification_;
    }

    mutable NotificationAccessible* notification_ = nullptr;
    mutable QAccessible::Id id_ = 0;
};

// One tab of the side panel.
class PageTabAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
  public:
    PageTabAccessible(QTabBar* tabs, int index) : tabs_(tabs), index_(index) {}

    int index() const { return index_; }
    const QTabBar* tabs() const { return tabs_; }

    bool isValid() const override { return tabs_ != nullptr && index_ < tabs_->count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return tabs_ ? tabs_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        return tabs_ ? QAccessible::queryAccessibleInterface(tabs_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        if (!isValid()) {
            return {};
        }
        if (t == QAccessible::Name) {
            return tabs_->accessibleTabName(index_).isEmpty() ? tabs_->tabText(index_)
                                                              : tabs_->accessibleTabName(index_);
        }
        return t == QAccessible::Description ? tabs_->tabToolTip(index_) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        return isValid() ? globalRect(tabs_, tabs_->tabRect(index_)) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        const bool current = tabs_->currentIndex() == index_;
        state.selectable = true;
        state.selected = current;
        state.focusable = true;
        state.focused = current && tabs_->hasFocus();
        state.invisible = !tabs_->isVisible();
        state.disabled = !tabs_->isTabEnabled(index_);
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (action == pressAction() && isValid()) {
            tabs_->setCurrentIndex(index_);
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

  private:
    QPointer<QTabBar> tabs_;
    int index_;
};

// The side panel's tab bar: its tabs (not its scroll buttons) as page tabs. A change of page
// takes the selection from one tab and gives it to the other.
class PageTabListAccessible : public QAccessibleWidget {
  public:
    explicit PageTabListAccessible(QTabBar* tabs)
        : QAccessibleWidget(tabs, QAccessible::PageTabList),
          listener_(std::make_unique<QObject>()),
          current_(tabs->currentIndex()) {
        QObject::connect(tabs, &QTabBar::currentChanged, listener_.get(),
                         [this](int index) { selectionMoved(index); });
    }

    ~PageTabListAccessible() override {
        listener_.reset();
        for (const Made& made : made_) {
            if (stillRegistered(made.id, made.iface)) {
                QAccessible::deleteAccessibleInterface(made.id);
            }
        }
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return {};
        }
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return tabs()->count(); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) {
            return nullptr;
        }
        if (made_.size() < static_cast<std::size_t>(childCount())) {
            made_.resize(static_cast<std::size_t>(childCount()));
        }
        Made& made = made_[static_cast<std::size_t>(index)];
        if (!stillRegistered(made.id, made.iface)) {
            made.iface = new PageTabAccessible(tabs(), index);
            made.id = QAccessible::registerAccessibleInterface(made.iface);
        }
        return made.iface;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto* tab = dynamic_cast<const PageTabAccessible*>(child);
        return tab != nullptr && tab->tabs() == tabs() && tab->index() < childCount() ? tab->index()
                                                                                      : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const int index = tabs()->tabAt(tabs()->mapFromGlobal(QPoint(x, y)));
        return index >= 0 ? child(index) : nullptr;
    }

  private:
    struct Made {
        PageTabAccessible* iface = nullptr;
        QAccessible::Id id = 0;
    };

    QTabBar* tabs() const { return static_cast<QTabBar*>(widget()); }

    void selectionMoved(int index) {
        if (QAccessibleInterface* left = child(current_)) {
            QAccessibleEvent removed(left, QAccessible::SelectionRemove);
            announceLedEvent(removed);
        }
        current_ = index;
        if (QAccessibleInterface* chosen = child(index)) {
            QAccessibleEvent added(chosen, QAccessible::SelectionAdd);
            announceLedEvent(added);
        }
    }

    mutable std::vector<Made> made_;
    std::unique_ptr<QObject> listener_;
    int current_;
};

QPointer<QLabel> s_status;
QPointer<QTabBar> s_tabs;

QAccessibleInterface* windowAccessibleFactory(const QString& key, QObject* object) {
    if (object == nullptr) {
        return nullptr;
    }
    if (key == QLatin1String("QLabel") && object == s_status) {
        return new StatusBarAccessible(s_status);
    }
    if (key == QLatin1String("QTabBar") && object == s_tabs) {
        return new PageTabListAccessible(s_tabs);
    }
    return nullptr;
}

// Drops an interface made before the factory could serve the object; the next query makes
// ours.
void forgetInterfaceOf(QObject* object) {
    if (object == nullptr) {
        return;
    }
    if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
    }
}

}  // namespace

void installWindowAccessibility(QLabel* status, QTabBar* tabs) {
    s_status = status;
    s_tabs = tabs;
    QAccessible::removeFactory(&windowAccessibleFactory);
    QAccessible::installFactory(&windowAccessibleFactory);
    for (QObject* object : {static_cast<QObject*>(status), static_cast<QObject*>(tabs)}) {
        forgetInterfaceOf(object);
    }
}

void announceOn(QLabel* status, const QString& text) {
    if (status == nullptr || !ledAnnouncementsHeard()) {
        return;
    }
    if (auto* bar =
            dynamic_cast<StatusBarAccessible*>(QAccessible::queryAccessibleInterface(status))) {
        bar->announce(text);
    }
}
