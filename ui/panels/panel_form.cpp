#include "panel_form.h"

#include <QFont>
#include <QLabel>

#include "app.h"
#include "set_commands.h"
#include "status_text_label.h"
#include "utf8_qstring.h"

namespace panel_form {

int indexOf(quorvane::DisplayKind display) {
    return static_cast<int>(quorvane::selectorOf(display) - 1);
}

std::size_t slot(quorvane::DisplayKind display) {
    return static_cast<std::size_t>(indexOf(display));
}

QString noun(quorvane::DisplayKind display) {
    return toQString(quorvane::setNoun(quorvane::descriptionOf(display)));
}

QString title(quorvane::DisplayKind display) {
    QString text = noun(display);
    text[0] = text[0].toUpper();
    return text;
}

QString spokenName(const QString& title, const QString& what) {
    if (!title.isEmpty()) {
        return title + QLatin1Char(' ') + what;
    }
    QString text = what;
    if (!text.isEmpty()) {
        text[0] = text[0].toUpper();
    }
    return text;
}

QString quoted(const QString& text) {
    return QStringLiteral("\u201C%1\u201D").arg(text);
}

QLabel* caption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

QLabel* heading(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

QLabel* problemLabel(const QString& objectName, const QString& accessibleName, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setAccessibleName(accessibleName);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->hide();
    return label;
}

StatusTextLabel* messageLabel(const QString& objectName, const QString& accessibleName,
                              QWidget* parent) {
    auto* label = new StatusTextLabel(accessibleName, parent);
    label->setObjectName(objectName);
    return label;
}

void showProblem(QLabel* label, const QString& text) {
    label->setText(text.isEmpty() ? QString() : QStringLiteral("\u26A0 ") + text);
    label->setVisible(!text.isEmpty());
}

LedBoard::Colours pictureColours() {
    if (const App* app = App::instance()) {
        return {app->cSelected, app->cDefault, app->cBorder};
    }
    return {QColor(0xFF, 0x00, 0x00), QColor(0xFF, 0xFF, 0x00), QColor(Qt::black)};
}

}  // namespace panel_form
