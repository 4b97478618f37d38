// A preferences file that SQLite cannot use, met by the real program at its start: one message
// box says where the file went, the program then saves into a fresh file (read with the
// sqlite3 shell after it closed), and the old file lies beside it byte for byte.
#include "quorvane_app.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace {

using namespace e2e;
using namespace e2e::app;
namespace fs = std::filesystem;

constexpr Point kD1Top = centreOf(board::kDigit1Geometry[0]);

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// What a start shows before its main window: the text of every message box, each dismissed
// with Return as it comes, and the main window once it is up with no box in front of it.
struct StartUp {
    std::vector<std::string> boxes;
    std::optional<std::string> mainWindow;
};

StartUp startUp(Session& s, Process& p) {
    StartUp seen;
    waitUntil(
        [&] {
            bool box = false;
            for (const auto& w : s.visibleWindows(p.pid())) {
                const Geometry g = s.geometry(w);
                if (g.width == 900 && g.height == 450 && s.windowName(w) == "Quorvane") {
                    seen.mainWindow = w;
                    continue;
                }
                box = true;
                std::string text;
                // The box's text reaches the bus a moment after the box is mapped.
                waitUntil(
                    [&] {
                        for (const auto& n : s.accessibility())
                            if ((n.windowRole == "alert message" || n.windowRole == "dialog") &&
                                n.role == "label" && !n.name.empty())
                                text = n.name;
                        return !text.empty();
                    },
                    5s);
                seen.boxes.push_back(text);
                s.activate(w);
                s.key("Return");
                waitUntil(
                    [&] {
                        const auto windows = s.visibleWindows(p.pid());
                        return std::find(windows.begin(), windows.end(), w) == windows.end() ||
                               !p.running();
                    },
                    5s);
            }
            return !p.running() || (!box && seen.mainWindow.has_value());
        },
        30s, 200ms);
    return seen;
}

class DamagedFile : public E2ETest {};

}  // namespace

TEST_F(DamagedFile, IsSetAsideWithOneMessageAndAFreshFileTakesTheSaves) {
    struct Case {
        const char* name;
        std::function<std::string(Session&, const std::string&)> damage;  // gives the bytes
        const char* reason;
    };
    const Case cases[] = {
        {"plain text", [](Session&, const std::string& file) { return writeNotADatabase(file); },
         "file is not a database"},
        {"truncated database",
         [](Session& s, const std::string& file) {
             fs::create_directories(fs::path(file).parent_path());
             s.check({"sqlite3", "-batch", file,
                      "CREATE TABLE tblPreferences(id integer PRIMARY KEY AUTOINCREMENT,key "
                      "varchar,value varchar); INSERT INTO tblPreferences (key,value) VALUES "
                      "('D1BITMASK','8'), ('NOTE', printf('%.30000c', 'x'));"});
             fs::resize_file(file, fs::file_size(file) / 2);
             return readBytes(file);
         },
         "database disk image is malformed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session& s = newSession();
        const std::string file = prefsFile(s);
        const std::string damaged = c.damage(s, file);
        ASSERT_FALSE(damaged.empty());

        Process& p = s.start({QUORVANE_BIN}, "damaged");
        const StartUp first = startUp(s, p);
        ASSERT_TRUE(p.running()) << "the program ended: " << describeStatus(*p.waitExit(0ms));
        ASSERT_TRUE(first.mainWindow) << "the main window did not appear";
        const std::vector<std::string> aside = filesSetAside(file);
        ASSERT_EQ(aside.size(), 1U);
        ASSERT_EQ(first.boxes.size(), 1U) << "message boxes: " << joinRows(first.boxes);
        const std::string& message = first.boxes[0];
        EXPECT_NE(message.find(std::string("could not be read (") + c.reason + ")"),
                  std::string::npos)
            << message;
        EXPECT_NE(message.find(aside[0]), std::string::npos) << message;
        EXPECT_NE(message.find(file), std::string::npos) << message;
        // No second box comes after the window.
        std::this_thread::sleep_for(1s);
        EXPECT_EQ(s.visibleWindows(p.pid()).size(), 1U);

        const Geometry g = s.geometry(*first.mainWindow);
        s.activate(*first.mainWindow);
        s.click(g.x + kD1Top.x, g.y + kD1Top.y);
        EXPECT_TRUE(waitUntil(
            [&] { return s.screenshot().pixel(g.x + kD1Top.x, g.y + kD1Top.y) == kLit; }, 5s));
        s.requestClose(*first.mainWindow);
        const std::optional<int> status = p.waitExit(15s);
        ASSERT_TRUE(status) << "the program did not end after the close request (a message box?)";
        EXPECT_TRUE(exitedCleanly(*status)) << describeStatus(*status);

        EXPECT_EQ(sqlite(s, file, "SELECT value FROM tblPreferences WHERE key='D1BITMASK';"),
                  "1\n");
        EXPECT_EQ(filesSetAside(file), aside);
        EXPECT_TRUE(readBytes(aside[0]) == damaged) << "the damaged file was changed";

        // The next start is an ordinary one.
        Process& again = s.start({QUORVANE_BIN}, "damaged-again");
        const StartUp second = startUp(s, again);
        ASSERT_TRUE(second.mainWindow) << "the main window did not appear";
        EXPECT_TRUE(second.boxes.empty()) << "message boxes: " << joinRows(second.boxes);
        const Geometry h = s.geometry(*second.mainWindow);
        EXPECT_TRUE(waitUntil(
            [&] { return s.screenshot().pixel(h.x + kD1Top.x, h.y + kD1Top.y) == kLit; }, 5s));
        EXPECT_TRUE(endedCleanly(closeWindow(s, again, *second.mainWindow)));
        EXPECT_EQ(filesSetAside(file), aside);
    }
}
