#include "status_text_label.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include <algorithm>

namespace {

// The label's name is its accessible name; its text, through the text interface, what it shows.
class StatusTextAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    explicit StatusTextAccessible(QLabel* label)
        : QAccessibleWidget(label, QAccessible::StaticText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Description) {
            return shown();
        }
        return QAccessibleWidget::text(t);
    }

    // Text interface: the label's text, nothing selectable through it.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override {
        const QString all = shown();
        start = std::clamp(start, 0, static_cast<int>(all.size()));
        end = end < 0 ? static_cast<int>(all.size())
                      : std::clamp(end, start, static_cast<int>(all.size()));
        return all.mid(start, end - start);
    }
    int characterCount() const override { return static_cast<int>(shown().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* start, int* end) const override {
        *start = *end = 0;
        return {};
    }

  private:
    QString shown() const { return static_cast<const QLabel*>(widget())->text(); }
};

QAccessibleInterface* statusTextFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("StatusTextLabel") && object && object->isWidgetType()) {
        return new StatusTextAccessible(static_cast<QLabel*>(object));
    }
    return nullptr;
}

}  // namespace

StatusTextLabel::StatusTextLabel(const QString& accessibleName, QWidget* parent) : QLabel(parent) {
    static const bool installed = [] {
        QAccessible::installFactory(&statusTextFactory);
        return true;
    }();
    (void)installed;
    setAccessibleName(accessibleName);
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Reachable with Tab, so that a screen reader can read it again.
    setFocusPolicy(Qt::TabFocus);
}

void StatusTextLabel::setStatus(const QString& text) {
    const QString before = this->text();
    if (text == before) {
        return;
    }
    setText(text);
    if (QAccessible::isActive()) {
        QAccessibleTextUpdateEvent event(this, 0, before, text);
        QAccessible::updateAccessibility(&event);
    }
}
