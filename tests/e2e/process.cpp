/*
 * Starts child programs with posix_spawnp, feeds and reads them through pipes, and ends them
 * together with the process group they lead. The constructor does the whole setup and writes any
 * stdin data before it returns. After that, readLine and readStdout draw on the same descriptor
 * and the same buffer, pending_, so calls to them can be mixed. waitExit is the one place where
 * the child is reaped and status_ is set; running, terminate and the destructor all go through it.
 * run combines these steps for a single command under one deadline.
 */
#include "process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

// Reads errno at the time of the call, so it has to come straight after the call that failed.
std::runtime_error sysError(const std::string& what) {
    return std::runtime_error(what + ": " + std::strerror(errno));
}

// Ignoring SIGPIPE makes a write to a pipe without a reader return EPIPE instead of killing the
// test process. The setting is process-wide, and the static initialiser applies it only once.
void ignoreSigpipeOnce() {
    static const bool done = [] {
        signal(SIGPIPE, SIG_IGN);
        return true;
    }();
    (void)done;
}

// Clamped at 0 because poll takes a negative timeout to mean "wait for ever".
int remainingMs(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

// Closes a pipe pair on scope exit unless released.
struct Pipe {
    int fd[2] = {-1, -1};
    Pipe() {
        // With O_CLOEXEC the child keeps only the copies dup2 makes for it. An inherited write end
        // would otherwise hold the pipe open and delay end of file.
        if (pipe2(fd, O_CLOEXEC) != 0)
            throw sysError("pipe2");
    }
    ~Pipe() {
        for (int f : fd)
            if (f >= 0)
                close(f);
    }
    // The caller owns the returned descriptor and must close it; the -1 left behind makes the
    // destructor skip it.
    int take(int i) {
        int f = fd[i];
        fd[i] = -1;
        return f;
    }
};

}  // namespace

Env currentEnvironment() {
    Env env;
    for (char** e = environ; e && *e; ++e) {
        std::string entry(*e);
        // Splits at the first '=' only, so "A=b=c" gives the key "A" and the value "b=c". An entry
        // without '=' is dropped.
        auto eq = entry.find('=');
        if (eq != std::string::npos)
            env[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    return env;
}

std::string findInPath(const std::string& name) {
    // A name with a slash is taken as a path and is not looked up in PATH.
    if (name.find('/') != std::string::npos)
        return access(name.c_str(), X_OK) == 0 ? name : "";
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/local/bin:/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (dir.empty())
            continue;
        std::string candidate = dir + "/" + name;
        struct stat st {};
        // The regular file check matters because access with X_OK also succeeds on a directory
        // that can be searched.
        if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return "";
}

// Takes a raw wait status, or the -1 that terminate and run use for "no status". On Linux, 256
// reads as "exit code 1", while 9 is reported as a signal.
std::string describeStatus(int status) {
    if (status == -1)
        return "timed out";
    if (WIFEXITED(status))
        return "exit code " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return std::string("signal ") + strsignal(WTERMSIG(status));
    return "status " + std::to_string(status);
}

Process::Process(const std::vector<std::string>& argv, SpawnOptions options) {
    ignoreSigpipeOnce();
    if (argv.empty())
        throw std::invalid_argument("empty argument vector");
    name_ = argv[0];

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);

    std::optional<Pipe> in, out;
    int logFd = -1;
    if (!options.logFile.empty()) {
        // O_APPEND adds to an existing log and lets stdout and stderr share the file without
        // overwriting each other.
        logFd = open(options.logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (logFd < 0)
            throw sysError("open " + options.logFile);
    }
    auto sink = [&](int target) {
        if (logFd >= 0)
            posix_spawn_file_actions_adddup2(&actions, logFd, target);
        else
            posix_spawn_file_actions_addopen(&actions, target, "/dev/null", O_WRONLY, 0);
    };

    if (options.stdinData) {
        in.emplace();
        posix_spawn_file_actions_adddup2(&actions, in->fd[0], 0);
    } else {
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    }
    if (options.captureStdout) {
        out.emplace();
        posix_spawn_file_actions_adddup2(&actions, out->fd[1], 1);
    } else {
        sink(1);
    }
    // stderr goes to the log or /dev/null even when stdout is captured, so it does not mix with
    // the captured text.
    sink(2);
    if (options.passFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, options.passFd, 3);

    // Own process group, default signal handling and an empty mask in the child.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    // An ignored signal stays ignored across exec, so without this reset the child would inherit
    // the SIGPIPE setting made above.
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGINT);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    // Group 0 means a new group whose id is the child's own pid, which is why the other methods
    // can signal -pid_.
    posix_spawnattr_setpgroup(&attr, 0);
    // The attributes set above take effect only when their flags are given here.
    posix_spawnattr_setflags(
        &attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<std::string> envStrings;
    for (const auto& [k, v] : options.env)
        envStrings.push_back(k + "=" + v);
    // Pointers are taken only after envStrings is complete, since a reallocation during push_back
    // could leave earlier ones dangling.
    std::vector<char*> envp;
    for (auto& s : envStrings)
        envp.push_back(s.data());
    envp.push_back(nullptr);

    int rc = posix_spawnp(&pid_, argv[0].c_str(), &actions, &attr, args.data(),
                          options.env.empty() ? environ : envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (logFd >= 0)
        close(logFd);
    // posix_spawnp returns its error code, so it is copied to errno for sysError to read.
    if (rc != 0) {
        errno = rc;
        throw sysError("spawn " + argv[0]);
    }
    // Only the read end is kept. The parent's write end closes when `out` goes out of scope; if it
    // stayed open, readers would never see end of file.
    if (out)
        stdoutFd_ = out->take(0);
    if (in) {
        int w = in->take(1);
        const std::string& data = *options.stdinData;
        size_t done = 0;
        while (done < data.size()) {
            ssize_t n = write(w, data.data() + done, data.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += static_cast<size_t>(n);
        }
        // Closing the write end is what gives the child end of file on its stdin.
        close(w);
    }
}

// Can block for up to 1 s after SIGTERM and about 5 s more after SIGKILL; returns quickly when the
// status is already known.
Process::~Process() {
    terminate(std::chrono::milliseconds(1000));
    if (stdoutFd_ >= 0)
        close(stdoutFd_);
}

std::optional<int> Process::waitExit(std::chrono::milliseconds timeout) {
    // Once the child is reaped its pid may be reused, so later calls answer from the stored status
    // and do not touch the pid.
    if (status_)
        return status_;
    auto deadline = Clock::now() + timeout;
    for (;;) {
        // Peek without reaping: while the leader is a zombie its group id stays reserved,
        // so whatever it left behind can still be ended by that id.
        siginfo_t info{};
        // info starts zeroed and si_pid stays 0 while the child runs, so the pid comparison tells
        // "ended" from "nothing to report". The check comes before the deadline test, so a zero
        // timeout still looks once.
        if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == pid_) {
            kill(-pid_, SIGKILL);
            // The leader is already a zombie, so this waitpid reaps it without a real wait.
            int status = 0;
            while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
            status_ = status;
            return status_;
        }
        if (Clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Not a pure query: if the child has ended, this call reaps it and kills what is left of its
// group.
bool Process::running() {
    return !waitExit(std::chrono::milliseconds(0)).has_value();
}

// Returns -1 when the end is not seen even 5 s after SIGKILL.
int Process::terminate(std::chrono::milliseconds grace) {
    if (status_)
        return *status_;
    kill(-pid_, SIGTERM);
    if (auto s = waitExit(grace))
        return *s;
    kill(-pid_, SIGKILL);
    auto s = waitExit(std::chrono::milliseconds(5000));
    return s ? *s : -1;
}

std::string Process::readStdout(std::chrono::milliseconds timeout) {
    // Starts with what readLine had read but not returned, so no output is lost between the two.
    // The clear is needed because a moved-from string has an unspecified value.
    std::string result = std::move(pending_);
    pending_.clear();
    if (stdoutFd_ < 0)
        return result;
    auto deadline = Clock::now() + timeout;
    char buf[4096];
    for (;;) {
        pollfd p{stdoutFd_, POLLIN, 0};
        int r = poll(&p, 1, remainingMs(deadline));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        ssize_t n = read(stdoutFd_, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        // End of file or a read error closes the descriptor, and the -1 makes later calls return
        // without polling.
        if (n <= 0) {
            close(stdoutFd_);
            stdoutFd_ = -1;
            break;
        }
        result.append(buf, static_cast<size_t>(n));
    }
    return result;
}

std::optional<std::string> Process::readLine(std::chrono::milliseconds timeout) {
    auto deadline = Clock::now() + timeout;
    char buf[256];
    for (;;) {
        auto nl = pending_.find('\n');
        if (nl != std::string::npos) {
            std::string line = pending_.substr(0, nl);
            // Text after the line break stays for the next call: if one read brings "a\nb\n", this
            // call returns "a" and the next returns "b" without reading.
            pending_.erase(0, nl + 1);
            return line;
        }
        if (stdoutFd_ < 0)
            return std::nullopt;
        pollfd p{stdoutFd_, POLLIN, 0};
        int r = poll(&p, 1, remainingMs(deadline));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return std::nullopt;
        ssize_t n = read(stdoutFd_, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            close(stdoutFd_);
            stdoutFd_ = -1;
            // The next pass finds no line break and returns nullopt. An unfinished last line stays
            // in pending_, where readStdout can still fetch it.
            continue;
        }
        pending_.append(buf, static_cast<size_t>(n));
    }
}

bool RunResult::ok() const {
    return status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

RunResult run(const std::vector<std::string>& argv, const Env& env,
              std::chrono::milliseconds timeout, std::optional<std::string> stdinData) {
    SpawnOptions options;
    options.env = env;
    options.captureStdout = true;
    options.stdinData = std::move(stdinData);
    Process p(argv, options);
    auto deadline = Clock::now() + timeout;
    RunResult result;
    // Output is drained before waiting for the exit, because a child blocked on a full pipe would
    // not end. Both steps share the deadline: with 10000 ms, a read that takes 9800 leaves about
    // 200 for the exit.
    result.output = p.readStdout(timeout);
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (auto s = p.waitExit(left.count() > 0 ? left : std::chrono::milliseconds(0))) {
        result.status = *s;
    } else {
        p.terminate(std::chrono::milliseconds(500));
        result.status = -1;
    }
    return result;
}

}  // namespace e2e
