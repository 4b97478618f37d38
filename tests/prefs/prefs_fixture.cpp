/*
 * Test support for a preferences store kept in an SQLite file: it gives a test a private data
 * folder, reads and writes the file behind the store's back, and takes write access away from
 * paths. SetUp points XDG_DATA_HOME into the temporary folder, so it has to run before makeStore.
 * RawDb reports SQLite errors as test failures and lets the caller go on, while ShellConnection
 * works on the file from a separate process. Paths made unwritable are noted in undo_ and restored
 * in TearDown. As root, where modes do not bind, a test can instead be run again in a child
 * process as another user.
 */
#include "prefs_fixture.h"

#include <QDir>
#include <QFile>
#include <QObject>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <linux/fs.h>
#include <sys/ioctl.h>
#endif

#include <climits>
#include <cstdlib>
#include <ostream>

void PrintTo(const Row& row, std::ostream* os) {
    *os << "{" << row.key << ", " << row.value << "}";
}

void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

RawDb::RawDb(const QString& path, int flags) {
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, flags, nullptr);
    // SQLite normally hands back a handle even when opening fails, so the message can be read from
    // it and the destructor still has to close it.
    if (rc != SQLITE_OK)
        ADD_FAILURE() << "cannot open " << path.toStdString() << ": " << sqlite3_errmsg(db_);
    // A statement that meets a lock may wait up to 2000 ms before it fails as busy, in exec and
    // tryExec alike.
    sqlite3_busy_timeout(db_, 2000);
}

RawDb::~RawDb() {
    sqlite3_close(db_);
}

void RawDb::exec(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK)
        ADD_FAILURE() << sql << ": " << (error ? error : "?");
    // SQLite allocates the message, so its own free function must release it; a null pointer, as
    // after success, is accepted.
    sqlite3_free(error);
}

int RawDb::tryExec(const std::string& sql) {
    return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
}

namespace {
std::string columnText(sqlite3_stmt* statement, int column) {
    // Fetching the text first converts the value, so the byte count below is that of the converted
    // form: the integer 42 gives "42" and 2. Passing the length keeps embedded zero bytes.
    const auto* text = sqlite3_column_text(statement, column);
    return text ? std::string(reinterpret_cast<const char*>(text),
                              static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
                : std::string("<NULL>");
}

// Calls fn once per row. SQLite's column pointers last only until the next step, so fn has to copy
// what it wants to keep, as columnText does.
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
    // The loop ends on any code other than a row. Without SQLITE_DONE the rows already given to fn
    // may be incomplete, so that counts as a failure.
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
    // No match leaves the result empty. An object without a statement of its own, such as an
    // automatic index, comes back as "<NULL>".
    eachRow(db_, sql.c_str(), [&](sqlite3_stmt* s) { result = columnText(s, 0); });
    return result;
}

std::vector<std::string> RawDb::storageClasses() {
    std::vector<std::string> result;
    // Two entries per row, key before value: row n, counted from 0, is at 2n and 2n+1.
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
    // This comes before the fixture's members are destroyed, so the temporary folder can be
    // deleted again by then.
    undoUnwritable();
}

// The callbacks hold this fixture, so the store must not outlive it. Several stores in one test
// add to the same messages and changes.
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
    // Without SQLITE_OPEN_CREATE a missing file is a test failure instead of being created by the
    // check itself.
    RawDb db(dbPath(), SQLITE_OPEN_READONLY);
    return db.rows();
}

namespace {
bool setImmutable([[maybe_unused]] const QString& path, [[maybe_unused]] bool on) {
#if defined(__linux__)
    // A read-only descriptor serves folders too, and O_NONBLOCK keeps the open from hanging on a
    // pipe.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    // Setting replaces the whole set of flags, so the current ones are read first and just the
    // immutable bit is changed.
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
    // Root may write whatever the mode says, so a chmod would prove nothing here; the immutable
    // flag stops root as well.
    if (::geteuid() == 0) {
        if (!setImmutable(path, true))
            return false;
        undo_.push_back({path, true, 0});
        return true;
    }
    // A folder keeps its execute bits, so files inside can still be reached while entries can be
    // neither added nor removed.
    const mode_t mode = S_ISDIR(info.st_mode) ? 0555 : 0444;
    if (::chmod(name.constData(), mode) != 0)
        return false;
    // The mode was read before the chmod; the mask drops the file type, so 0100644 is kept as
    // 0644.
    undo_.push_back({path, false, static_cast<unsigned>(info.st_mode & 07777)});
    return true;
}

void PrefsTest::undoUnwritable() {
    // Newest first, so a path changed twice gets its first mode back: a folder of 0755 is noted as
    // 0755, then 0555, and restored to 0555, then 0755.
    for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) {
        if (it->immutable)
            EXPECT_TRUE(setImmutable(it->path, false)) << it->path.toStdString();
        else
            ::chmod(QFile::encodeName(it->path).constData(), static_cast<mode_t>(it->mode));
    }
    // A test may call this itself; TearDown then finds nothing left to undo.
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
    // A file that cannot be opened gives the same empty result as an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

namespace {
// Runs a program found in PATH to its end with this process's environment and standard
// error; `quiet` drops its standard output. Its exit code, or -1 when it did not start or
// did not exit normally.
int runToEnd(const QStringList& argv, bool quiet = false) {
    QProcess child;
    child.setProgram(argv.first());
    child.setArguments(argv.mid(1));
    child.setProcessChannelMode(quiet ? QProcess::ForwardedErrorChannel
                                      : QProcess::ForwardedChannels);
    if (quiet)
        child.setStandardOutputFile(QProcess::nullDevice());
    child.start();
    // There is no time limit, so a child that hangs holds up the test.
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit)
        return -1;
    return child.exitCode();
}
}  // namespace

ShellConnection::ShellConnection(const QString& path) : shell_(std::make_unique<QProcess>()) {
    // Its standard error stays this process's, as for any child.
    shell_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    shell_->start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), path});
    // A null shell_ marks a failed start, which started, run and the destructor check.
    if (!shell_->waitForStarted())
        shell_.reset();
}

ShellConnection::~ShellConnection() {
    if (!shell_)
        return;
    shell_->write(".quit\n");
    shell_->closeWriteChannel();
    if (!shell_->waitForFinished(10000)) {
        shell_->kill();
        shell_->waitForFinished();
    }
}

bool ShellConnection::started() const {
    return shell_ != nullptr;
}

bool ShellConnection::run(const std::string& sql) {
    if (!shell_ || shell_->state() != QProcess::Running)
        return false;
    // The added query prints its line after the SQL before it has been handled, which marks the
    // end. True therefore means the shell got that far, not that the SQL succeeded.
    const std::string script = sql + ";\nSELECT 'ready';\n";
    if (shell_->write(script.data(), static_cast<qint64>(script.size())) !=
        static_cast<qint64>(script.size()))
        return false;
    QByteArray output;
    // The marker may arrive in pieces, so the search covers everything gathered so far. The 30
    // seconds limit one silent stretch, not the whole run.
    while (!output.contains("ready\n")) {
        // Whatever the shell wrote before it went away still counts.
        if (shell_->bytesAvailable() == 0 && !shell_->waitForReadyRead(30000))
            return false;
        output += shell_->readAllStandardOutput();
    }
    return true;
}

PrefsTest::Rerun PrefsTest::rerunWithoutRootIfNeeded() {
    if (::geteuid() != 0)
        return Rerun::NotNeeded;
    // Setting this variable, whatever its value, skips the probe and takes the route through the
    // other user.
    if (!qEnvironmentVariableIsSet("QUORVANE_PREFS_FORCE_NOBODY")) {
        const QString probe = tmp.path() + QStringLiteral("/immutable-probe");
        writeFile(probe, "x");
        const bool works = setImmutable(probe, true);
        // Even root cannot delete an immutable file, so the flag must go before the probe is
        // removed.
        if (works)
            setImmutable(probe, false);
        QFile::remove(probe);
        if (works)
            return Rerun::NotNeeded;
    }
    char exe[PATH_MAX] = {};
    if (::realpath("/proc/self/exe", exe) == nullptr)
        return Rerun::Impossible;
    const QStringList asNobody = {QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"),
                                  QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                                  QFile::decodeName(exe)};
    // Listing runs no test, so a failure here means that setpriv or the program cannot run as that
    // user, not that a test failed.
    if (runToEnd(asNobody + QStringList{QStringLiteral("--gtest_list_tests")}, true) != 0)
        return Rerun::Impossible;
    // The filter names just the current test. In the child the effective user is no longer root,
    // so this method returns NotNeeded at its first check and the rerun does not repeat itself.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString filter = QStringLiteral("--gtest_filter=") +
                           QString::fromUtf8(info->test_suite_name()) + QLatin1Char('.') +
                           QString::fromUtf8(info->name());
    EXPECT_EQ(runToEnd(asNobody + QStringList{filter}), 0)
        << "the test failed when run as user nobody";
    return Rerun::Done;
}
