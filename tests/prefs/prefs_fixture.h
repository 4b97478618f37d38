#pragma once

#include "preferences.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

// The store's table, as SQLite keeps its statement.
inline constexpr const char* kTableSchema =
    "CREATE TABLE tblPreferences(id integer PRIMARY KEY AUTOINCREMENT,key varchar,value varchar)";

struct Row {
    std::string key;
    std::string value;
    bool operator==(const Row&) const = default;
};

// Readable failure output for rows and Qt texts.
void PrintTo(const Row& row, std::ostream* os);
void PrintTo(const QString& text, std::ostream* os);

// A second, independent SQLite connection: it prepares files and checks what is on disk,
// never through the store.
class RawDb {
  public:
    explicit RawDb(const QString& path, int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    ~RawDb();
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    // Runs SQL and reports a test failure with SQLite's text when it fails.
    void exec(const std::string& sql);
    // Runs SQL and returns SQLite's result code.
    int tryExec(const std::string& sql);
    std::vector<Row> rows();
    // SQL of the schema object `name`, or "" when there is none.
    std::string schemaSql(const std::string& name);
    // The storage classes of key and value of every row ("text", "integer", ...).
    std::vector<std::string> storageClasses();

  private:
    sqlite3* db_ = nullptr;
};

// The sqlite3 shell in a process of its own, fed SQL through a pipe: a connection that locks
// the file through the operating system rather than inside this process.
class ShellConnection {
  public:
    explicit ShellConnection(const QString& path);
    ~ShellConnection();
    ShellConnection(const ShellConnection&) = delete;
    ShellConnection& operator=(const ShellConnection&) = delete;

    bool started() const;
    // Runs SQL and waits until the shell has finished it; false when the shell went away.
    bool run(const std::string& sql);

  private:
    std::unique_ptr<QProcess> shell_;
};

class PrefsTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A store for company "Tandrel" and application "Quorvane" that records its messages (and
    // checks that each names the file) and counts PreferencesChanged.
    std::unique_ptr<classPreferences> makeStore();

    QString dataHome() const { return tmp.path() + QStringLiteral("/data"); }
    QString folder() const { return dataHome() + QStringLiteral("/Tandrel"); }
    QString dbPath() const { return folder() + QStringLiteral("/Quorvane.preferences"); }
    std::vector<Row> rowsOnDisk();
    // A message of the store: its text, then the file's path on a line of its own.
    QString aboutFile(const QString& text) const { return text + QLatin1Char('\n') + dbPath(); }

    // Makes a file or folder unwritable even for root (immutable flag), or by its mode when not
    // root; undone in TearDown. False when the file system cannot do it.
    bool makeUnwritable(const QString& path);
    void undoUnwritable();

    static void writeFile(const QString& path, const QByteArray& bytes);
    static QByteArray readFile(const QString& path);

    enum class Rerun { NotNeeded, Done, Impossible };
    // As root on a file system without the immutable flag, runs the current test again as
    // user nobody (setpriv), where plain modes take effect. Done: the child's result counts.
    Rerun rerunWithoutRootIfNeeded();

    QTemporaryDir tmp;
    std::vector<QString> messages;
    int changes = 0;

  private:
    struct Undo {
        QString path;
        bool immutable;
        unsigned mode;
    };
    std::vector<Undo> undo_;
};

// For the tests that need a file or folder that cannot be written.
#define RUN_WITHOUT_ROOT_IF_NEEDED()                                                       \
    do {                                                                                   \
        const auto rerun_ = rerunWithoutRootIfNeeded();                                    \
        if (rerun_ == Rerun::Done)                                                         \
            return;                                                                        \
        if (rerun_ == Rerun::Impossible)                                                   \
            GTEST_SKIP() << "running as root where the file system has no immutable flag " \
                            "(chattr), and setpriv could not run the test as nobody";      \
    } while (0)
