#pragma once

// What the tests of the real program share: the points to press, taken from the tables the
// window is built from, the preferences file and the sqlite3 shell that reads it, and finding
// the program's main window among the windows of its process.
#include "e2e_fixture.h"

#include "control_table.h"
#include "led_geometry.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#ifndef QUORVANE_BIN
#error "QUORVANE_BIN must name the program under test"
#endif

namespace e2e::app {

namespace board = quorvane::board;

inline constexpr uint32_t kLit = 0xFF0000;
inline constexpr uint32_t kUnlitLight = 0xDBDBDB;
inline constexpr uint32_t kUnlitDark = 0x2B2B2B;

// A point in the window's content coordinates.
struct Point {
    int x, y;
};

constexpr Point centreOf(const board::ElementGeometry& element) {
    return {element.x, element.y};
}
// The centre of the matrix LED in column i, row j.
constexpr Point led(int i, int j) {
    return centreOf(board::matrixGeometry(i, j));
}
// The centre of element k of the first and the second digit.
constexpr Point digit1(int k) {
    return centreOf(board::kDigit1Geometry[static_cast<std::size_t>(k)]);
}
constexpr Point digit2(int k) {
    return centreOf(board::kDigit2Geometry[static_cast<std::size_t>(k)]);
}
// The centre of a button or field by its name in the control table; (-1, -1) when there is
// no such control.
constexpr Point centreOf(std::string_view control) {
    const quorvane::controls::Control* row = quorvane::controls::find(control);
    return row != nullptr ? Point{row->geometry.centreX(), row->geometry.centreY()} : Point{-1, -1};
}

// The values joined with ", ", as the mask fields show them.
std::string joinRows(const std::vector<std::string>& values);

std::string prefsFile(const Session& s);
// Runs a query on a database file with the sqlite3 shell, read-only, columns joined by '|'.
std::string sqlite(Session& s, const std::string& file, const std::string& sql);

// Whether a wait status is a normal exit with status 0.
bool exitedCleanly(int status);

// Success when the program ended (the status is there) with status 0; otherwise says how it
// ended.
::testing::AssertionResult endedCleanly(const std::optional<int>& status);

// A new log name for each run started with this prefix: "<prefix>-1", "<prefix>-2", ...
std::string nextLogName(const std::string& prefix);

// Waits for a visible window of the process titled "Quorvane" whose geometry fits; stops early
// when the process ends.
using GeometryTest = std::function<bool(const Geometry&)>;
bool isMainWindowSize(const Geometry& g);
std::optional<std::string> findMainWindow(Session& s, Process& p, std::chrono::milliseconds timeout,
                                          const GeometryTest& fits = isMainWindowSize);

// Waits until `read` gives `colour` for the content point c (the window repaints a little
// after a change).
::testing::AssertionResult waitForColour(Point c, uint32_t colour,
                                         const std::function<uint32_t()>& read);

// Waits until the status line, as `read` gives it, matches: equals `expected`, or starts with
// it when `prefixOnly`.
::testing::AssertionResult waitForStatus(
    const std::function<std::string()>& read, const std::string& expected, bool prefixOnly = false,
    std::chrono::milliseconds timeout = std::chrono::seconds(5));

// Waits until the session's listener has heard an event that `match` accepts; the failure
// lists everything heard.
::testing::AssertionResult heard(Session& s, const std::string& what,
                                 const std::function<bool(const A11yEvent&)>& match);
// Waits for a notification shown with exactly `text` (what a screen reader speaks of it).
::testing::AssertionResult announced(Session& s, const std::string& text);

// Asks the window manager to close the window and waits up to 15 s for the program to end.
std::optional<int> closeWindow(Session& s, Process& p, const std::string& window);

// Puts a fresh marker on the X clipboard, runs `act` and returns the clipboard's text once it
// is something else; nothing when it did not change within 5 s.
std::optional<std::string> clipboardAfter(Session& s, const std::function<void()>& act);

// Writes a preferences file that is not a database (creating its folder) and returns its
// content.
std::string writeNotADatabase(const std::string& file);

// The copies of a damaged preferences file that the program set aside beside it
// ("<file>.damaged-<when>"), by path.
std::vector<std::string> filesSetAside(const std::string& file);

// Waits for the process's visible window titled "Quorvane", whatever its size; throws when
// none appears in 30 s.
std::string waitMainWindow(Session& s, Process& p);

// The main window's status line (lStatus, a status bar to assistive technology, found by its
// place), "(no status line)" when the bus does not show it.
std::string statusLine(Session& s);

// The texts of the message boxes now open on the session, from the accessibility bus.
std::vector<std::string> messageTexts(Session& s);

// Asks the window manager to close the window, then reads and dismisses (Return) every message
// box the closing shows, until the program ends or 30 s pass. The texts, each once, and the
// program's wait status when it ended.
struct ClosedWithMessages {
    std::vector<std::string> messages;
    std::optional<int> status;
};
ClosedWithMessages closeReadingMessages(Session& s, Process& p, const std::string& window);

// A file or folder that not even root can write (the immutable flag, chattr +i) until the
// guard goes. ok() is false when the file system or the user cannot set the flag.
class Unwritable {
  public:
    Unwritable(Session& s, std::string path);
    ~Unwritable();
    Unwritable(const Unwritable&) = delete;
    Unwritable& operator=(const Unwritable&) = delete;
    bool ok() const { return ok_; }
    // Makes it writable again before the guard goes.
    void undo();

  private:
    Session& s_;
    std::string path_;
    bool ok_ = false;
};

}  // namespace e2e::app
