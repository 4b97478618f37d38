#include "sim_board_client.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>

namespace {

int remainingMs(std::chrono::steady_clock::time_point until) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<std::int64_t>(0, left.count()));
}

}  // namespace

std::filesystem::path SimBoard::freshEeprom() {
    static int made = 0;
    std::string name = "quorvane-eeprom-";
    name += std::to_string(getpid());
    name += '-';
    name += std::to_string(++made);
    const auto path = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove(path);
    return path;
}

SimBoard::SimBoard(std::vector<std::string> arguments, bool openSerial) : openSerial_(openSerial) {
    arguments.insert(arguments.begin(), {QUORVANE_SIM_BOARD, QUORVANE_FIRMWARE_ELF});
    int fds[2];
    if (pipe(fds) != 0) {
        return;
    }
    pid_ = fork();
    if (pid_ == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        std::vector<char*> argv;
        for (std::string& a : arguments) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    output_ = fds[0];
    const auto ready = waitFor({"\"event\":\"ready\""}, std::chrono::seconds(10));
    if (!ready) {
        return;
    }
    from_ = lines_.size();
    const std::string key = "\"pty\":\"";
    const std::size_t at = ready->find(key) + key.size();
    ptyPath_ = ready->substr(at, ready->find('"', at) - at);
    if (!openSerial_) {
        return;
    }
    serial_ = open(ptyPath_.c_str(), O_RDWR | O_NOCTTY);
    if (serial_ >= 0) {
        termios raw{};
        tcgetattr(serial_, &raw);
        cfmakeraw(&raw);
        tcsetattr(serial_, TCSANOW, &raw);
    }
}

SimBoard::~SimBoard() {
    stop();
}

void SimBoard::send(const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (serial_ >= 0 && done < bytes.size()) {
        const ssize_t n = write(serial_, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

std::vector<std::uint8_t> SimBoard::receive(std::size_t count, std::chrono::milliseconds within) {
    std::vector<std::uint8_t> bytes;
    const auto until = std::chrono::steady_clock::now() + within;
    pollfd p{serial_, POLLIN, 0};
    while (serial_ >= 0 && bytes.size() < count && poll(&p, 1, remainingMs(until)) > 0) {
        std::uint8_t buffer[64];
        const ssize_t n = read(serial_, buffer, std::min(sizeof buffer, count - bytes.size()));
        if (n <= 0) {
            break;
        }
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    return bytes;
}

bool SimBoard::readLine(std::chrono::steady_clock::time_point until) {
    while (true) {
        const std::size_t end = pending_.find('\n');
        if (end != std::string::npos) {
            lines_.push_back(pending_.substr(0, end));
            pending_.erase(0, end + 1);
            return true;
        }
        pollfd p{output_, POLLIN, 0};
        if (output_ < 0) {
            return false;
        }
        if (whileWaiting_) {
            whileWaiting_();
            const int ready = poll(&p, 1, std::min(5, remainingMs(until)));
            if (ready < 0 || (ready == 0 && remainingMs(until) == 0)) {
                return false;
            }
            if (ready == 0) {
                continue;
            }
        } else if (poll(&p, 1, remainingMs(until)) <= 0) {
            return false;
        }
        char buffer[4096];
        const ssize_t n = read(output_, buffer, sizeof buffer);
        if (n <= 0) {
            return false;
        }
        pending_.append(buffer, static_cast<std::size_t>(n));
    }
}

std::optional<std::string> SimBoard::waitFor(const std::vector<std::string>& fragments,
                                             std::chrono::milliseconds within) {
    return waitUntil(
        [&](const std::string& line) {
            return std::all_of(fragments.begin(), fragments.end(), [&](const std::string& f) {
                return line.find(f) != std::string::npos;
            });
        },
        within);
}

std::optional<std::string> SimBoard::waitUntil(
    const std::function<bool(const std::string&)>& wanted, std::chrono::milliseconds within) {
    const auto until = std::chrono::steady_clock::now() + within;
    std::size_t next = from_;
    while (next < lines_.size() || readLine(until)) {
        const std::string& line = lines_[next++];
        if (wanted(line)) {
            lastMatch_ = next - 1;
            return line;
        }
    }
    return std::nullopt;
}

void SimBoard::mark() {
    while (readLine(std::chrono::steady_clock::now())) {
    }
    from_ = lines_.size();
}

void SimBoard::signal(int number) {
    if (pid_ > 0) {
        kill(pid_, number);
    }
}

int SimBoard::stop() {
    if (serial_ >= 0) {
        close(serial_);
        serial_ = -1;
    }
    if (pid_ <= 0) {
        return status_;
    }
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    // The lines it printed before it ended.
    while (readLine(std::chrono::steady_clock::now() + std::chrono::seconds(1))) {
    }
    close(output_);
    output_ = -1;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return status_;
}

std::string SimBoard::lastLines(std::size_t count) const {
    std::string text;
    for (std::size_t i = lines_.size() > count ? lines_.size() - count : 0; i < lines_.size();
         ++i) {
        text += lines_[i] + "\n";
    }
    return text;
}
