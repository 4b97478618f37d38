#include "prefs_fixture.h"

#include <QDir>
#include <QFile>
#include <QObject>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__linux__)
#include <linux/fs.h>
#include <sys/ioctl.h>
#endif

#include <climits>
#include <cstdlib>
#include <ostream>

extern char** environ;

void PrintTo(const Row& row, std::ostream* os) {
    *os << "{" << row.key << ", " << row.value << "}";
}

void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

RawDb::RawDb(const QString& path, int flags) {
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, flags, nullptr);
    if (rc != SQLITE_OK)
        ADD_FAILURE() << "cannot open " << path.toStdString() << ": " << sqlite3_errmsg(db_);
    sqlite3_busy_timeout(db_, 2000);
}

RawDb::~RawDb() {
    sqlite3_close(db_);
}

void RawDb::exec(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK)
        ADD_FAILURE() << sql << ": " << (error ? error : "?");
    sqlite3_free(error);
}

int RawDb::tryExec(const std::string& sql) {
    return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
}

namespace {
std::string columnText(sqlite3_stmt* statement, int column) {
    const auto* text = sqlite3_column_text(statement, column);
    return text ? std::string(reinterpret_cast<const char*>(text),
                              static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
                : std::string("<NULL>");
}

template <typename Fn>
void eachRow(sqlite3* db, const char* sql, Fn fn) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
        return;
    }
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
        fn(statement);
    if (rc != SQLITE_DONE)
        ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
    sqlite3_finalize(statement);
}
}  // namespace

std::vector<Row> RawDb::rows() {
    std::vector<Row> result;
    eachRow(db_, "SELECT key, value FROM tblPreferences ORDER BY id", [&](sqlite3_stmt* s) {
        result.push_back({columnText(s, 0), columnText(s, 1)});
    });
    return result;
}

std::string RawDb::schemaSql(const std::string& name) {
    std::string result;
    const std::string sql = "SELECT sql FROM sqlite_master WHERE name='" + name + "'";
    eachRow(db_, sql.c_str(), [&](sqlite3_stmt* s) { result = columnText(s, 0); });
    return result;
}

std::vector<std::string> RawDb::storageClasses() {
    std::vector<std::string> result;
    eachRow(db_, "SELECT typeof(key), typeof(value) FROM tblPreferences ORDER BY id",
            [&](sqlite3_stmt* s) {
                result.push_back(columnText(s, 0));
                result.push_back(columnText(s, 1));
            });
    return result;
}

void PrefsTest::SetUp() {
    ASSERT_TRUE(tmp.isValid());
    // The folder of the data home itself is left for the store to create.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome()));
}

void PrefsTest::TearDown() {
    undoUnwritable();
}

std::unique_ptr<classPreferences> PrefsTest::makeStore() {
    auto store = std::make_unique<classPreferences>(
        QStringLiteral("Tandrel"), QStringLiteral("Quorvane"), [this](const QString& text) {
            EXPECT_TRUE(text.contains(dbPath())) << text.toStdString();
            messages.push_back(text);
        });
    QObject::connect(store.get(), &classPreferences::PreferencesChanged, store.get(),
                     [this] { ++changes; });
    return store;
}

std::vector<Row> PrefsTest::rowsOnDisk() {
    RawDb db(dbPath(), SQLITE_OPEN_READONLY);
    return db.rows();
}

namespace {
bool setImmutable([[maybe_unused]] const QString& path, [[maybe_unused]] bool on) {
#if defined(__linux__)
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
#else
    return false;
#endif
}
}  // namespace

bool PrefsTest::makeUnwritable(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::stat(name.constData(), &info) != 0)
        return false;
    if (::geteuid() == 0) {
        if (!setImmutable(path, true))
            return false;
        undo_.push_back({path, true, 0});
        return true;
    }
    const mode_t mode = S_ISDIR(info.st_mode) ? 0555 : 0444;
    if (::chmod(name.constData(), mode) != 0)
        return false;
    undo_.push_back({path, false, static_cast<unsigned>(info.st_mode & 07777)});
    return true;
}

void PrefsTest::undoUnwritable() {
    for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) {
        if (it->immutable)
            EXPECT_TRUE(setImmutable(it->path, false)) << it->path.toStdString();
        else
            ::chmod(QFile::encodeName(it->path).constData(), static_cast<mode_t>(it->mode));
    }
    undo_.clear();
}

void PrefsTest::writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray PrefsTest::readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

namespace {
int spawnAndWait(const std::vector<std::string>& args, bool quiet = false) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet)
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const auto& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
}  // namespace

ShellConnection::ShellConnection(const QString& path) {
    int toShell[2] = {-1, -1};
    int fromShell[2] = {-1, -1};
    if (::pipe2(toShell, O_CLOEXEC) != 0 || ::pipe2(fromShell, O_CLOEXEC) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toShell[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromShell[1], STDOUT_FILENO);
    const std::string file = QFile::encodeName(path).toStdString();
    std::vector<char*> argv = {const_cast<char*>("sqlite3"), const_cast<char*>("-batch"),
                               const_cast<char*>(file.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "sqlite3", &actions, nullptr, argv.data(), environ) == 0)
        pid_ = pid;
    posix_spawn_file_actions_destroy(&actions);
    ::close(toShell[0]);
    ::close(fromShell[1]);
    in_ = toShell[1];
    out_ = fromShell[0];
}

ShellConnection::~ShellConnection() {
    if (in_ >= 0) {
        const char quit[] = ".quit\n";
        [[maybe_unused]] const auto written = ::write(in_, quit, sizeof quit - 1);
        ::close(in_);
    }
    if (out_ >= 0)
        ::close(out_);
    if (pid_ > 0)
        ::waitpid(pid_, nullptr, 0);
}

bool ShellConnection::run(const std::string& sql) {
    if (pid_ <= 0)
        return false;
    const std::string script = sql + ";\nSELECT 'ready';\n";
    if (::write(in_, script.data(), script.size()) != static_cast<ssize_t>(script.size()))
        return false;
    std::string output;
    char buffer[256];
    while (output.find("ready\n") == std::string::npos) {
        const ssize_t got = ::read(out_, buffer, sizeof buffer);
        if (got <= 0)
            return false;
        output.append(buffer, static_cast<std::size_t>(got));
    }
    return true;
}

PrefsTest::Rerun PrefsTest::rerunWithoutRootIfNeeded() {
    if (::geteuid() != 0)
        return Rerun::NotNeeded;
    if (!qEnvironmentVariableIsSet("QUORVANE_PREFS_FORCE_NOBODY")) {
        const QString probe = tmp.path() + QStringLiteral("/immutable-probe");
        writeFile(probe, "x");
        const bool works = setImmutable(probe, true);
        if (works)
            setImmutable(probe, false);
        QFile::remove(probe);
        if (works)
            return Rerun::NotNeeded;
    }
    char exe[PATH_MAX] = {};
    if (::realpath("/proc/self/exe", exe) == nullptr)
        return Rerun::Impossible;
    const std::vector<std::string> asNobody = {"setpriv", "--reuid=65534", "--regid=65534",
                                               "--clear-groups", exe};
    auto listing = asNobody;
    listing.push_back("--gtest_list_tests");
    if (spawnAndWait(listing, true) != 0)
        return Rerun::Impossible;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    auto run = asNobody;
    run.push_back(std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name());
    EXPECT_EQ(spawnAndWait(run), 0) << "the test failed when run as user nobody";
    return Rerun::Done;
}
