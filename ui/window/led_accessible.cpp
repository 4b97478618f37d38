#include "led_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QTimer>
#include <QWidget>

#include <cstddef>
#include <memory>

#include "display_view.h"
#include "document.h"
#include "element_names.h"
#include "led_board.h"
#include "led_element_accessible.h"
#include "led_geometry.h"
#include "main_window.h"
#include "utf8_qstring.h"
#include "window_displays.h"

namespace {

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

// A display view with its elements as children. The elements whose state the document says
// changed are announced; a preview (frames played) shows no change of the pattern and says
// nothing, so that a screen reader is not flooded at the frame rate.
class DisplayAccessible : public QAccessibleWidget, public LedElementHost {
  public:
    explicit DisplayAccessible(DisplayView* view)
        : QAccessibleWidget(view, QAccessible::Grouping),
          children_(this, elementCountOf(view)),
          listener_(std::make_unique<QObject>()) {
        if (Main* main = windowOf(view)) {
            QObject::connect(main->document(), &Document::patternChanged, listener_.get(),
                             [this](int display, const QList<int>& elements) {
                                 const DisplayView* shown = this->view();
                                 if (shown != nullptr && display == documentDisplay(*shown)) {
                                     announceLitChanges(children_, elements, true);
                                 }
                             });
        }
        announceFocusMoves(view, listener_.get(), *this, children_);
    }

    ~DisplayAccessible() override { listener_.reset(); }

    int childCount() const override { return children_.count(); }
    QAccessibleInterface* child(int index) const override {
        return isValid() ? children_.child(index) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return children_.indexOf(child);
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

    // What the elements ask of their display.
    QAccessibleInterface* hostInterface() const override {
        return view() != nullptr ? QAccessible::queryAccessibleInterface(view()) : nullptr;
    }
    QWidget* hostWidget() const override {
        DisplayView* shown = view();
        return windowOf(shown) != nullptr ? shown : nullptr;
    }
    int elementCount() const override { return elementCountOf(view()); }
    QString elementName(int element) const override {
        return spokenName(view()->display(), element);
    }
    QRect elementScreenRect(int element) const override {
        const Main* main = windowOf(view());
        if (main == nullptr || main->board() == nullptr) {
            return {};
        }
        const QRect bounds = main->board()->bounds(view()->display(), element);
        return {main->mapToGlobal(bounds.topLeft()), bounds.size()};
    }
    bool elementLit(int element) const override {
        const Main* main = windowOf(view());
        return main != nullptr && main->document()->pattern(documentDisplay(*view())).test(element);
    }
    int markedElement() const override { return view() != nullptr ? view()->markedElement() : 0; }
    void toggleElement(int element) override {
        if (Main* main = windowOf(view())) {
            main->pressElement(view()->display(), element, false, false);
        }
    }
    void focusElement(int element) override {
        if (DisplayView* shown = view()) {
            shown->setMarkedElement(element);
            shown->setFocus(Qt::OtherFocusReason);
        }
    }

  private:
    DisplayView* view() const { return static_cast<DisplayView*>(widget()); }

    LedElementChildren children_;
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
