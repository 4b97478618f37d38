#include "set_list_view.h"

#include <QKeyEvent>

void SetListView::keyPressEvent(QKeyEvent* event) {
    if (state() != EditingState && event->modifiers() == Qt::NoModifier) {
        switch (event->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                event->accept();
                emit showRequested();
                return;
            case Qt::Key_Delete:
                event->accept();
                emit removeRequested();
                return;
            default:
                break;
        }
    }
    QListView::keyPressEvent(event);
}
