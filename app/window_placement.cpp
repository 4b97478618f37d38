#include "window_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <optional>

namespace {

constexpr const char* kPlacerName = "framePlacer";

int startOnAxis(int frameLength, int areaStart, int areaLength) {
    if (frameLength > areaLength) {
        return areaStart;
    }
    return areaStart + (areaLength - frameLength) / 2;
}

QMargins frameMargins(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    const QRect content = window.geometry();
    return {content.left() - frame.left(), content.top() - frame.top(),
            frame.right() - content.right(), frame.bottom() - content.bottom()};
}

// Watches the window and its native window for the moments at which the frame may have
// become known, and places the window again when the frame's size differs from the one it
// was last placed with.
class FramePlacer : public QObject {
  public:
    explicit FramePlacer(QWidget* window) : QObject(window), window_(window) {
        setObjectName(QString::fromLatin1(kPlacerName));
        window->installEventFilter(this);
        watchNativeWindow();
    }

    void place() {
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (window_ == nullptr || screen == nullptr) {
            return;
        }
        placedWith_ = frameMargins(*window_);
        window_->move(framePosition(window_->frameGeometry().size(), screen->availableGeometry()));
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::WinIdChange:
            case QEvent::Show:
                watchNativeWindow();
                placeIfFrameChanged();
                break;
            case QEvent::Move:
            case QEvent::Resize:
                if (watched == window_) {
                    placeIfFrameChanged();
                }
                break;
            case QEvent::Expose:
                if (watched == nativeWindow_) {
                    placeIfFrameChanged();
                }
                break;
            default:
                break;
        }
        return false;
    }

  private:
    void watchNativeWindow() {
        QWindow* native = window_ != nullptr ? window_->windowHandle() : nullptr;
        if (native != nullptr && native != nativeWindow_) {
            if (nativeWindow_ != nullptr) {
                nativeWindow_->removeEventFilter(this);
            }
            nativeWindow_ = native;
            native->installEventFilter(this);
        }
    }

    void placeIfFrameChanged() {
        if (window_ != nullptr && (!placedWith_ || *placedWith_ != frameMargins(*window_))) {
            place();
        }
    }

    QPointer<QWidget> window_;
    QPointer<QWindow> nativeWindow_;
    std::optional<QMargins> placedWith_;
};

}  // namespace

QPoint framePosition(const QSize& frame, const QRect& area) {
    return {startOnAxis(frame.width(), area.left(), area.width()),
            startOnAxis(frame.height(), area.top(), area.height())};
}

void placeOnPrimaryScreen(QWidget* window) {
    if (window == nullptr) {
        return;
    }
    // Found by name: the class has no meta-object of its own for findChild to tell it apart.
    auto* placer = dynamic_cast<FramePlacer*>(
        window->findChild<QObject*>(QString::fromLatin1(kPlacerName), Qt::FindDirectChildrenOnly));
    if (placer == nullptr) {
        placer = new FramePlacer(window);
    }
    placer->place();
}
