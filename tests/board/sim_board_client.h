#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Starts the simulated board, talks to its serial port through the pseudo-terminal it offers
// and reads the JSON lines it prints about the display drivers.
class SimBoard {
  public:
    explicit SimBoard(std::vector<std::string> arguments = {});
    ~SimBoard();
    SimBoard(const SimBoard&) = delete;
    SimBoard& operator=(const SimBoard&) = delete;

    bool ready() const { return serial_ >= 0; }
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
    std::string pending_;
    std::vector<std::string> lines_;
    std::size_t from_ = 0;
    std::size_t lastMatch_ = 0;
    int status_ = -1;
};
