#include "named_combo_box.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QVariant>

#include <algorithm>

namespace {

// The current item is also the box's text (AT-SPI's Text interface), which is where a screen
// reader on Linux looks for a combo box's value: Qt 6.4 offers no selection of the list to
// find it in, so the box would be read by its name alone.
class NamedComboAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    explicit NamedComboAccessible(QComboBox* combo)
        : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) {
            return combo()->currentText();
        }
        return QAccessibleWidget::text(t);
    }

    // The read-only text of the current item.
    QString text(int startOffset, int endOffset) const override {
        const QString shown = combo()->currentText();
        const int start = std::clamp(startOffset, 0, int(shown.size()));
        const int end =
            endOffset < 0 ? int(shown.size()) : std::clamp(endOffset, start, int(shown.size()));
        return shown.mid(start, end - start);
    }
    int characterCount() const override { return int(combo()->currentText().size()); }
    void selection(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    int childCount() const override { return combo()->view() != nullptr ? 1 : 0; }
    QAccessibleInterface* child(int index) const override {
        QAbstractItemView* list = combo()->view();
        return index == 0 && list != nullptr ? QAccessible::queryAccessibleInterface(list)
                                             : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child != nullptr && combo()->view() != nullptr && child->object() == combo()->view()
                   ? 0
                   : -1;
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        const bool open = combo()->view() != nullptr && combo()->view()->isVisible();
        s.expandable = true;
        s.expanded = open;
        s.collapsed = !open;
        return s;
    }

    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == showMenuAction() || action == pressAction()) {
            const bool open = combo()->view() != nullptr && combo()->view()->isVisible();
            open ? combo()->hidePopup() : combo()->showPopup();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

  private:
    QComboBox* combo() const { return static_cast<QComboBox*>(object()); }
};

// Factories are asked for each class of an object from the most derived one up, so this one
// answers before Qt's own answers for QComboBox.
QAccessibleInterface* namedComboFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(NamedComboBox::staticMetaObject.className()) &&
        object != nullptr && object->isWidgetType()) {
        return new NamedComboAccessible(static_cast<QComboBox*>(object));
    }
    return nullptr;
}

}  // namespace

NamedComboBox::NamedComboBox(QWidget* parent) : QComboBox(parent) {
    // Qt forgets its factories with the application object and ignores a repeated one.
    QAccessible::installFactory(&namedComboFactory);
    // A new current item is a new text: the screen reader hears it while the box has focus.
    connect(this, &QComboBox::currentTextChanged, this, [this](const QString& now) {
        if (QAccessible::isActive() && now != spoken_) {
            QAccessibleTextUpdateEvent event(this, 0, spoken_, now);
            QAccessible::updateAccessibility(&event);
        }
        spoken_ = now;
    });
}
