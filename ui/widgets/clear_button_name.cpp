#include "clear_button_name.h"

#include <QLineEdit>
#include <QToolButton>

void nameClearButton(QLineEdit* edit) {
    if (edit == nullptr || !edit->isClearButtonEnabled()) {
        return;
    }
    QString field = edit->accessibleName();
    if (!field.isEmpty()) {
        field[0] = field[0].toLower();
    }
    const QString name =
        field.isEmpty() ? QStringLiteral("Clear") : QStringLiteral("Clear ") + field;
    // The button is the field's own tool button (Qt's icon button), made with the action.
    for (QToolButton* button : edit->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
        button->setAccessibleName(name);
        button->setToolTip(name);
    }
}
