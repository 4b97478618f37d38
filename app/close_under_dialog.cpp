#include "close_under_dialog.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "x11_atom.h"

namespace {

// The top-level widget shown in that native window, if it is one of ours.
QWidget* widgetOfWindow(xcb_window_t id) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->internalWinId() == static_cast<WId>(id)) {
            return widget;
        }
    }
    return nullptr;
}

// Whether the modal widget keeps `window` from its own events, as Qt decides for a modal
// window: every window for an application-modal one, its parent's window for a window-modal
// one.
bool blocks(const QWidget* modal, const QWidget* window) {
    if (modal == nullptr || modal == window) {
        return false;
    }
    if (modal->windowModality() == Qt::ApplicationModal) {
        return true;
    }
    const QWidget* parent = modal->parentWidget();
    return parent != nullptr && parent->window() == window;
}

void closeBehindDialogs(QWidget* window) {
    // A dialog that refuses to close (a box without a way to dismiss it) keeps the window.
    while (QWidget* modal = QApplication::activeModalWidget()) {
        if (!blocks(modal, window) || !modal->close()) {
            break;
        }
    }
    // Once the dialogs' own event loops, if any, have returned.
    QTimer::singleShot(0, window, [window] {
        if (window->isVisible() && !blocks(QApplication::activeModalWidget(), window)) {
            window->close();
        }
    });
}

class DeleteWindowFilter : public QAbstractNativeEventFilter {
  public:
    DeleteWindowFilter(xcb_atom_t protocols, xcb_atom_t deleteWindow)
        : protocols_(protocols), deleteWindow_(deleteWindow) {}

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t") {
            return false;
        }
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) {
            return false;
        }
        const auto* client = static_cast<const xcb_client_message_event_t*>(message);
        if (client->format != 32 || client->type != protocols_ ||
            client->data.data32[0] != deleteWindow_) {
            return false;
        }
        QWidget* window = widgetOfWindow(client->window);
        if (window == nullptr || !blocks(QApplication::activeModalWidget(), window)) {
            return false;  // Qt closes it as usual
        }
        // Not from inside the platform's event handling.
        QTimer::singleShot(0, window, [target = QPointer<QWidget>(window)] {
            if (target) {
                closeBehindDialogs(target);
            }
        });
        return true;
    }

  private:
    xcb_atom_t protocols_;
    xcb_atom_t deleteWindow_;
};

}  // namespace

bool installCloseUnderDialog(QApplication& app) {
    static bool installed = false;
    if (installed) {
        return true;
    }
    const auto* x11 = app.nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr) {
        return false;
    }
    const xcb_atom_t protocols = x11Atom(connection, "WM_PROTOCOLS");
    const xcb_atom_t deleteWindow = x11Atom(connection, "WM_DELETE_WINDOW");
    if (protocols == XCB_ATOM_NONE || deleteWindow == XCB_ATOM_NONE) {
        return false;
    }
    // Lives as long as the process: the event dispatcher may still ask it while the
    // application object goes.
    static DeleteWindowFilter filter(protocols, deleteWindow);
    app.installNativeEventFilter(&filter);
    installed = true;
    return true;
}
