// Where the built program keeps its preferences file in odd environments, and how it mends a
// file left behind by a first start that was cut short: the real binary, driven from outside,
// its file read with the sqlite3 shell after it closed.
#include "quorvane_app.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace e2e;
using namespace e2e::app;
namespace fs = std::filesystem;

const std::string kTable =
    "CREATE TABLE tblPreferences(id integer PRIMARY KEY AUTOINCREMENT,key varchar,value varchar)";

// One run: waits for the main window (a message box at start-up comes before it and keeps it
// away), checks which notation it shows, picks another one, then closes it through the window
// manager.
::testing::AssertionResult runAndClose(Session& s, const std::vector<std::string>& argv,
                                       const std::string& logName,
                                       const std::string& checkedAtStart,
                                       const std::string& select = "") {
    Process& p = s.start(argv, logName);
    const std::optional<std::string> main = findMainWindow(s, p, 30s);
    if (!main)
        return ::testing::AssertionFailure()
               << "the main window did not appear (see " << logName << ".log)";
    if (s.visibleWindows(p.pid()).size() != 1)
        return ::testing::AssertionFailure() << "another window (a message box?) is open";
    const Geometry g = s.geometry(*main);
    s.activate(*main);
    // The notation buttons by caption, from the accessibility bus.
    auto button = [&](const std::string& caption) -> std::optional<A11yNode> {
        for (auto& n : s.accessibility())
            if (n.window == "Quorvane" && n.role == "radio button" && n.name == caption &&
                n.hasExtents)
                return n;
        return std::nullopt;
    };
    std::optional<A11yNode> b;
    if (!waitUntil([&] { return (b = button(checkedAtStart)).has_value(); }, 15s))
        return ::testing::AssertionFailure() << "no notation button " << checkedAtStart;
    if (!b->has("checked"))
        return ::testing::AssertionFailure() << checkedAtStart << " is not selected at the start";
    if (!select.empty()) {
        if (!(b = button(select)))
            return ::testing::AssertionFailure() << "no notation button " << select;
        s.click(g.x + b->x + b->width / 2, g.y + b->y + b->height / 2);
        if (!waitUntil([&] { return (b = button(select)) && b->has("checked"); }, 5s))
            return ::testing::AssertionFailure() << select << " did not get selected";
    }
    s.requestClose(*main);
    return endedCleanly(p.waitExit(15s));
}

std::string passwdHome() {
    const passwd* entry = ::getpwuid(::getuid());
    return entry && entry->pw_dir ? entry->pw_dir : "";
}

// Size and modification time, or nothing when the file is not there.
std::optional<std::pair<std::uintmax_t, fs::file_time_type>> fileState(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return std::nullopt;
    return std::make_pair(fs::file_size(path, ec), fs::last_write_time(path, ec));
}

class Store : public E2ETest {};

}  // namespace

// A relative XDG_DATA_HOME is ignored; the file goes under $HOME/.local/share, not under the
// folder the program was started in.
TEST_F(Store, ARelativeDataHomeIsIgnored) {
    Session& s = newSession();
    const std::string cwd = s.dir() + "/cwd";
    fs::create_directories(cwd);
    ASSERT_TRUE(runAndClose(s,
                            {"sh", "-c", "cd \"$1\" && exec env XDG_DATA_HOME=rel-data \"$2\"",
                             "sh", cwd, QUORVANE_BIN},
                            "relative-data-home", "Bin", "Hex"));
    const std::string file = s.dir() + "/home/.local/share/Tandrel/Quorvane.preferences";
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(sqlite(s, file, "SELECT value FROM tblPreferences WHERE key='BMFORMAT';"), "1\n");
    EXPECT_TRUE(fs::is_empty(cwd)) << "something was made in the current folder";
    EXPECT_FALSE(fs::exists(s.dataHome() + "/Tandrel"));
}

// With HOME and XDG_DATA_HOME unset the user database names the home folder. The program runs
// in a mount namespace of its own where a folder of the session stands in for that home, so
// the real one is left alone.
TEST_F(Store, WithoutHomeTheUserDatabaseGivesTheFolder) {
    Session& s = newSession();
    const std::string home = passwdHome();
    if (home.size() < 2 || home[0] != '/' || !fs::is_directory(home))
        GTEST_SKIP() << "the user database names no home folder";
    if (!run({"unshare", "-m", "true"}, s.env()).ok()) {
        if (inCi())
            FAIL() << "unshare -m is needed to stand a folder in for the home folder";
        GTEST_SKIP() << "unshare -m is not allowed here (it needs root)";
    }
    const std::string standIn = s.dir() + "/passwd-home";
    const std::string cwd = s.dir() + "/cwd";
    fs::create_directories(standIn);
    fs::create_directories(cwd);
    const std::string real = home + "/.local/share/Tandrel/Quorvane.preferences";
    const auto before = fileState(real);

    ASSERT_TRUE(runAndClose(
        s,
        {"unshare", "-m", "--propagation", "private", "sh", "-c",
         "mount --bind \"$1\" \"$2\" && cd \"$3\" && exec env -u HOME -u XDG_DATA_HOME \"$4\"",
         "sh", standIn, home, cwd, QUORVANE_BIN},
        "no-home", "Bin", "Hex"));
    const std::string file = standIn + "/.local/share/Tandrel/Quorvane.preferences";
    ASSERT_TRUE(fs::exists(file)) << "no file under the home folder of the user database";
    EXPECT_EQ(sqlite(s, file, "SELECT value FROM tblPreferences WHERE key='BMFORMAT';"), "1\n");
    EXPECT_TRUE(fs::is_empty(cwd));
    EXPECT_EQ(fileState(real), before) << "the real home folder was written";
}

// A first start cut short leaves a file with no schema at all. The next start gives it the
// table without a message, and the notation chosen then is saved.
TEST_F(Store, AFirstStartCutShortIsMendedByTheNextStart) {
    Session& s = newSession();
    const std::string file = prefsFile(s);
    struct Case {
        const char* name;
        bool emptyDatabase;  // else zero bytes
    };
    for (const Case c : {Case{"zero bytes", false}, Case{"empty database", true}}) {
        SCOPED_TRACE(c.name);
        fs::remove_all(s.dataHome() + "/Tandrel");
        fs::create_directories(s.dataHome() + "/Tandrel");
        std::ofstream(file, std::ios::binary).close();
        if (c.emptyDatabase)
            s.check({"sqlite3", "-batch", file, "CREATE TABLE scratch(x); DROP TABLE scratch;"});
        ASSERT_EQ(sqlite(s, file, "SELECT count(*) FROM sqlite_master;"), "0\n");

        const std::string log = c.emptyDatabase ? "empty-database" : "zero-bytes";
        ASSERT_TRUE(runAndClose(s, {QUORVANE_BIN}, log, "Bin", "Hex"));
        EXPECT_EQ(sqlite(s, file, "SELECT sql FROM sqlite_master WHERE name='tblPreferences';"),
                  kTable + "\n");
        EXPECT_EQ(sqlite(s, file, "SELECT value FROM tblPreferences WHERE key='BMFORMAT';"), "1\n");
        // And the start after that reads it back, again without a message.
        ASSERT_TRUE(runAndClose(s, {QUORVANE_BIN}, log + "-again", "Hex"));
        EXPECT_EQ(sqlite(s, file, "SELECT count(*) FROM tblPreferences WHERE key='BMFORMAT';"),
                  "1\n");
    }
}
