/*
 * Drives the program's window in a test session and checks what it shows, announces and leaves on
 * disk. Helpers that wait poll a condition through waitUntil; on failure they give either an
 * assertion message with the last value seen or an empty optional. Some conditions call
 * Process::running, so the polling itself reaps the program once it has ended, and its status is
 * then read with waitExit. Log names and clipboard markers are numbered by function-local counters
 * that last for the whole test process.
 */
#include "quorvane_app.h"

#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>

namespace e2e::app {

// The separator goes in front of a value once there is text before it, so {"1", "2"} gives "1, 2"
// and an empty list gives an empty string.
std::string joinRows(const std::vector<std::string>& values) {
    std::string out;
    for (const auto& v : values)
        out += (out.empty() ? "" : ", ") + v;
    return out;
}

std::string prefsFile(const Session& s) {
    return s.dataHome() + "/Tandrel/Quorvane.preferences";
}

std::string sqlite(Session& s, const std::string& file, const std::string& sql) {
    return s.check({"sqlite3", "-batch", "-noheader", "-separator", "|", "-readonly", file, sql});
}

// Both tests are needed: on Linux a program killed by signal 9 has the raw status 9, whose exit
// code bits are 0.
bool exitedCleanly(int status) {
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

::testing::AssertionResult endedCleanly(const std::optional<int>& status) {
    // An empty status means the wait ran out, which is reported apart from a bad exit.
    if (!status)
        return ::testing::AssertionFailure() << "the program did not end after the close request";
    if (!exitedCleanly(*status))
        return ::testing::AssertionFailure() << describeStatus(*status);
    return ::testing::AssertionSuccess();
}

std::string nextLogName(const std::string& prefix) {
    static std::map<std::string, int> runs;
    // A prefix not seen before is inserted with 0 and raised to 1 before use, so numbering starts
    // at "-1" and each prefix counts separately.
    return prefix + "-" + std::to_string(++runs[prefix]);
}

bool isMainWindowSize(const Geometry& g) {
    return g.width == 900 && g.height == 450;
}

std::optional<std::string> findMainWindow(Session& s, Process& p, std::chrono::milliseconds timeout,
                                          const GeometryTest& fits) {
    std::optional<std::string> found;
    waitUntil(
        [&] {
            for (const auto& w : s.visibleWindows(p.pid()))
                if (fits(s.geometry(w)) && s.windowName(w) == "Quorvane") {
                    found = w;
                    return true;
                }
            // Also ends the wait when the process is gone. `found` is then still empty, so the
            // caller gets the same nullopt as for a timeout.
            return !p.running();
        },
        timeout, 100ms);
    return found;
}

::testing::AssertionResult waitForColour(Point c, uint32_t colour,
                                         const std::function<uint32_t()>& read) {
    // Keeps the latest sample so that the failure can show the colour actually seen. The point c
    // serves only the message; `read` decides which pixel is sampled.
    uint32_t last = 0;
    if (waitUntil([&] { return (last = read()) == colour; }, 5s, 100ms))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel at content (" << c.x << "," << c.y << ") is "
                                         << hexColour(last) << ", expected " << hexColour(colour);
}

::testing::AssertionResult waitForStatus(const std::function<std::string()>& read,
                                         const std::string& expected, bool prefixOnly,
                                         std::chrono::milliseconds timeout) {
    std::string last;
    auto matches = [&] {
        last = read();
        // rfind with position 0 can match only at the start, which makes it a prefix test: "Saved"
        // accepts "Saved 3 rows" but not "Not Saved".
        return prefixOnly ? last.rfind(expected, 0) == 0 : last == expected;
    };
    if (waitUntil(matches, timeout, 100ms))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "status line reads \"" << last << "\", expected \"" << expected << "\"";
}

::testing::AssertionResult heard(Session& s, const std::string& what,
                                 const std::function<bool(const A11yEvent&)>& match) {
    std::vector<A11yEvent> events;
    if (waitUntil(
            [&] {
                // The list is fetched again on each poll and searched from the start, so an
                // earlier event that is still listed also counts. The last list fetched is the one
                // printed on failure.
                events = s.accessibilityEvents();
                return std::any_of(events.begin(), events.end(), match);
            },
            5s, 100ms))
        return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure() << "no event: " << what << "; heard";
    for (const A11yEvent& e : events)
        failure << "\n  " << e.kind << " " << e.detail << " " << e.ref << " \"" << e.text << '"';
    return failure;
}

::testing::AssertionResult announced(Session& s, const std::string& text) {
    return heard(s, "the notification \"" + text + "\" shown", [&](const A11yEvent& e) {
        // The detail value 1 is required as well as the kind, and the text must match in full, not
        // in part.
        return e.kind == "state-changed:showing" && e.detail == 1 && e.text == text;
    });
}

std::optional<int> closeWindow(Session& s, Process& p, const std::string& window) {
    s.requestClose(window);
    // The result is empty if the program is still running after 15 s, which endedCleanly reports
    // as a failure.
    return p.waitExit(15s);
}

std::optional<std::string> clipboardAfter(Session& s, const std::function<void()>& act) {
    static int markers = 0;
    // A new number per call keeps a marker left by an earlier call from passing for new text. The
    // marker also reveals a copy of the same text that was on the clipboard before.
    const std::string sentinel = "e2e-sentinel-" + std::to_string(++markers);
    s.setClipboard(sentinel);
    act();
    std::optional<std::string> text;
    // An empty optional from the clipboard counts as "not yet", so polling goes on.
    if (!waitUntil([&] { return (text = s.clipboard()) && *text != sentinel; }, 5s))
        return std::nullopt;
    return text;
}

std::string writeNotADatabase(const std::string& file) {
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    const std::string junk = std::string(2048, 'x') + "\nnot a database\n";
    // Binary mode keeps the bytes equal to the returned string, 2064 in all. The temporary stream
    // closes at the end of the statement, so the file is written out before the return.
    std::ofstream(file, std::ios::binary) << junk;
    return junk;
}

std::vector<std::string> filesSetAside(const std::string& file) {
    const std::filesystem::path path(file);
    // For "Quorvane.preferences" the prefix is "Quorvane.preferences.damaged-". Only the file's
    // own folder is searched, not its subfolders, and a missing folder throws.
    const std::string prefix = path.filename().string() + ".damaged-";
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(path.parent_path()))
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            found.push_back(entry.path().string());
    // Directory iteration has no defined order, so sorting makes the result repeatable.
    std::sort(found.begin(), found.end());
    return found;
}

std::string waitMainWindow(Session& s, Process& p) {
    const auto found = s.waitWindow(p.pid(), "^Quorvane$", 30s);
    // Throws instead of returning an empty value, so callers can use the window without a check.
    if (!found)
        throw std::runtime_error("the main window did not appear");
    return *found;
}

std::string statusLine(Session& s) {
    for (const auto& n : s.accessibility())
        if (n.window == "Quorvane" && n.role == "status bar" && n.hasExtents && n.x == 9 &&
            n.y == 427 && n.width == 493)
            return n.name;
    return "(no status line)";
}

std::vector<std::string> messageTexts(Session& s) {
    std::vector<std::string> texts;
    // Searches the whole session, not one process, and keeps repeated texts; closeReadingMessages
    // removes the repeats.
    for (const auto& n : s.accessibility())
        if ((n.windowRole == "alert message" || n.windowRole == "dialog") && n.role == "label" &&
            !n.name.empty())
            texts.push_back(n.name);
    return texts;
}

ClosedWithMessages closeReadingMessages(Session& s, Process& p, const std::string& window) {
    ClosedWithMessages closed;
    s.requestClose(window);
    waitUntil(
        [&] {
            if (!p.running())
                return true;
            // Every other visible window of the process is treated as a message box.
            for (const auto& w : s.visibleWindows(p.pid())) {
                if (w == window)
                    continue;
                // A box can be visible before its labels reach the accessibility bus, so its text
                // is given up to 5 s to appear.
                waitUntil([&] { return !messageTexts(s).empty(); }, 5s);
                for (const auto& text : messageTexts(s))
                    if (std::find(closed.messages.begin(), closed.messages.end(), text) ==
                        closed.messages.end())
                        closed.messages.push_back(text);
                // The box is activated first so that Return goes to it and not to another window.
                s.activate(w);
                s.key("Return");
            }
            // Dismissing a box may bring up another, so only the end of the process finishes the
            // loop early.
            return false;
        },
        30s, 300ms);
    // Gives the stored status at once if the loop saw the program end, otherwise allows 5 s more.
    closed.status = p.waitExit(5s);
    return closed;
}

// Keeps a reference to the session for the later undo, so the session must outlive the guard.
Unwritable::Unwritable(Session& s, std::string path) : s_(s), path_(std::move(path)) {
    ok_ = run({"chattr", "+i", path_}, s_.env()).ok();
}

Unwritable::~Unwritable() {
    undo();
}

void Unwritable::undo() {
    // Clears the flag only if this guard set it. Resetting ok_ makes a second call, such as the
    // destructor's, do nothing; it also means ok() is false after an undo.
    if (ok_)
        run({"chattr", "-i", path_}, s_.env());
    ok_ = false;
}

}  // namespace e2e::app
