#include "termination_signals.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

constexpr int kHandled[] = {SIGTERM, SIGHUP, SIGINT};

// Both ends stay open for the life of the process: a handler that runs after the application
// object is gone must never write into a descriptor number that was reused for a file.
int s_pipe[2] = {-1, -1};

bool s_requested = false;

// Runs in signal context: one write(2), nothing else. A full pipe already holds a request.
void noteSignal(int signal) {
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(s_pipe[1], &byte, 1);
    errno = saved;
}

// Turns the bytes in the pipe into closing every window, in the event loop.
class TerminationCloser : public QObject {
  public:
    TerminationCloser(QApplication& app, int readEnd)
        : QObject(&app), notifier_(readEnd, QSocketNotifier::Read, this) {
        connect(&notifier_, &QSocketNotifier::activated, this, [this] {
            drain();
            closeWindows();
        });
    }

  protected:
    // A window shown after the request is closed as soon as the event loop runs again: the
    // main window that comes up after a start-up message box the request closed, or a message
    // box of the closing itself (a store that cannot be written), which would otherwise hold
    // up a logout. Such a message goes to standard error instead, for the session's log.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show || !watched->isWidgetType() ||
            !static_cast<QWidget*>(watched)->isWindow()) {
            return false;
        }
        if (const auto* box = qobject_cast<const QMessageBox*>(watched)) {
            logMessage(*box);
        }
        QTimer::singleShot(0, this, [this] { closeWindows(); });
        return false;
    }

  private:
    void drain() {
        unsigned char buffer[64];
        while (::read(notifier_.socket(), buffer, sizeof buffer) > 0) {
        }
    }

    // The text of a message box that the closing takes away before anyone read it.
    static void logMessage(const QMessageBox& box) {
        QString text = box.text();
        if (!box.informativeText().isEmpty()) {
            text += QLatin1Char('\n') + box.informativeText();
        }
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(QCoreApplication::applicationName()),
                     qUtf8Printable(text));
    }

    void closeWindows() {
        if (!requested_) {
            requested_ = true;
            s_requested = true;
            qApp->installEventFilter(this);
            // A box that was up before the request goes the same way as one shown after it.
            for (const QWidget* window : QApplication::topLevelWidgets()) {
                const auto* box = qobject_cast<const QMessageBox*>(window);
                if (box != nullptr && box->isVisible()) {
                    logMessage(*box);
                }
            }
        }
        // Called again while the windows close (a message box of the closing is open), this
        // closes that box; Qt skips a window whose close is already running.
        const bool allClosed = tryCloseAll();
        // Windows that do not end the program by closing (an About popover) must not keep it
        // running; outside the main loop (a start-up message box) this does nothing.
        if (allClosed) {
            QCoreApplication::quit();
        }
    }

    static bool tryCloseAll() {
        QApplication::closeAllWindows();
        for (const QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && window->windowType() != Qt::Desktop) {
                return false;
            }
        }
        return true;
    }

    QSocketNotifier notifier_;
    bool requested_ = false;
};

}  // namespace

bool terminationRequested() {
    return s_requested;
}

bool installTerminationSignals(QApplication& app) {
    static bool installed = false;
    if (installed) {
        return true;
    }
    if (::pipe2(s_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        return false;
    }
    new TerminationCloser(app, s_pipe[0]);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    bool allSet = ::sigaction(SIGXFSZ, &ignore, nullptr) == 0;
    for (const int signal : kHandled) {
        struct sigaction previous {};
        if (::sigaction(signal, nullptr, &previous) != 0) {
            allSet = false;
            continue;
        }
        if (previous.sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction action {};
        action.sa_handler = &noteSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        if (::sigaction(signal, &action, nullptr) != 0) {
            allSet = false;
        }
    }
    installed = true;
    return allSet;
}
