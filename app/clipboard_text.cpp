#include "clipboard_text.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <xcb/xcb.h>

#include <poll.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "x11_atom.h"

namespace {

using Reply = std::unique_ptr<void, decltype(&std::free)>;

// A connection of our own to the X server with a window to receive the owner's answers:
// Qt's connection is read by Qt, and its requests cannot be cut short. Both stay for the
// life of the process, so that an owner answering late finds the window still there (a
// vanished requestor window ends some owners, xclip among them, with an X error).
class OwnerProbe {
  public:
    OwnerProbe() : connection_(xcb_connect(nullptr, &screenNumber_)) {
        if (xcb_connection_has_error(connection_) != 0) {
            return;
        }
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
        for (int k = 0; k < screenNumber_ && screens.rem > 0; ++k) {
            xcb_screen_next(&screens);
        }
        clipboard_ = x11Atom(connection_, "CLIPBOARD");
        targets_ = x11Atom(connection_, "TARGETS");
        property_ = x11Atom(connection_, "QUORVANE_CLIPBOARD_PROBE");
        if (screens.rem == 0 || clipboard_ == XCB_ATOM_NONE || targets_ == XCB_ATOM_NONE ||
            property_ == XCB_ATOM_NONE) {
            return;
        }
        window_ = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screens.data->root, 0, 0, 1,
                          1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, screens.data->root_visual, 0, nullptr);
        xcb_flush(connection_);
        ready_ = true;
    }
    ~OwnerProbe() { xcb_disconnect(connection_); }
    OwnerProbe(const OwnerProbe&) = delete;
    OwnerProbe& operator=(const OwnerProbe&) = delete;

    // Asks the owner which formats it offers and waits until the deadline for any answer of
    // it (a late answer to an earlier request shows it is answering again). True when it
    // answered, when nobody owns the clipboard, and when the probe cannot ask (Qt asks then).
    bool ownerAnswers(std::chrono::milliseconds wait) {
        if (!ready_ || xcb_connection_has_error(connection_) != 0) {
            return true;
        }
        auto* owner = xcb_get_selection_owner_reply(
            connection_, xcb_get_selection_owner(connection_, clipboard_), nullptr);
        const Reply ownerReply(owner, &std::free);
        if (owner == nullptr || owner->owner == XCB_WINDOW_NONE) {
            return true;
        }
        if (answered()) {
            return true;
        }
        xcb_convert_selection(connection_, window_, clipboard_, targets_, property_,
                              XCB_CURRENT_TIME);
        xcb_flush(connection_);
        const auto deadline = std::chrono::steady_clock::now() + wait;
        pollfd readable{xcb_get_file_descriptor(connection_), POLLIN, 0};
        while (!answered()) {
            if (xcb_connection_has_error(connection_) != 0) {
                return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                return false;
            }
            ::poll(&readable, 1, static_cast<int>(left.count()));
        }
        return true;
    }

  private:
    // Reads what has arrived; true when an answer was among it. The formats it wrote are
    // not needed: Qt asks for them again.
    bool answered() {
        bool any = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            const Reply owned(event, &std::free);
            if ((event->response_type & 0x7f) == XCB_SELECTION_NOTIFY) {
                any = true;
            }
        }
        if (any) {
            xcb_delete_property(connection_, window_, property_);
            xcb_flush(connection_);
        }
        return any;
    }

    int screenNumber_ = 0;
    xcb_connection_t* connection_;
    xcb_atom_t clipboard_ = XCB_ATOM_NONE;
    xcb_atom_t targets_ = XCB_ATOM_NONE;
    xcb_atom_t property_ = XCB_ATOM_NONE;
    xcb_window_t window_ = XCB_WINDOW_NONE;
    bool ready_ = false;
};

bool x11OwnerAnswers(std::chrono::milliseconds wait) {
    static OwnerProbe probe;
    return probe.ownerAnswers(wait);
}

}  // namespace

QString clipboardOwnerSilentMessage() {
    return QStringLiteral("The program that holds the clipboard did not answer.");
}

ClipboardText clipboardText(std::chrono::milliseconds wait) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) {
        return {};
    }
    if (QGuiApplication::platformName() == QLatin1String("xcb") && !clipboard->ownsClipboard() &&
        !x11OwnerAnswers(wait)) {
        return {{}, clipboardOwnerSilentMessage()};
    }
    // Asking for the offered formats first means a clipboard without text (an image) costs one
    // request, not one per text format Qt would try.
    const QMimeData* offered = clipboard->mimeData();
    if (offered == nullptr || !offered->hasText()) {
        return {};
    }
    return {offered->text(), {}};
}
