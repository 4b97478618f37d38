// A file-size limit (`ulimit -f`, here set with prlimit) reached while the program saves: the
// write fails with the store's own error and the program lives on, instead of SIGXFSZ ending it
// with all unsaved work. The real binary on its own display; the file read with the sqlite3
// shell after it closed.
#include "quorvane_app.h"

#include <sys/wait.h>

#include <algorithm>
#include <thread>

namespace {

using namespace e2e;
using namespace e2e::app;

constexpr Point kD1Top = centreOf(board::kDigit1Geometry[0]);
constexpr Point kD1Middle = centreOf(board::kDigit1Geometry[6]);

class FileSizeLimit : public E2ETest {};

}  // namespace

TEST_F(FileSizeLimit, ASavePastTheLimitFailsWithTheStoresErrorAndTheProgramLivesOn) {
    Session& s = newSession();
    const std::string file = prefsFile(s);
    {
        Process& p = s.start({QUORVANE_BIN}, "first");
        const std::string main = waitMainWindow(s, p);
        const Geometry g = s.geometry(main);
        s.activate(main);
        s.click(g.x + kD1Top.x, g.y + kD1Top.y);
        ASSERT_TRUE(endedCleanly(closeWindow(s, p, main)));
    }
    ASSERT_EQ(sqlite(s, file, "SELECT value FROM tblPreferences WHERE key='D1BITMASK';"), "1\n");

    // No file of the process may grow past zero bytes: the first write of a save fails.
    Process& p = s.start({"prlimit", "--fsize=0", "--", QUORVANE_BIN}, "limited");
    const std::string main = waitMainWindow(s, p);
    const Geometry g = s.geometry(main);
    s.activate(main);
    s.click(g.x + kD1Middle.x, g.y + kD1Middle.y);
    EXPECT_TRUE(waitUntil(
        [&] { return s.screenshot().pixel(g.x + kD1Middle.x, g.y + kD1Middle.y) == kLit; }, 5s));
    // Past the automatic save's half second.
    std::this_thread::sleep_for(2s);
    ASSERT_TRUE(p.running()) << "the save ended the program: " << describeStatus(*p.waitExit(0ms));

    // The close saves once more and says what failed; every box is read and dismissed.
    const auto [shown, status] = closeReadingMessages(s, p, main);
    ASSERT_TRUE(status) << "the program did not end after the close request";
    EXPECT_FALSE(WIFSIGNALED(*status)) << describeStatus(*status);
    EXPECT_TRUE(exitedCleanly(*status)) << describeStatus(*status);
    // SQLite's text for a write the system refused (EFBIG), naming the file.
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(),
                            [&](const std::string& text) {
                                return text.find(file) != std::string::npos &&
                                       (text.find("disk I/O error") != std::string::npos ||
                                        text.find("database or disk is full") != std::string::npos);
                            }))
        << "messages shown: " << joinRows(shown);
    EXPECT_EQ(sqlite(s, file, "SELECT value FROM tblPreferences WHERE key='D1BITMASK';"), "1\n");
}
