#include "led_accessible.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleWidget>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstddef>
#include <memory>
#include <vector>

#include "display_view.h"
#include "document.h"
#include "element_names.h"
#include "led_board.h"
#include "led_geometry.h"
#include "main_window.h"
#include "utf8_qstring.h"
#include "window_displays.h"

namespace {

LedAccessibilityEventSink s_eventSink = nullptr;

void announce(QAccessibleEvent& event) {
    if (s_eventSink != nullptr) {
        s_eventSink(&event);
    } else {
        QAccessible::updateAccessibility(&event);
    }
}

Main* windowOf(const DisplayView* view) {
    return view != nullptr ? qobject_cast<Main*>(view->window()) : nullptr;
}

int elementCountOf(const DisplayView* view) {
    return view != nullptr ? quorvane::board::elementCount(view->display()) : 0;
}

// The document's number of the display a view shows.
int documentDisplay(const DisplayView& view) {
    return static_cast<int>(view.display() - 1);
}

// The element in the pattern being edited; frames played on a display are no edit of it.
bool isLit(const Main& main, const DisplayView& view, int element) {
    return main.document()->pattern(documentDisplay(view)).test(element);
}

QString spokenName(std::int64_t display, int element) {
    const auto k = static_cast<std::size_t>(element);
    switch (display) {
        case quorvane::kDigit1:
            return toQString(quorvane::kDigit1SpokenNames[k]);
        case quorvane::kDigit2:
            return toQString(quorvane::kDigit2SpokenNames[k]);
        case quorvane::kMatrix:
            return QStringLiteral("row %1, column %2")
                .arg(quorvane::matrixRow(element) + 1)
                .arg(quorvane::matrixColumn(element) + 1);
        default:
            return {};
    }
}

// One LED element. It has no QObject of its own, so the cache keeps it under an id only; the
// display's interface makes it, registers it and deletes it again.
class ElementAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
  public:
    ElementAccessible(DisplayView* view, int element) : view_(view), element_(element) {}

    const DisplayView* view() const { return view_; }
    int element() const { return element_; }

    bool isValid() const override {
        return element_ >= 0 && element_ < elementCountOf(view_) && windowOf(view_) != nullptr;
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }

    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        return view_ ? QAccessible::queryAccessibleInterface(view_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name || !isValid()) {
            return {};
        }
        return spokenName(view_->display(), element_);
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        const Main* main = windowOf(view_);
        if (main == nullptr || main->board() == nullptr) {
            return {};
        }
        const QRect bounds = main->board()->bounds(view_->display(), element_);
        return {main->mapToGlobal(bounds.topLeft()), bounds.size()};
    }

    QAccessible::Role role() const override { return QAccessible::CheckBox; }

    QAccessible::State state() const override {
        QAccessible::State state;
        const Main* main = windowOf(view_);
        if (main == nullptr) {
            state.invalid = true;
            return state;
        }
        state.checkable = true;
        state.checked = isLit(*main, *view_, element_);
        state.focusable = (view_->focusPolicy() & Qt::TabFocus) != 0;
        state.focused = view_->hasFocus() && view_->markedElement() == element_;
        state.invisible = !view_->isVisible();
        state.disabled = !view_->isEnabled();
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override {
        return {QAccessibleActionInterface::toggleAction(),
                QAccessibleActionInterface::setFocusAction()};
    }
    void doAction(const QString& name) override {
        Main* main = windowOf(view_);
        if (main == nullptr || !isValid() || !view_->isEnabled()) {
            return;
        }
        if (name == QAccessibleActionInterface::toggleAction()) {
            main->pressElement(view_->display(), element_, false, false);
        } else if (name == QAccessibleActionInterface::setFocusAction()) {
            view_->setMarkedElement(element_);
            view_->setFocus(Qt::OtherFocusReason);
        }
    }
    QStringList keyBindingsForAction(const QString& name) const override {
        if (name == QAccessibleActionInterface::toggleAction()) {
            return {QStringLiteral("Space")};
        }
        return {};
    }

  private:
    QPointer<DisplayView> view_;
    int element_;
};

// A display view with its elements as children. The elements whose state the document says
// changed are announced; a preview (frames played) shows no change of the pattern and says
// nothing, so that a screen reader is not flooded at the frame rate.
class DisplayAccessible : public QAccessibleWidget {
  public:
    explicit DisplayAccessible(DisplayView* view)
        : QAccessibleWidget(view, QAccessible::Grouping),
          children_(static_cast<std::size_t>(elementCountOf(view))),
          listener_(std::make_unique<QObject>()) {
        if (Main* main = windowOf(view)) {
            QObject::connect(main->document(), &Document::patternChanged, listener_.get(),
                             [this](int display, const QList<int>& elements) {
                                 announceLitChanges(display, elements);
                             });
        }
        QObject::connect(view, &DisplayView::markMoved, listener_.get(),
                         [this] { announceFocus(); });
        // Qt announces the focused view itself after its focus-in handler; the element
        // follows once that has gone out, so that the screen reader ends on the element.
        QObject::connect(view, &DisplayView::focusChanged, listener_.get(), [this](bool in) {
            if (in) {
                QTimer::singleShot(0, listener_.get(), [this] { announceFocus(); });
            }
        });
    }

    ~DisplayAccessible() override {
        listener_.reset();
        for (const Child& made : children_) {
            if (made.id != 0 && QAccessible::accessibleInterface(made.id) == made.iface) {
                QAccessible::deleteAccessibleInterface(made.id);
            }
        }
    }

    int childCount() const override { return static_cast<int>(children_.size()); }

    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount() || !isValid()) {
            return nullptr;
        }
        Child& made = children_[static_cast<std::size_t>(index)];
        // The cache owns a registered element; make it again only if someone deleted it.
        if (made.id == 0 || QAccessible::accessibleInterface(made.id) != made.iface) {
            made.iface = new ElementAccessible(view(), index);
            made.id = QAccessible::registerAccessibleInterface(made.iface);
        }
        return made.iface;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto* element = dynamic_cast<const ElementAccessible*>(child);
        if (element == nullptr || element->view() != view() || element->element() < 0 ||
            element->element() >= childCount()) {
            return -1;
        }
        return element->element();
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        const Main* main = windowOf(view());
        if (main == nullptr || main->board() == nullptr) {
            return nullptr;
        }
        const QPoint at = main->mapFromGlobal(QPoint(x, y));
        for (const LedBoard::ElementRef& hit : main->board()->hitsAt(at.x(), at.y())) {
            if (hit.display == view()->display()) {
                return child(hit.index);
            }
        }
        return nullptr;
    }

    QAccessibleInterface* focusChild() const override {
        const DisplayView* shown = view();
        return shown != nullptr && shown->hasFocus() ? child(shown->markedElement()) : nullptr;
    }

  private:
    struct Child {
        ElementAccessible* iface = nullptr;
        QAccessible::Id id = 0;
    };

    DisplayView* view() const { return static_cast<DisplayView*>(widget()); }

    void announceLitChanges(int display, const QList<int>& elements) {
        const DisplayView* shown = view();
        if (shown == nullptr || display != documentDisplay(*shown)) {
            return;
        }
        for (const int k : elements) {
            if (QAccessibleInterface* element = child(k)) {
                QAccessible::State changed;
                changed.checked = true;
                QAccessibleStateChangeEvent event(element, changed);
                announce(event);
            }
        }
    }

    void announceFocus() {
        const DisplayView* shown = view();
        if (shown == nullptr || !shown->hasFocus()) {
            return;
        }
        if (QAccessibleInterface* element = child(shown->markedElement())) {
            QAccessibleEvent event(element, QAccessible::Focus);
            announce(event);
        }
    }

    mutable std::vector<Child> children_;
    // The context of the connections: they end with this interface.
    std::unique_ptr<QObject> listener_;
};

// The document window is a frame to assistive technology (a plain widget would be a filler).
class FrameAccessible : public QAccessibleWidget {
  public:
    explicit FrameAccessible(Main* window) : QAccessibleWidget(window, QAccessible::Window) {}
};

QAccessibleInterface* ledAccessibleFactory(const QString& key, QObject* object) {
    if (key == QLatin1String("DisplayView")) {
        if (auto* view = qobject_cast<DisplayView*>(object)) {
            return new DisplayAccessible(view);
        }
    } else if (key == QLatin1String("Main")) {
        if (auto* window = qobject_cast<Main*>(object)) {
            return new FrameAccessible(window);
        }
    }
    return nullptr;
}

// Drops an interface that the widget factory made before ours could (events sent while the
// widget was built ask for one); the next query makes ours.
template <typename Ours>
void replaceForeignInterface(QObject* object) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    if (iface != nullptr && dynamic_cast<Ours*>(iface) == nullptr) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
    }
}

}  // namespace

void installLedAccessibility(Main& window) {
    // The factory list is emptied when the application object goes away; install again for
    // every window (removing first keeps a single entry).
    QAccessible::removeFactory(&ledAccessibleFactory);
    QAccessible::installFactory(&ledAccessibleFactory);
    replaceForeignInterface<FrameAccessible>(&window);
    for (const std::int64_t display : {quorvane::kDigit1, quorvane::kDigit2, quorvane::kMatrix}) {
        if (DisplayView* view = window.displayView(display)) {
            replaceForeignInterface<DisplayAccessible>(view);
        }
    }
}

void sendAccessibleEvent(QAccessibleEvent& event) {
    announce(event);
}

bool accessibleEventsHeard() {
    return s_eventSink != nullptr || QAccessible::isActive();
}

LedAccessibilityEventSink setLedAccessibilityEventSink(LedAccessibilityEventSink sink) {
    const LedAccessibilityEventSink previous = s_eventSink;
    s_eventSink = sink;
    return previous;
}
