#include "status_line.h"

StatusLine::StatusLine(QWidget* parent) : QLabel(parent) {}

void StatusLine::setText(const QString& message) {
    message_ = message;
    showBoth();
}

void StatusLine::clear() {
    setText(QString());
}

void StatusLine::setStanding(const QString& problem) {
    if (standing_.isEmpty() && !problem.isEmpty()) {
        tip_ = toolTip();
    }
    if (!standing_.isEmpty() && problem.isEmpty()) {
        setToolTip(tip_);
    }
    standing_ = problem;
    if (!standing_.isEmpty()) {
        setToolTip(standing_);
    }
    showBoth();
}

void StatusLine::showBoth() {
    if (standing_.isEmpty()) {
        QLabel::setText(message_);
        return;
    }
    const QString first = standing_.section(QLatin1Char('\n'), 0, 0);
    QLabel::setText(message_.isEmpty() ? first : first + QStringLiteral(" ") + message_);
}
