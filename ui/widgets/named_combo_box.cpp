#include "named_combo_box.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QVariant>

namespace {

class NamedComboAccessible : public QAccessibleWidget {
  public:
    explicit NamedComboAccessible(QComboBox* combo)
        : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) {
            return combo()->currentText();
        }
        return QAccessibleWidget::text(t);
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
}
