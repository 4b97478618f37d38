#include "pty_pair.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>

#include <algorithm>

namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

PtyPair::PtyPair() {
    int far = -1;
    char name[256] = {};
    if (openpty(&master_, &far, name, nullptr, nullptr) != 0) {
        master_ = -1;
        return;
    }
    termios raw{};
    tcgetattr(far, &raw);
    cfmakeraw(&raw);
    tcsetattr(far, TCSANOW, &raw);
    // The program opens its own descriptor of the far end; the pair lives while the near end is
    // open.
    ::close(far);
    path_ = name;
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtyPair::~PtyPair() {
    close();
}

void PtyPair::close() {
    if (master_ >= 0) {
        ::close(master_);
        master_ = -1;
    }
}

void PtyPair::write(const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (master_ >= 0 && done < bytes.size()) {
        const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

std::vector<std::uint8_t> PtyPair::read(std::size_t count, std::chrono::milliseconds within) {
    std::vector<std::uint8_t> bytes;
    const auto until = Clock::now() + within;
    while (master_ >= 0 && bytes.size() < count && Clock::now() < until) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        pollfd p{master_, POLLIN, 0};
        if (poll(&p, 1, 1) > 0 && (p.revents & POLLIN)) {
            std::uint8_t buffer[256];
            const ssize_t n =
                ::read(master_, buffer, std::min(sizeof buffer, count - bytes.size()));
            if (n > 0) {
                bytes.insert(bytes.end(), buffer, buffer + n);
            }
        }
    }
    return bytes;
}

std::vector<std::uint8_t> PtyPair::readFor(std::chrono::milliseconds time) {
    return read(static_cast<std::size_t>(-1) / 2, time);
}

bool turnEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds time) {
    const auto until = Clock::now() + time;
    while (!done()) {
        if (Clock::now() >= until) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        usleep(1000);
    }
    return true;
}

void turnEvents(std::chrono::milliseconds time) {
    turnEventsUntil([] { return false; }, time);
}
