#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A pseudo-terminal made by the test: the program under test opens the far end by its path, the
// test reads and writes the near end. Reads keep the Qt event loop turning, so that a link in
// the same thread goes on working while the test waits.
class PtyPair {
  public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool ready() const { return master_ >= 0; }
    // The far end's path (/dev/pts/N).
    const std::string& path() const { return path_; }

    void write(const std::vector<std::uint8_t>& bytes);
    // `count` bytes, or fewer when the time ran out.
    std::vector<std::uint8_t> read(std::size_t count, std::chrono::milliseconds within);
    // Whatever comes within the time.
    std::vector<std::uint8_t> readFor(std::chrono::milliseconds time);
    // Closes the near end: for the program the port is gone, as an unplugged board is.
    void close();

  private:
    int master_ = -1;
    std::string path_;
};

// Keeps the Qt event loop turning until `done` says so (true) or for at most `time` (false).
bool turnEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds time);
void turnEvents(std::chrono::milliseconds time);
