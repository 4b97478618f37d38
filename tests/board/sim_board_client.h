#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Starts the simulated board, talks to its serial port through the pseudo-terminal it offers
// and reads the JSON lines it prints about the display drivers.
class SimBoard {
  public:
    // With `openSerial` false the test leaves the serial port to a program of its own (a board
    // link), which opens ptyPath() or the fixed link to it.
    explicit SimBoard(std::vector<std::string> arguments = {}, bool openSerial = true);
    ~SimBoard();
    SimBoard(const SimBoard&) = delete;
    SimBoard& operator=(const SimBoard&) = delete;

    // A board fresh from the factory: an EEPROM file of its own that no earlier test wrote.
    static std::filesystem::path freshEeprom();

    bool ready() const { return openSerial_ ? serial_ >= 0 : !ptyPath_.empty(); }
    // The pseudo-terminal of the board's serial port, and the fixed path simavr links to it.
    const std::string& ptyPath() const { return ptyPath_; }
    static constexpr const char* kFixedPath = "/tmp/simavr-uart0";
    // Called about every 5 ms while a wait goes on: keeps an event loop in the test turning.
    void setWhileWaiting(std::function<void()> idle) { whileWaiting_ = std::move(idle); }
    void send(const std::vector<std::uint8_t>& bytes);
    // What the board sent back: `count` bytes, or fewer when the time ran out.
    std::vector<std::uint8_t> receive(std::size_t count, std::chrono::milliseconds within);
    // Later waits look only at the lines printed from now on.
    void mark();
    // Later waits look only at the lines after the one that `waitFor` returned last.
    void markAfterLastMatch() { from_ = lastMatch_ + 1; }
    // The first line since the last mark that contains every fragment, or nothing in time.
    std::optional<std::string> waitFor(const std::vector<std::string>& fragments,
                                       std::chrono::milliseconds within = std::chrono::seconds(20));
    // The first line since the last mark that `wanted` takes, or nothing in time.
    std::optional<std::string> waitUntil(const std::function<bool(const std::string&)>& wanted,
                                         std::chrono::milliseconds within);
    void signal(int number);
    // Ends the simulator with SIGTERM; its exit status (0 when it ended cleanly).
    int stop();
    // Every line printed so far, for failure messages.
    const std::vector<std::string>& lines() const { return lines_; }
    std::string lastLines(std::size_t count = 12) const;

  private:
    bool readLine(std::chrono::steady_clock::time_point until);

    int pid_ = -1;
    int output_ = -1;
    int serial_ = -1;
    bool openSerial_ = true;
    std::string ptyPath_;
    std::function<void()> whileWaiting_;
    std::string pending_;
    std::vector<std::string> lines_;
    std::size_t from_ = 0;
    std::size_t lastMatch_ = 0;
    int status_ = -1;
};
