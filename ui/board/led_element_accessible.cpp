/*
 * Gives each LED element an accessible interface and sends the events that tell assistive
 * technology about changes. An element interface stores only its host and index and asks the host
 * for everything else at the moment of a query. LedElementChildren creates these interfaces on
 * demand, registers them with Qt and deletes them, so the host has to outlive it. The announce
 * functions fetch elements from there and send through announceLedEvent(), which delivers either
 * to the replacement sink or to Qt.
 */
#include "led_element_accessible.h"

#include <QAccessibleActionInterface>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// Shared by the announcements of all views; null means that events go to Qt.
LedAccessibilityEventSink s_eventSink = nullptr;

// The action and table cell sides are reached through interface_cast(). As no lit or focus state
// is cached here, a change in the view needs no update of this object, only an event.
class ElementAccessible : public QAccessibleInterface,
                          public QAccessibleActionInterface,
                          public QAccessibleTableCellInterface {
  public:
    ElementAccessible(LedElementHost* host, int element) : host_(host), element_(element) {}

    const LedElementHost* host() const { return host_; }
    int element() const { return element_; }

    // Turns false when the view has gone or the host has fewer elements than before, so an
    // interface still held by a client answers with empty values.
    bool isValid() const override {
        return host_->hostWidget() != nullptr && element_ >= 0 && element_ < host_->elementCount();
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        const QWidget* view = host_->hostWidget();
        // The handle belongs to the top-level window and is null until that window has been
        // created natively.
        return view != nullptr ? view->window()->windowHandle() : nullptr;
    }

    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return host_->hostInterface(); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name || !isValid()) {
            return {};
        }
        return host_->elementName(element_);
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override { return isValid() ? host_->elementScreenRect(element_) : QRect(); }

    QAccessible::Role role() const override { return QAccessible::CheckBox; }

    QAccessible::State state() const override {
        QAccessible::State state;
        const QWidget* view = host_->hostWidget();
        // Only the invalid flag is reported here; the lines below need both a view and an index
        // the host knows.
        if (view == nullptr || !isValid()) {
            state.invalid = true;
            return state;
        }
        state.checkable = true;
        state.checked = host_->elementLit(element_);
        // Tests a single bit: StrongFocus and WheelFocus include it, ClickFocus alone does not.
        state.focusable = (view->focusPolicy() & Qt::TabFocus) != 0;
        // The keyboard focus belongs to the whole view, so the marked element stands in for it,
        // and only while the view has it.
        state.focused = view->hasFocus() && host_->markedElement() == element_;
        state.invisible = !view->isVisible();
        state.disabled = !view->isEnabled();
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ActionInterface) {
            // With several base classes the action and cell parts lie at different addresses
            // within the object. The cast picks the right one before the type is lost in void*;
            // returning plain `this` would give callers the wrong part.
            return static_cast<QAccessibleActionInterface*>(this);
        }
        // A view without columns is no table, so its elements must not offer themselves as cells.
        if (type == QAccessible::TableCellInterface && host_->tableColumns() > 0) {
            return static_cast<QAccessibleTableCellInterface*>(this);
        }
        return nullptr;
    }

    QStringList actionNames() const override {
        return {QAccessibleActionInterface::toggleAction(),
                QAccessibleActionInterface::setFocusAction()};
    }
    void doAction(const QString& name) override {
        const QWidget* view = host_->hostWidget();
        // A disabled view refuses actions from assistive technology as well. Names other than the
        // two below do nothing.
        if (view == nullptr || !isValid() || !view->isEnabled()) {
            return;
        }
        if (name == QAccessibleActionInterface::toggleAction()) {
            host_->toggleElement(element_);
        } else if (name == QAccessibleActionInterface::setFocusAction()) {
            host_->focusElement(element_);
        }
    }
    QStringList keyBindingsForAction(const QString& name) const override {
        if (name == QAccessibleActionInterface::toggleAction()) {
            return {QStringLiteral("Space")};
        }
        return {};
    }

    // The table cell, for a grid shown as a table.
    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override {
        const int columns = host_->tableColumns();
        // With 8 columns, element 19 is in column 3 and row 2. The check also avoids dividing by
        // zero when the view is no table.
        return columns > 0 ? element_ % columns : -1;
    }
    int rowIndex() const override {
        const int columns = host_->tableColumns();
        return columns > 0 ? element_ / columns : -1;
    }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return host_->hostInterface(); }

  private:
    // The host is the parent interface, which deletes its elements before it goes.
    LedElementHost* host_;
    int element_;
};

}  // namespace

LedElementChildren::LedElementChildren(LedElementHost* host, int count)
    : host_(host), children_(static_cast<std::size_t>(std::max(count, 0))) {}

LedElementChildren::~LedElementChildren() {
    clear();
}

void LedElementChildren::clear() {
    for (const Child& made : children_) {
        // Qt may have deleted the interface already, leaving the stored pointer dangling.
        // Comparing it with what is now registered under the id, without dereferencing it, makes
        // sure that only our own living interface is deleted. An id of 0 marks a slot never
        // filled.
        if (made.id != 0 && QAccessible::accessibleInterface(made.id) == made.iface) {
            QAccessible::deleteAccessibleInterface(made.id);
        }
    }
    children_.clear();
}

void LedElementChildren::reset(int count) {
    // The old interfaces go before the slots are resized, so none made for the former elements is
    // served for a new one with the same index.
    clear();
    children_.resize(static_cast<std::size_t>(std::max(count, 0)));
}

QAccessibleInterface* LedElementChildren::existing(int index) const {
    if (index < 0 || index >= count()) {
        return nullptr;
    }
    const Child& made = children_[static_cast<std::size_t>(index)];
    // Makes the same check as clear(), so a slot whose interface has been deleted counts as not
    // made.
    return made.id != 0 && QAccessible::accessibleInterface(made.id) == made.iface ? made.iface
                                                                                   : nullptr;
}

QAccessibleInterface* LedElementChildren::child(int index) const {
    if (index < 0 || index >= count() || host_->hostWidget() == nullptr) {
        return nullptr;
    }
    if (QAccessibleInterface* made = existing(index)) {
        return made;
    }
    // The cache owns a registered element; it is made again only if someone deleted it.
    Child& made = children_[static_cast<std::size_t>(index)];
    // Overwrites a stale slot too, since existing() has just found nothing alive in it. The id has
    // to be kept with the pointer, as later checks and the deletion go through it.
    made.iface = new ElementAccessible(host_, index);
    made.id = QAccessible::registerAccessibleInterface(made.iface);
    return made.iface;
}

int LedElementChildren::indexOf(const QAccessibleInterface* iface) const {
    const auto* element = dynamic_cast<const ElementAccessible*>(iface);
    // Elements of other views are of the same class, so the host is compared as well as the type.
    if (element == nullptr || element->host() != host_ || element->element() < 0 ||
        element->element() >= count()) {
        return -1;
    }
    return element->element();
}

void announceLitChanges(const LedElementChildren& children, const QList<int>& elements,
                        bool makeMissing) {
    for (const int k : elements) {
        QAccessibleInterface* element = makeMissing ? children.child(k) : children.existing(k);
        if (element != nullptr) {
            QAccessible::State changed;
            // In this event the flag says that the checked state changed, not that it is now on. A
            // listener reads the new value through state(), which asks the host, so the host must
            // already hold the new pattern when this is called.
            changed.checked = true;
            QAccessibleStateChangeEvent event(element, changed);
            announceLedEvent(event);
        }
    }
}

void announceMarkedFocus(const LedElementHost& host, const LedElementChildren& children) {
    const QWidget* view = host.hostWidget();
    if (view == nullptr || !view->hasFocus()) {
        return;
    }
    // Makes the interface if no one has asked for it yet, unlike existing(). A marked index
    // outside the range gives null and no event is sent.
    if (QAccessibleInterface* element = children.child(host.markedElement())) {
        QAccessibleEvent event(element, QAccessible::Focus);
        announceLedEvent(event);
    }
}

LedAccessibilityEventSink setLedAccessibilityEventSink(LedAccessibilityEventSink sink) {
    // Returning the former sink lets a caller put it back when done.
    const LedAccessibilityEventSink previous = s_eventSink;
    s_eventSink = sink;
    return previous;
}

void announceLedEvent(QAccessibleEvent& event) {
    // A sink takes the place of Qt's delivery, so an event never goes to both. It gets a pointer
    // to an event on the sender's stack and must not keep it after returning.
    if (s_eventSink != nullptr) {
        s_eventSink(&event);
    } else {
        QAccessible::updateAccessibility(&event);
    }
}

bool ledAnnouncementsHeard() {
    // Follows the choice in announceLedEvent(): with a sink set the answer is true even while Qt
    // reports accessibility as inactive.
    return s_eventSink != nullptr || QAccessible::isActive();
}
