#pragma once

#include <QAccessible>
#include <QList>
#include <QObject>
#include <QRect>
#include <QString>
#include <QTimer>

#include <vector>

class QAccessibleEvent;
class QWidget;

// Screen-reader access to the LED elements of any view of a display. Each element is a check
// box named after the element, checked while it is lit, with a Toggle and a SetFocus action;
// an element of a grid shown as an accessible table is also that table's cell. The element
// interfaces have no QObject of their own: the view's interface makes them when they are
// first asked for, registers them and deletes them with itself.

// What an element's interface asks of the view's interface that is its parent.
class LedElementHost {
  public:
    virtual ~LedElementHost() = default;

    // The view's own interface, and the view; null once the view has gone.
    virtual QAccessibleInterface* hostInterface() const = 0;
    virtual QWidget* hostWidget() const = 0;
    virtual int elementCount() const = 0;
    virtual QString elementName(int element) const = 0;
    // Where the element is drawn, in screen coordinates.
    virtual QRect elementScreenRect(int element) const = 0;
    // Lit in the pattern being edited (frames played on the display are no edit of it).
    virtual bool elementLit(int element) const = 0;
    virtual int markedElement() const = 0;
    // A press of the element, and moving the focus mark to it with the keyboard focus.
    virtual void toggleElement(int element) = 0;
    virtual void focusElement(int element) = 0;
    // The columns of a grid shown as an accessible table, 0 when the view is no table.
    virtual int tableColumns() const { return 0; }
};

// The element interfaces of one host, made when first asked for. A host whose elements change
// (another description) calls reset().
class LedElementChildren {
  public:
    LedElementChildren(LedElementHost* host, int count);
    ~LedElementChildren();
    LedElementChildren(const LedElementChildren&) = delete;
    LedElementChildren& operator=(const LedElementChildren&) = delete;

    int count() const { return static_cast<int>(children_.size()); }
    // Element `index`, made and registered if it was not; null outside.
    QAccessibleInterface* child(int index) const;
    // Element `index` only if assistive technology has asked for it already.
    QAccessibleInterface* existing(int index) const;
    // The element `iface` stands for, -1 when it is none of these.
    int indexOf(const QAccessibleInterface* iface) const;
    // Deletes every element made and starts over with `count` elements.
    void reset(int count);

  private:
    struct Child {
        QAccessibleInterface* iface = nullptr;
        QAccessible::Id id = 0;
    };
    void clear();

    LedElementHost* host_;
    mutable std::vector<Child> children_;
};

// Sends the checked state change of each of `elements`. With `makeMissing` false an element
// no one has asked for yet is left out: a large grid filled at once must not make thousands of
// interfaces for an audience that never saw them.
void announceLitChanges(const LedElementChildren& children, const QList<int>& elements,
                        bool makeMissing);
// Sends the focus event of the host's marked element while the host has the keyboard focus.
void announceMarkedFocus(const LedElementHost& host, const LedElementChildren& children);

// Announces the marked element whenever `view`'s mark moves, and when the view takes the
// focus: then once Qt has announced the view itself, so that the screen reader ends on the
// element. The connections end with `context`.
template <typename View>
void announceFocusMoves(View* view, QObject* context, const LedElementHost& host,
                        const LedElementChildren& children) {
    QObject::connect(view, &View::markMoved, context,
                     [&host, &children] { announceMarkedFocus(host, children); });
    QObject::connect(view, &View::focusChanged, context, [context, &host, &children](bool in) {
        if (in) {
            QTimer::singleShot(0, context,
                               [&host, &children] { announceMarkedFocus(host, children); });
        }
    });
}

// Where the elements' announcements go: QAccessible::updateAccessibility, or `sink` when one is
// set (Qt drops every event while no assistive technology is active, so tests on the offscreen
// platform take them here). Returns the sink it replaces; nullptr restores Qt's delivery.
using LedAccessibilityEventSink = void (*)(QAccessibleEvent* event);
LedAccessibilityEventSink setLedAccessibilityEventSink(LedAccessibilityEventSink sink);
void announceLedEvent(QAccessibleEvent& event);
// True while anyone hears the announcements: assistive technology, or a sink.
bool ledAnnouncementsHeard();

// Drops an interface of `object` that is not of class `Ours`, made by Qt's own factory before
// ours could serve it (events sent while the widget was built ask for one); the next query
// makes ours.
template <typename Ours>
void replaceForeignInterface(QObject* object) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    if (iface != nullptr && dynamic_cast<Ours*>(iface) == nullptr) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
    }
}
