#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QAbstractScrollArea;
class QObject;
class QWidget;

// The panels' questions, asked without an event loop of their own: each shows its window and
// returns at once; the answer comes later from the event loop, and only while `context` lives.
// The question's window is a child of the panel, so when the window closes under it, it goes
// with the panel and gives no answer at all: nothing on the stack is left pointing at it.
namespace panel_questions {

// The index of the choice taken, nothing when the question was dismissed.
using Answer = std::function<void(std::optional<int> choice)>;

// A menu below `anchor` with the question as its disabled first line and one item per choice.
void askWithMenu(QWidget* anchor, const QString& objectName, const QString& question,
                 const QStringList& choices, QObject* context, Answer answer);

struct Button {
    QString caption;
    QMessageBox::ButtonRole role;
};
// A window-modal message box over `parent`: the buttons in order, then Cancel (dismissing it
// as Escape or the box's close do). `defaultButton` is an index of `buttons`, or nothing for
// Cancel.
void askWithMessageBox(QWidget* parent, const QString& title, const QString& question,
                       const QString& detail, const std::vector<Button>& buttons,
                       std::optional<int> defaultButton, QObject* context, Answer answer);

// Shows the view's own actions as its context menu (the mouse's or the Menu key's), the way
// Qt::ActionsContextMenu does but without that policy's nested event loop.
void showActionsAsContextMenu(QAbstractScrollArea* view);

}  // namespace panel_questions
