#include "prefs_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/resource.h>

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

// SQLite opens such a file without complaint; every lookup then fails with its own text, and
// the operation goes no further.
TEST_F(PrefsTest, AFileThatIsNotADatabaseShowsSQLitesTextAtEveryLookupAndStaysUnchanged) {
    QByteArray binary(4096, '\0');
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<char>(i * 37 + 11);
    const std::pair<const char*, QByteArray> cases[] = {
        {"text", QByteArray("this is not a database, only some text\n").repeated(40)},
        {"short text", QByteArray("hello")},
        {"binary", binary},
    };
    const QString notADatabase = aboutFile(QStringLiteral("file is not a database"));
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        QDir(folder()).removeRecursively();
        messages.clear();
        changes = 0;
        writeFile(dbPath(), bytes);
        {
            auto store = makeStore();
            EXPECT_TRUE(messages.empty()) << "the file itself opens";
            EXPECT_EQ(store->getStringValue(QStringLiteral("d1Bitmask"), QStringLiteral("0")),
                      QStringLiteral("0"));
            EXPECT_EQ(store->getSingleValue(QStringLiteral("bmFormat"), -1.0F), -1.0F);
            EXPECT_FALSE(store->hasKey(QStringLiteral("d1Bitmask")));
            store->setStringValue(QStringLiteral("d1Bitmask"), QStringLiteral("255"));
            EXPECT_NO_THROW(store->deleteValue(QStringLiteral("d1Bitmask")));
            EXPECT_EQ(changes, 0) << "a value written into a foreign file was reported";
            EXPECT_EQ(messages, std::vector<QString>(5, notADatabase));
        }
        EXPECT_EQ(readFile(dbPath()), bytes) << "the foreign file was changed";
    }
}

TEST_F(PrefsTest, AFileThatBecomesADatabaseLaterIsOpenedByTheNextOperation) {
    writeFile(dbPath(), "not a database yet");
    auto store = makeStore();
    ASSERT_TRUE(messages.empty());
    EXPECT_FALSE(store->hasKey(QStringLiteral("d1Bitmask")));
    ASSERT_EQ(messages, std::vector<QString>{aboutFile(QStringLiteral("file is not a database"))});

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

TEST_F(PrefsTest, ADatabaseWithoutTheTableShowsSQLitesTextAndChangesNothing) {
    ASSERT_TRUE(QDir().mkpath(folder()));
    {
        RawDb db(dbPath());
        db.exec("CREATE TABLE other(x); INSERT INTO other VALUES (1)");
    }
    auto store = makeStore();
    EXPECT_TRUE(messages.empty()) << "the file itself opens";

    const QString noTable = aboutFile(QStringLiteral("no such table: tblPreferences"));
    EXPECT_EQ(store->getStringValue(QStringLiteral("d1Bitmask"), QStringLiteral("0")),
              QStringLiteral("0"));
    EXPECT_EQ(messages, std::vector<QString>{noTable});
    EXPECT_EQ(store->getSingleValue(QStringLiteral("bmFormat"), -1.0F), -1.0F);
    EXPECT_EQ(store->getIntegerValue(QStringLiteral("n"), 5), 5);
    EXPECT_FALSE(store->hasKey(QStringLiteral("d1Bitmask")));
    EXPECT_NO_THROW(store->getPictureValue(QStringLiteral("p")));
    store->setStringValue(QStringLiteral("d1Bitmask"), QStringLiteral("255"));
    EXPECT_NO_THROW(store->deleteValue(QStringLiteral("d1Bitmask")));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(messages, std::vector<QString>(7, noTable));

    RawDb db(dbPath(), SQLITE_OPEN_READONLY);
    EXPECT_EQ(db.schemaSql("tblPreferences"), "");
    EXPECT_EQ(db.schemaSql("other"), "CREATE TABLE other(x)");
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
