#include "display_view.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QKeySequence>

#include "element_navigation.h"
#include "window_displays.h"

namespace {

const quorvane::DisplayDescription& descriptionOf(std::int64_t display) {
    return quorvane::descriptionOf(
        quorvane::displayKindOf(display).value_or(quorvane::DisplayKind::Digit1));
}

}  // namespace

DisplayView::DisplayView(std::int64_t display, QWidget* parent)
    : QWidget(parent), display_(display), marked_(quorvane::firstElement(descriptionOf(display))) {
    // Presses go to the window underneath, which hit-tests the elements and hands the focus
    // here; Tab reaches the display like any control.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::TabFocus);
}

void DisplayView::setMarkedElement(int element) {
    if (element < 0 || element >= descriptionOf(display_).elementCount() || element == marked_) {
        return;
    }
    marked_ = element;
    emit markMoved(marked_);
}

void DisplayView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        emit copyRequested();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        emit pasteRequested();
        return;
    }
    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    const bool control = event->modifiers().testFlag(Qt::ControlModifier);
    if (const std::optional<quorvane::Direction> direction = arrowDirection(event->key())) {
        setMarkedElement(quorvane::nextElement(descriptionOf(display_), marked_, *direction));
        return;
    }
    switch (event->key()) {
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            emit toggleRequested(marked_, shift, control);
            return;
        case Qt::Key_Menu:
            emit menuRequested(mapToGlobal(rect().center()));
            return;
        default:
            break;
    }
    const QString text = event->text();
    if (!control && !event->modifiers().testFlag(Qt::MetaModifier) && !text.isEmpty() &&
        text.front().isPrint()) {
        emit characterTyped(text);
        return;
    }
    QWidget::keyPressEvent(event);
}

std::optional<quorvane::Direction> arrowDirection(int key) {
    switch (key) {
        case Qt::Key_Left:
            return quorvane::Direction::Left;
        case Qt::Key_Right:
            return quorvane::Direction::Right;
        case Qt::Key_Up:
            return quorvane::Direction::Up;
        case Qt::Key_Down:
            return quorvane::Direction::Down;
        default:
            return std::nullopt;
    }
}

void DisplayView::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    emit focusChanged(true);
}

void DisplayView::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    emit focusChanged(false);
}

void DisplayView::contextMenuEvent(QContextMenuEvent* event) {
    emit menuRequested(event->globalPos());
}
