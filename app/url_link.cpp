#include "url_link.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

#include "open_url.h"

UrlLink::UrlLink(QWidget* parent) : QLabel(parent) {}

bool UrlLink::MouseDown(int /*x*/, int /*y*/) {
    openUrl(Url);
    return false;
}

void UrlLink::MouseEnter() {
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    setCursor(Qt::PointingHandCursor);
}

void UrlLink::MouseExit() {
    QFont f = font();
    f.setUnderline(false);
    setFont(f);
    setCursor(Qt::ArrowCursor);
}

void UrlLink::Initialize(const QString& caption, const QString& url) {
    // A scratch picture serves only for measuring text.
    QImage scratch(1, 1, QImage::Format_ARGB32);
    QPainter painter(&scratch);
    // The label's whole font: its family, size, underline, bold and italic among the rest.
    painter.setFont(font());
    setText(caption);
    Url = url;
    const qreal measure = QFontMetricsF(painter.font(), &scratch).horizontalAdvance(text());
    painter.end();
    resize(static_cast<int>(std::trunc(measure)), height());
}

void UrlLink::enterEvent(QEnterEvent* event) {
    MouseEnter();
    QLabel::enterEvent(event);
}

void UrlLink::leaveEvent(QEvent* event) {
    MouseExit();
    QLabel::leaveEvent(event);
}

void UrlLink::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    MouseDown(at.x(), at.y());
    // The press belongs to the link: the window under it must not see it (it would close).
    event->accept();
}
