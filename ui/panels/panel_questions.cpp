#include "panel_questions.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <memory>
#include <utility>

namespace panel_questions {

void askWithMenu(QWidget* anchor, const QString& objectName, const QString& question,
                 const QStringList& choices, QObject* context, Answer answer) {
    auto* menu = new QMenu(anchor);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(objectName);
    menu->setAccessibleName(question);
    QAction* heading = menu->addAction(question);
    heading->setEnabled(false);
    menu->addSeparator();
    auto chosen = std::make_shared<std::optional<int>>();
    for (int k = 0; k < choices.size(); ++k) {
        QAction* item = menu->addAction(choices[k]);
        QObject::connect(item, &QAction::triggered, menu, [chosen, k] { *chosen = k; });
    }
    // A chosen item is triggered after the menu hid: the answer waits for the event loop.
    QObject::connect(menu, &QMenu::aboutToHide, context,
                     [context, chosen, answer = std::move(answer)] {
                         QTimer::singleShot(0, context, [chosen, answer] { answer(*chosen); });
                     });
    menu->popup(anchor->mapToGlobal(QPoint(0, anchor->height())));
}

void askWithMessageBox(QWidget* parent, const QString& title, const QString& question,
                       const QString& detail, const std::vector<Button>& buttons,
                       std::optional<int> defaultButton, QObject* context, Answer answer) {
    auto* box =
        new QMessageBox(QMessageBox::Question, title, question, QMessageBox::NoButton, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    if (!detail.isEmpty()) {
        box->setInformativeText(detail);
    }
    std::vector<QPushButton*> pushed;
    for (const Button& button : buttons) {
        pushed.push_back(box->addButton(button.caption, button.role));
    }
    QPushButton* cancel = box->addButton(QMessageBox::Cancel);
    box->setDefaultButton(defaultButton && *defaultButton >= 0 &&
                                  *defaultButton < static_cast<int>(pushed.size())
                              ? pushed[static_cast<std::size_t>(*defaultButton)]
                              : cancel);
    // Sent when the box is answered or dismissed, never when it goes with its parent.
    QObject::connect(box, &QDialog::finished, context, [box, pushed, answer = std::move(answer)] {
        for (std::size_t k = 0; k < pushed.size(); ++k) {
            if (box->clickedButton() == pushed[k]) {
                answer(static_cast<int>(k));
                return;
            }
        }
        answer(std::nullopt);
    });
    box->open();
}

void showActionsAsContextMenu(QAbstractScrollArea* view) {
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(view, &QWidget::customContextMenuRequested, view, [view](const QPoint& at) {
        if (view->actions().isEmpty()) {
            return;
        }
        auto* menu = new QMenu(view);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->addActions(view->actions());
        menu->popup(view->viewport()->mapToGlobal(at));
    });
}

}  // namespace panel_questions
