#include "prefs_fixture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <optional>

namespace {

const QString kConnectError = QStringLiteral("Error connecting to preferences file");
const QString kCreateError = QStringLiteral("Error creating preferences file");

// Every operation on a store whose file cannot be opened: nothing is shown, nothing written,
// readers give what empty text decodes to.
void expectUnavailable(classPreferences& store, const std::vector<QString>& messages,
                       const int& changes) {
    const std::size_t shown = messages.size();
    EXPECT_EQ(store.getStringValue(QStringLiteral("d1Bitmask"), QStringLiteral("0")), QString());
    EXPECT_EQ(store.getIntegerValue(QStringLiteral("n"), 5), 0);
    EXPECT_EQ(store.getDoubleValue(QStringLiteral("n"), 5.0), 0.0);
    EXPECT_EQ(store.getSingleValue(QStringLiteral("bmFormat"), -1.0F), 0.0F);
    EXPECT_FALSE(store.getBooleanValue(QStringLiteral("b"), true));
    EXPECT_EQ(store.getColorValue(QVariant(QStringLiteral("c")), Qt::blue), QColor(Qt::blue));
    EXPECT_TRUE(store.getPictureValue(QStringLiteral("p")).isNull());
    EXPECT_FALSE(store.hasKey(QStringLiteral("d1Bitmask")));
    store.setStringValue(QStringLiteral("d1Bitmask"), QStringLiteral("255"));
    store.setIntegerValue(QStringLiteral("n"), 1);
    EXPECT_NO_THROW(store.deleteValue(QStringLiteral("d1Bitmask")));
    EXPECT_EQ(changes, 0) << "a value written while the file was unavailable";
    EXPECT_EQ(messages.size(), shown);
}

}  // namespace

TEST_F(PrefsTest, AFolderInPlaceOfTheFileIsReportedOnceAndLeftAlone) {
    ASSERT_TRUE(QDir().mkpath(dbPath()));
    {
        auto store = makeStore();
        EXPECT_EQ(messages, std::vector<QString>{aboutFile(kConnectError)});
        expectUnavailable(*store, messages, changes);
    }
    {
        // Without a callback the message only goes to the log.
        classPreferences quiet(QStringLiteral("Tandrel"), QStringLiteral("Quorvane"));
        EXPECT_FALSE(quiet.hasKey(QStringLiteral("d1Bitmask")));
    }
    EXPECT_TRUE(QFileInfo(dbPath()).isDir());
}

namespace {

const QString kAsidePattern = QStringLiteral("Quorvane.preferences.damaged-*");

// The files set aside in the store's folder, by name.
QStringList asideFiles(const QString& folder) {
    return QDir(folder).entryList({kAsidePattern}, QDir::Files, QDir::Name);
}

// The one message of a mended file.
QString mendedMessage(const QString& reason, const QString& aside, const QString& path) {
    return QStringLiteral("The preferences file could not be read (") + reason +
           QStringLiteral(") and was set aside unchanged as\n") + aside +
           QStringLiteral("\nA fresh preferences file was made in its place:\n") + path;
}

// A store that has just told its one message about a fresh file: it holds nothing, and both
// kinds of save reach the file in silence.
void expectFreshSaves(classPreferences& store, const std::vector<QString>& messages,
                      const int& changes) {
    EXPECT_EQ(store.getStringValue(QStringLiteral("d1Bitmask"), QStringLiteral("0")),
              QStringLiteral("0"));
    store.setStringValue(QStringLiteral("d1Bitmask"), QStringLiteral("255"));
    EXPECT_TRUE(store.setStringValues({{QStringLiteral("bmFormat"), QStringLiteral("2")}}));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(messages.size(), 1U);
}

// The next start after expectFreshSaves: what was saved is there, and no second message.
void expectKeptWithoutAWord(classPreferences& store, const std::vector<QString>& messages) {
    EXPECT_EQ(store.getStringValue(QStringLiteral("d1Bitmask"), QStringLiteral("0")),
              QStringLiteral("255"));
    EXPECT_EQ(messages.size(), 1U) << "the next start repeated the message";
}

}  // namespace

// A file SQLite cannot use is set aside under a name that says when, byte for byte, and the
// store goes on from a fresh file as at a first start: one message, then saves that work.
TEST_F(PrefsTest, ADamagedFileIsSetAsideAndAFreshOneMade) {
    // A database of ours: short values on the first pages, a long one on overflow pages at the
    // end of the file, where only reading it finds damage.
    ASSERT_TRUE(QDir().mkpath(folder()));
    {
        auto store = makeStore();
        for (int i = 0; i < 40; ++i)
            store->setStringValue(QStringLiteral("key%1").arg(i), QString(60, QLatin1Char('a')));
        store->setStringValue(QStringLiteral("long"), QString(20000, QLatin1Char('z')));
    }
    const QByteArray database = readFile(dbPath());
    ASSERT_GE(database.size(), 8 * 4096);
    QByteArray zeroedTail = database;
    zeroedTail.replace(database.size() - 2 * 4096, 2 * 4096, QByteArray(2 * 4096, '\0'));
    QByteArray garbledHeader = database;
    garbledHeader.replace(0, 6, "SQLXXX");
    QByteArray binary(4096, '\0');
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<char>(i * 37 + 11);

    const QString notADatabase = QStringLiteral("file is not a database");
    const QString malformed = QStringLiteral("database disk image is malformed");
    struct Case {
        const char* name;
        QByteArray bytes;
        QString reason;
    };
    const Case cases[] = {
        {"text", QByteArray("this is not a database, only some text\n").repeated(40), notADatabase},
        {"short text", QByteArray("hello"), notADatabase},
        {"binary", binary, notADatabase},
        {"garbled header", garbledHeader, notADatabase},
        {"database cut to its header", database.left(100), malformed},
        {"database cut after its first page", database.left(4096), malformed},
        {"database cut short of its last page", database.chopped(4096), malformed},
        {"long value's pages zeroed", zeroedTail, malformed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(dataHome()).removeRecursively();
        messages.clear();
        changes = 0;
        writeFile(dbPath(), c.bytes);
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        {
            auto store = makeStore();
            const QStringList aside = asideFiles(folder());
            ASSERT_EQ(aside.size(), 1) << aside.join(QLatin1Char(' ')).toStdString();
            const QString asidePath = folder() + QLatin1Char('/') + aside[0];
            EXPECT_EQ(messages, std::vector<QString>{mendedMessage(c.reason, asidePath, dbPath())});
            const QDateTime stamp = QDateTime::fromString(
                aside[0].mid(QStringLiteral("Quorvane.preferences.damaged-").size()),
                QStringLiteral("yyyy-MM-ddTHH-mm-ss"));
            EXPECT_TRUE(stamp >= before && stamp <= QDateTime::currentDateTime())
                << aside[0].toStdString();
            EXPECT_EQ(readFile(asidePath), c.bytes);
            {
                RawDb db(dbPath(), SQLITE_OPEN_READONLY);
                EXPECT_EQ(db.schemaSql("tblPreferences"), kTableSchema);
                EXPECT_TRUE(db.rows().empty());
            }

            expectFreshSaves(*store, messages, changes);
        }
        expectKeptWithoutAWord(*makeStore(), messages);
        EXPECT_EQ(asideFiles(folder()).size(), 1);
    }
}

// An earlier file set aside keeps its name and bytes: a later one under the same second's
// name gets a counter.
TEST_F(PrefsTest, AFileSetAsideNeverReplacesAnEarlierOne) {
    ASSERT_TRUE(QDir().mkpath(folder()));
    // Every name the next few seconds could give is taken already.
    const QDateTime now = QDateTime::currentDateTime();
    std::vector<QString> taken;
    for (int s = -1; s <= 5; ++s) {
        const QString name = dbPath() + QStringLiteral(".damaged-") +
                             now.addSecs(s).toString(QStringLiteral("yyyy-MM-ddTHH-mm-ss"));
        writeFile(name, name.toUtf8());
        taken.push_back(name);
    }
    writeFile(dbPath(), "damaged once");
    auto first = makeStore();
    first.reset();
    writeFile(dbPath(), "damaged twice");
    auto second = makeStore();

    ASSERT_EQ(messages.size(), 2U);
    for (const QString& name : taken)
        EXPECT_EQ(readFile(name), name.toUtf8());
    const QStringList aside = asideFiles(folder());
    ASSERT_EQ(aside.size(), static_cast<qsizetype>(taken.size()) + 2);
    QStringList counted;
    for (const QString& name : aside) {
        if (std::find(taken.begin(), taken.end(), folder() + QLatin1Char('/') + name) ==
            taken.end())
            counted << folder() + QLatin1Char('/') + name;
    }
    ASSERT_EQ(counted.size(), 2);
    const QByteArray firstBytes = readFile(counted[0]);
    const QByteArray secondBytes = readFile(counted[1]);
    EXPECT_TRUE((firstBytes == "damaged once" && secondBytes == "damaged twice") ||
                (firstBytes == "damaged twice" && secondBytes == "damaged once"));
    for (const QString& name : counted) {
        EXPECT_TRUE(name.endsWith(QStringLiteral("-2")) || name.endsWith(QStringLiteral("-3")))
            << name.toStdString();
        EXPECT_TRUE(messages[0].contains(name) || messages[1].contains(name));
    }
}

// Where the damaged file cannot be moved, it stays as it is: one message says so, and reads
// and saves then stay silent instead of failing on it one by one.
TEST_F(PrefsTest, ADamagedFileThatCannotBeSetAsideIsReportedOnce) {
    RUN_WITHOUT_ROOT_IF_NEEDED();
    writeFile(dbPath(), "not a database");
    ASSERT_TRUE(makeUnwritable(folder()));
    auto store = makeStore();
    ASSERT_EQ(messages.size(), 1U);
    EXPECT_TRUE(messages[0].startsWith(
        QStringLiteral("The preferences file could not be read (file is not a database), and it "
                       "could not be set aside (")))
        << messages[0].toStdString();
    EXPECT_EQ(store->getStringValue(QStringLiteral("d1Bitmask"), QStringLiteral("0")), QString());
    store->setStringValue(QStringLiteral("d1Bitmask"), QStringLiteral("255"));
    QString error;
    EXPECT_FALSE(
        store->setStringValues({{QStringLiteral("d1Bitmask"), QStringLiteral("1")}}, &error));
    EXPECT_EQ(error, aboutFile(kConnectError));
    EXPECT_EQ(messages.size(), 1U);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(readFile(dbPath()), "not a database");
    EXPECT_TRUE(asideFiles(folder()).isEmpty());
}

// Set aside at the start, the file's place can take a database again while the program runs:
// the next operation reads that one.
TEST_F(PrefsTest, AFileThatBecomesADatabaseLaterIsOpenedByTheNextOperation) {
    writeFile(dbPath(), "not a database yet");
    auto store = makeStore();
    ASSERT_EQ(messages.size(), 1U);
    EXPECT_FALSE(store->hasKey(QStringLiteral("d1Bitmask")));

    const QString fresh = folder() + QStringLiteral("/fresh.db");
    {
        RawDb db(fresh);
        db.exec(
            "CREATE TABLE tblPreferences(id integer PRIMARY KEY AUTOINCREMENT,key "
            "varchar,value varchar);"
            "INSERT INTO tblPreferences (key,value) VALUES ('D1BITMASK','9')");
    }
    ASSERT_TRUE(QFile::remove(dbPath()));
    ASSERT_TRUE(QFile::rename(fresh, dbPath()));

    EXPECT_EQ(store->getStringValue(QStringLiteral("d1Bitmask"), QStringLiteral("0")),
              QStringLiteral("9"));
    store->setStringValue(QStringLiteral("d2Bitmask"), QStringLiteral("1"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(rowsOnDisk(), (std::vector<Row>{{"D1BITMASK", "9"}, {"D2BITMASK", "1"}}));
    EXPECT_EQ(messages.size(), 1U);
}

// Another program's database under our name is left alone; the store works from a file beside
// it, says so once, and takes that file back to our name once the other one is gone.
TEST_F(PrefsTest, ADatabaseWithoutTheTableIsLeftAloneForAFileBesideIt) {
    ASSERT_TRUE(QDir().mkpath(folder()));
    {
        RawDb db(dbPath());
        db.exec("CREATE TABLE other(x); INSERT INTO other VALUES (1)");
    }
    const QByteArray foreignBytes = readFile(dbPath());
    const QString beside = folder() + QStringLiteral("/Quorvane.own.preferences");
    {
        auto store = makeStore();
        ASSERT_EQ(messages.size(), 1U);
        EXPECT_EQ(messages[0],
                  QStringLiteral("This file is another program's database (it has no preferences "
                                 "table) and was left alone:\n") +
                      dbPath() +
                      QStringLiteral("\nYour preferences are kept in a new file beside it:\n") +
                      beside);
        EXPECT_EQ(store->filePath(), beside);
        expectFreshSaves(*store, messages, changes);
    }
    expectKeptWithoutAWord(*makeStore(), messages);
    EXPECT_EQ(readFile(dbPath()), foreignBytes);
    {
        RawDb db(beside, SQLITE_OPEN_READONLY);
        EXPECT_EQ(db.rows(), (std::vector<Row>{{"D1BITMASK", "255"}, {"BMFORMAT", "2"}}));
    }

    ASSERT_TRUE(QFile::remove(dbPath()));
    auto home = makeStore();
    EXPECT_EQ(home->filePath(), dbPath());
    EXPECT_EQ(home->getStringValue(QStringLiteral("d1Bitmask"), QStringLiteral("0")),
              QStringLiteral("255"));
    EXPECT_FALSE(QFileInfo::exists(beside));
    EXPECT_EQ(messages.size(), 1U);
}

TEST_F(PrefsTest, AFileThatCannotBeWrittenIsReadButWritesReportTheFailure) {
    RUN_WITHOUT_ROOT_IF_NEEDED();
    const QString readOnly = aboutFile(QStringLiteral("attempt to write a readonly database"));
    const QString noJournal = aboutFile(QStringLiteral("unable to open database file"));
    struct Case {
        const char* name;
        bool lockFolder;  // else the file itself
    };
    for (const Case c : {Case{"read-only file", false}, Case{"file in a read-only folder", true}}) {
        SCOPED_TRACE(c.name);
        undoUnwritable();
        QDir(dataHome()).removeRecursively();
        makeStore()->setStringValue(QStringLiteral("d1Bitmask"), QStringLiteral("9"));
        changes = 0;
        messages.clear();
        ASSERT_TRUE(makeUnwritable(c.lockFolder ? folder() : dbPath()));

        auto store = makeStore();
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(store->getStringValue(QStringLiteral("d1Bitmask"), QStringLiteral("0")),
                  QStringLiteral("9"));
        EXPECT_TRUE(store->hasKey(QStringLiteral("d1Bitmask")));

        store->setStringValue(QStringLiteral("d1Bitmask"), QStringLiteral("255"));  // update
        store->setStringValue(QStringLiteral("d2Bitmask"), QStringLiteral("1"));    // insert
        store->deleteValue(QStringLiteral("d1Bitmask"));
        EXPECT_EQ(changes, 0);
        ASSERT_EQ(messages.size(), 3U);
        for (const QString& message : messages) {
            // In a locked folder SQLite cannot create its journal; which text it gives then
            // depends on whether a mode or the immutable flag locks the folder.
            if (c.lockFolder)
                EXPECT_TRUE(message == noJournal || message == readOnly) << message.toStdString();
            else
                EXPECT_EQ(message, readOnly);
        }
        EXPECT_EQ(rowsOnDisk(), (std::vector<Row>{{"D1BITMASK", "9"}}));
    }
}

TEST_F(PrefsTest, AFolderThatCannotBeWrittenGetsNoFile) {
    RUN_WITHOUT_ROOT_IF_NEEDED();
    struct Case {
        const char* name;
        bool companyFolderExists;
    };
    for (const Case c : {Case{"company folder", true}, Case{"data folder", false}}) {
        SCOPED_TRACE(c.name);
        undoUnwritable();
        QDir(dataHome()).removeRecursively();
        messages.clear();
        const QString locked = c.companyFolderExists ? folder() : dataHome();
        ASSERT_TRUE(QDir().mkpath(locked));
        ASSERT_TRUE(makeUnwritable(locked));

        auto store = makeStore();
        EXPECT_EQ(messages, std::vector<QString>{aboutFile(kCreateError)});
        expectUnavailable(*store, messages, changes);
        EXPECT_FALSE(QFileInfo::exists(dbPath())) << "an operation created the file";
    }
}

TEST_F(PrefsTest, AFileLockedByAnotherConnectionFailsFastWithSQLitesText) {
    makeStore()->setStringValue(QStringLiteral("d1Bitmask"), QStringLiteral("9"));
    changes = 0;
    const QString busy = aboutFile(QStringLiteral("database is locked"));
    using Clock = std::chrono::steady_clock;

    struct Case {
        const char* begin;
        bool readsWork;
        bool otherProcess;
    };
    const char* const pendingWrite =
        "BEGIN IMMEDIATE; INSERT INTO tblPreferences (key,value) VALUES ('OTHER','uncommitted')";
    const Case cases[] = {{pendingWrite, true, false},
                          {"BEGIN EXCLUSIVE", false, false},
                          {pendingWrite, true, true},
                          {"BEGIN EXCLUSIVE", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.begin) + (c.otherProcess ? " (sqlite3 shell)" : ""));
        messages.clear();
        std::unique_ptr<RawDb> inProcess;
        std::unique_ptr<ShellConnection> shell;
        if (c.otherProcess) {
            shell = std::make_unique<ShellConnection>(dbPath());
            ASSERT_TRUE(shell->started()) << "the sqlite3 shell is needed for this test";
            ASSERT_TRUE(shell->run(c.begin));
        } else {
            inProcess = std::make_unique<RawDb>(dbPath());
            inProcess->exec(c.begin);
        }

        // Opening the store while the lock is held is not yet a failure.
        auto store = makeStore();
        EXPECT_TRUE(messages.empty());

        const auto start = Clock::now();
        const QString read =
            store->getStringValue(QStringLiteral("d1Bitmask"), QStringLiteral("0"));
        if (c.readsWork) {
            EXPECT_EQ(read, QStringLiteral("9"));
            EXPECT_TRUE(messages.empty());
        } else {
            EXPECT_EQ(read, QStringLiteral("0")) << "the default after a failed lookup";
            EXPECT_EQ(messages, std::vector<QString>{busy});
        }
        messages.clear();
        store->setStringValue(QStringLiteral("d1Bitmask"), QStringLiteral("255"));
        store->setStringValue(QStringLiteral("d2Bitmask"), QStringLiteral("1"));
        EXPECT_EQ(changes, 0);
        EXPECT_EQ(messages, std::vector<QString>(2, busy));
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(3)) << "the lock held the store up";

        if (shell)
            ASSERT_TRUE(shell->run("ROLLBACK"));
        else
            inProcess->exec("ROLLBACK");
        EXPECT_EQ(rowsOnDisk(), (std::vector<Row>{{"D1BITMASK", "9"}}));
        store->setStringValue(QStringLiteral("d1Bitmask"), QStringLiteral("3"));
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(rowsOnDisk(), (std::vector<Row>{{"D1BITMASK", "3"}}));
        store->setStringValue(QStringLiteral("d1Bitmask"), QStringLiteral("9"));
        changes = 0;
    }
}

// Removed while the program runs: reads find nothing and make nothing, and the next save makes
// the folders, the file and its table again as at a first start.
TEST_F(PrefsTest, AFileOrFolderRemovedWhileRunningIsMadeAgainByTheNextSave) {
    struct Case {
        const char* name;
        QString removed;
        bool batch;
    };
    const Case cases[] = {{"file", dbPath(), false},
                          {"company folder", folder(), false},
                          {"data folder", dataHome(), false},
                          {"file, batch save", dbPath(), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(dataHome()).removeRecursively();
        auto store = makeStore();
        store->setStringValue(QStringLiteral("d1Bitmask"), QStringLiteral("9"));
        changes = 0;
        if (c.removed == dbPath())
            ASSERT_TRUE(QFile::remove(dbPath()));
        else
            ASSERT_TRUE(QDir(c.removed).removeRecursively());

        EXPECT_EQ(store->getStringValue(QStringLiteral("d1Bitmask"), QStringLiteral("0")),
                  QString());
        EXPECT_FALSE(store->hasKey(QStringLiteral("d1Bitmask")));
        EXPECT_TRUE(store->getStringValues({QStringLiteral("d1Bitmask")}).empty());
        EXPECT_FALSE(QFileInfo::exists(c.removed)) << "a read made it again";

        if (c.batch) {
            EXPECT_TRUE(
                store->setStringValues({{QStringLiteral("d2Bitmask"), QStringLiteral("1")},
                                        {QStringLiteral("bmFormat"), QStringLiteral("2")}}));
        } else {
            store->setStringValue(QStringLiteral("d2Bitmask"), QStringLiteral("1"));
        }
        EXPECT_EQ(changes, 1);
        {
            RawDb db(dbPath(), SQLITE_OPEN_READONLY);
            EXPECT_EQ(db.schemaSql("tblPreferences"), kTableSchema);
            EXPECT_EQ(db.rows(), c.batch ? (std::vector<Row>{{"D2BITMASK", "1"}, {"BMFORMAT", "2"}})
                                         : (std::vector<Row>{{"D2BITMASK", "1"}}));
        }
        store->setStringValue(QStringLiteral("d2Bitmask"), QStringLiteral("3"));
        EXPECT_EQ(store->getStringValue(QStringLiteral("d2Bitmask"), QStringLiteral("0")),
                  QStringLiteral("3"));
        EXPECT_TRUE(messages.empty());
    }
}

TEST_F(PrefsTest, AFileRemovedAndMadeByAnotherRunIsFoundByTheNextOperation) {
    auto store = makeStore();
    store->setStringValue(QStringLiteral("d1Bitmask"), QStringLiteral("9"));
    ASSERT_TRUE(QFile::remove(dbPath()));
    {
        auto next = makeStore();
        next->setStringValue(QStringLiteral("mtBitmask"), QStringLiteral("0, 0, 0, 0, 0, 0, 0, 1"));
    }
    changes = 0;
    EXPECT_EQ(store->getStringValue(QStringLiteral("mtBitmask"), QStringLiteral("0")),
              QStringLiteral("0, 0, 0, 0, 0, 0, 0, 1"));
    store->setStringValue(QStringLiteral("d1Bitmask"), QStringLiteral("5"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(rowsOnDisk(),
              (std::vector<Row>{{"MTBITMASK", "0, 0, 0, 0, 0, 0, 0, 1"}, {"D1BITMASK", "5"}}));
    EXPECT_TRUE(messages.empty());
}

// A folder that cannot be made again: the single-key saves report it once, not at every
// save, and each batch save says so to its caller.
TEST_F(PrefsTest, AFileThatCannotBeMadeAgainIsReported) {
    RUN_WITHOUT_ROOT_IF_NEEDED();
    auto store = makeStore();
    store->setStringValue(QStringLiteral("d1Bitmask"), QStringLiteral("9"));
    changes = 0;
    ASSERT_TRUE(QDir(folder()).removeRecursively());
    ASSERT_TRUE(makeUnwritable(dataHome()));

    store->setStringValue(QStringLiteral("d1Bitmask"), QStringLiteral("1"));
    store->setStringValue(QStringLiteral("d2Bitmask"), QStringLiteral("1"));
    EXPECT_EQ(messages, std::vector<QString>{aboutFile(kCreateError)});
    QString error;
    EXPECT_FALSE(
        store->setStringValues({{QStringLiteral("d1Bitmask"), QStringLiteral("2")}}, &error));
    EXPECT_EQ(error, aboutFile(kCreateError));
    EXPECT_FALSE(store->setStringValues({{QStringLiteral("d1Bitmask"), QStringLiteral("2")}}));
    EXPECT_EQ(messages, std::vector<QString>(2, aboutFile(kCreateError)));
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(QFileInfo::exists(folder()));

    undoUnwritable();
    store->setStringValue(QStringLiteral("d2Bitmask"), QStringLiteral("2"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(rowsOnDisk(), (std::vector<Row>{{"D2BITMASK", "2"}}));
    EXPECT_EQ(messages.size(), 2U);
}

// A first start cut short (killed, or out of disk space, before the table was committed) leaves
// a file with no schema at all: it gets the table as at a first start, in silence.
TEST_F(PrefsTest, AFileWithNoSchemaAtAllGetsTheTableQuietly) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
    };
    const Case cases[] = {
        {"zero bytes", [this] { writeFile(dbPath(), QByteArray()); }},
        {"empty database",
         [this] {
             QDir().mkpath(folder());
             RawDb db(dbPath());
             db.exec("CREATE TABLE scratch(x); DROP TABLE scratch");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(dataHome()).removeRecursively();
        messages.clear();
        changes = 0;
        c.prepare();
        {
            RawDb db(dbPath(), SQLITE_OPEN_READONLY);
            ASSERT_EQ(db.schemaSql("tblPreferences"), "");
        }
        {
            auto store = makeStore();
            EXPECT_TRUE(messages.empty());
            {
                RawDb db(dbPath(), SQLITE_OPEN_READONLY);
                EXPECT_EQ(db.schemaSql("tblPreferences"), kTableSchema);
                EXPECT_TRUE(db.rows().empty());
            }
            EXPECT_EQ(store->getSingleValue(QStringLiteral("bmFormat"), -1.0F), -1.0F);
            store->setSingleValue(QStringLiteral("bmFormat"), 1.0F);
            EXPECT_EQ(changes, 1);
        }
        auto again = makeStore();
        EXPECT_EQ(again->getSingleValue(QStringLiteral("bmFormat"), -1.0F), 1.0F);
        EXPECT_EQ(rowsOnDisk(), (std::vector<Row>{{"BMFORMAT", "1"}}));
        EXPECT_TRUE(messages.empty());
    }
}

namespace {
// A full disk for this process: files cannot grow past zero bytes (SIGXFSZ ignored, so the
// write fails instead of ending the process).
class NoRoomForFiles {
  public:
    NoRoomForFiles() {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        ok_ = ::getrlimit(RLIMIT_FSIZE, &previous_) == 0;
        rlimit none = previous_;
        none.rlim_cur = 0;
        ok_ = ok_ && ::setrlimit(RLIMIT_FSIZE, &none) == 0;
    }
    ~NoRoomForFiles() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    NoRoomForFiles(const NoRoomForFiles&) = delete;
    NoRoomForFiles& operator=(const NoRoomForFiles&) = delete;
    bool ok() const { return ok_; }

  private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
    bool ok_ = false;
};
}  // namespace

// The table cannot be made: SQLite's text is shown once, naming the file, the reads then find
// no keys in silence, every save that still cannot make it is reported, and a save that can
// (or the next start, when the connection itself is read-only) makes the table.
TEST_F(PrefsTest, ATableThatCannotBeMadeIsReportedAndMadeLater) {
    RUN_WITHOUT_ROOT_IF_NEEDED();
    struct Case {
        const char* name;
        bool readOnlyFile;  // else a full disk at the first start
    };
    for (const Case c :
         {Case{"full disk at the first start", false}, Case{"read-only zero-byte file", true}}) {
        SCOPED_TRACE(c.name);
        undoUnwritable();
        QDir(dataHome()).removeRecursively();
        messages.clear();
        changes = 0;
        std::optional<NoRoomForFiles> full;
        if (c.readOnlyFile) {
            writeFile(dbPath(), QByteArray());
            ASSERT_TRUE(makeUnwritable(dbPath()));
        } else {
            full.emplace();
            ASSERT_TRUE(full->ok());
        }

        auto store = makeStore();
        ASSERT_EQ(messages.size(), 1U);
        EXPECT_FALSE(messages[0].startsWith(kCreateError)) << "the file itself was made";
        EXPECT_FALSE(messages[0].contains(QStringLiteral("no such table")));
        if (c.readOnlyFile) {
            EXPECT_EQ(messages[0],
                      aboutFile(QStringLiteral("attempt to write a readonly database")));
        }

        EXPECT_EQ(store->getStringValue(QStringLiteral("d1Bitmask"), QStringLiteral("0")),
                  QStringLiteral("0"));
        EXPECT_EQ(store->getSingleValue(QStringLiteral("bmFormat"), -1.0F), -1.0F);
        EXPECT_FALSE(store->hasKey(QStringLiteral("d1Bitmask")));
        EXPECT_TRUE(store->getStringValues({QStringLiteral("d1Bitmask")}).empty());
        EXPECT_THROW(store->deleteValue(QStringLiteral("d1Bitmask")), PreferenceKeyNotFound);
        EXPECT_EQ(messages.size(), 1U) << "a read repeated the message";

        store->setStringValue(QStringLiteral("d1Bitmask"), QStringLiteral("255"));
        EXPECT_EQ(messages.size(), 2U) << "a save that could not be done was not reported";
        EXPECT_EQ(messages[1], messages[0]);
        EXPECT_EQ(changes, 0);
        {
            RawDb db(dbPath(), SQLITE_OPEN_READONLY);
            EXPECT_EQ(db.schemaSql("tblPreferences"), "");
        }

        full.reset();
        undoUnwritable();
        if (c.readOnlyFile)
            store = makeStore();
        store->setStringValue(QStringLiteral("d1Bitmask"), QStringLiteral("255"));
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(messages.size(), 2U);
        RawDb db(dbPath(), SQLITE_OPEN_READONLY);
        EXPECT_EQ(db.schemaSql("tblPreferences"), kTableSchema);
        EXPECT_EQ(db.rows(), (std::vector<Row>{{"D1BITMASK", "255"}}));
    }
}
