#include "popover.h"

#include <QEvent>
#include <QPainter>
#include <QPolygon>
#include <QRegion>
#include <QScreen>
#include <QWidget>

#include <algorithm>

#include "palette.h"

namespace {

constexpr int kPointerLength = 10;
constexpr int kPointerHalfHeight = 10;
constexpr const char* kPointerName = "popoverPointer";

// The pointer: a small triangular window beside the popup, shaped by a mask so it needs no
// compositor. It is the popup's child window and hides whenever the popup hides.
class PopoverPointer : public QWidget {
  public:
    explicit PopoverPointer(QWidget* popup)
        : QWidget(popup, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                             Qt::WindowTransparentForInput) {
        setObjectName(QString::fromLatin1(kPointerName));
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(kPointerLength + 1, 2 * kPointerHalfHeight + 1);
        setMask(QRegion(shape()));
        popup->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent() &&
            (event->type() == QEvent::Hide || event->type() == QEvent::Close)) {
            hide();
        }
        return false;
    }

    void paintEvent(QPaintEvent* /*event*/) override {
        const QWidget* popup = parentWidget();
        QPainter g(this);
        g.fillRect(rect(), popup->palette().color(QPalette::Window));
        g.setPen(frameEdgeColour(popup->palette()));
        g.drawLine(0, 0, kPointerLength, kPointerHalfHeight);
        g.drawLine(kPointerLength, kPointerHalfHeight, 0, 2 * kPointerHalfHeight);
    }

  private:
    static QPolygon shape() {
        return QPolygon({QPoint(0, 0), QPoint(kPointerLength + 1, kPointerHalfHeight),
                         QPoint(0, 2 * kPointerHalfHeight + 1)});
    }
};

}  // namespace

int popoverPointerLength() {
    return kPointerLength;
}

QPoint popoverPosition(const QSize& size, const QRect& anchor, const QRect& screen) {
    int x = anchor.left() - kPointerLength - size.width();
    int y = anchor.top() + (anchor.height() - size.height()) / 2;
    if (screen.isValid()) {
        x = std::clamp(x, screen.left(),
                       std::max(screen.left(), screen.right() + 1 - size.width()));
        y = std::clamp(y, screen.top(),
                       std::max(screen.top(), screen.bottom() + 1 - size.height()));
    }
    return {x, y};
}

void showAsPopover(QWidget* popup, QWidget* anchor) {
    if (popup == nullptr || anchor == nullptr) {
        return;
    }
    const QRect anchorRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    QScreen* screen = anchor->screen();
    const QRect area = screen != nullptr ? screen->availableGeometry() : QRect();
    const QSize size = popup->size();
    const QPoint at = popoverPosition(size, anchorRect, area);
    // The content area goes there: a popup has no frame, but some platforms invent one.
    popup->setGeometry(QRect(at, size));
    popup->show();

    // Found by name: the class has no meta-object of its own for findChild to tell it apart.
    QWidget* pointer =
        popup->findChild<QWidget*>(QString::fromLatin1(kPointerName), Qt::FindDirectChildrenOnly);
    if (pointer == nullptr) {
        pointer = new PopoverPointer(popup);
    }
    // The tip points at the anchor's vertical centre, kept within the popup's own height.
    const int centre = anchorRect.top() + anchorRect.height() / 2;
    const int top = std::clamp(centre - kPointerHalfHeight, at.y(),
                               std::max(at.y(), at.y() + size.height() - pointer->height()));
    pointer->setGeometry(QRect(QPoint(at.x() + size.width() - 1, top), pointer->size()));
    pointer->show();
    pointer->raise();
}
