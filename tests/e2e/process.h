#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

using Env = std::map<std::string, std::string>;

struct SpawnOptions {
    Env env;                               // replaces the whole environment when set
    bool captureStdout = false;            // stdout through a pipe, read with readStdout()
    std::optional<std::string> stdinData;  // written to the child's stdin, then closed
    std::string logFile;                   // stdout (unless captured) and stderr go here
    int passFd = -1;                       // an fd the child gets as fd 3 (for -displayfd 3)
};

// A child process started from an argument vector (never a shell), in its own process
// group so that whatever it starts can be ended with it. The destructor ends the group.
class Process {
  public:
    Process(const std::vector<std::string>& argv, SpawnOptions options);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t pid() const { return pid_; }
    const std::string& name() const { return name_; }

    // The wait status once the process has ended within `timeout`, otherwise nullopt.
    std::optional<int> waitExit(std::chrono::milliseconds timeout);
    bool running();
    // SIGTERM to the group, SIGKILL after `grace`; returns the wait status.
    int terminate(std::chrono::milliseconds grace = std::chrono::milliseconds(2000));
    // Reads the captured stdout until EOF or the deadline.
    std::string readStdout(std::chrono::milliseconds timeout);
    // Reads one line from captured stdout (without the line break), nullopt on EOF/timeout.
    std::optional<std::string> readLine(std::chrono::milliseconds timeout);

  private:
    pid_t pid_ = -1;
    std::string name_;
    int stdoutFd_ = -1;
    std::string pending_;
    std::optional<int> status_;
};

struct RunResult {
    int status = -1;     // raw wait status, -1 when the command timed out and was killed
    std::string output;  // captured stdout
    bool ok() const;     // exited normally with code 0
};

// Runs a command to its end (killed after `timeout`) and returns its status and stdout.
RunResult run(const std::vector<std::string>& argv, const Env& env,
              std::chrono::milliseconds timeout = std::chrono::milliseconds(10000),
              std::optional<std::string> stdinData = std::nullopt);

// The current environment as a map.
Env currentEnvironment();

// Absolute path of an executable found in PATH, or empty.
std::string findInPath(const std::string& name);

std::string describeStatus(int status);

}  // namespace e2e
