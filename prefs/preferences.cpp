#include "preferences.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <sqlite3.h>

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtGlobal>

#include "file_aside.h"
#include "stored_value_text.h"
#include "utf8_qstring.h"

#if defined(Q_OS_WIN)
#include <windows.h>
// shlobj.h needs windows.h before it.
#include <shlobj.h>
#elif defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#define QUORVANE_XDG_DATA_HOME 1
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#endif

#include <algorithm>
#include <string>
#include <vector>

namespace stored = quorvane::stored_text;
namespace file_aside = quorvane::file_aside;

namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE tblPreferences(id integer PRIMARY KEY AUTOINCREMENT,key varchar,value "
    "varchar);";
constexpr const char* kLookup = "SELECT * FROM tblPreferences WHERE key=?";
constexpr const char* kInsert = "INSERT INTO tblPreferences (key,value) VALUES (?,?)";
constexpr const char* kUpdate = "UPDATE tblPreferences SET value=? WHERE key=?";
constexpr const char* kDelete = "DELETE FROM tblPreferences WHERE key=?";
constexpr const char* kSchemaSize = "SELECT count(*) FROM sqlite_master";
constexpr const char* kHasTable =
    "SELECT count(*) FROM sqlite_master WHERE type='table' AND name='tblPreferences' COLLATE "
    "NOCASE";
// Every byte of every row, long values on their overflow pages included: a count alone would
// walk the table's tree without them.
constexpr const char* kReadEverything =
    "SELECT sum(length(CAST(key AS BLOB))), sum(length(CAST(value AS BLOB))) FROM tblPreferences";

// Long enough to ride out another program's brief write, short enough not to freeze the GUI.
constexpr int kBusyTimeoutMs = 200;

// Keys per statement of a batch read, well below SQLite's limit on bound parameters.
constexpr qsizetype kKeysPerRead = 500;

const QString kCreateError = QStringLiteral("Error creating preferences file");
const QString kConnectError = QStringLiteral("Error connecting to preferences file");

#if defined(QUORVANE_XDG_DATA_HOME)
// A relative folder would follow whatever the current folder is.
QString absoluteFolder(const QString& folder) {
    return folder.startsWith(QLatin1Char('/')) ? QDir::cleanPath(folder) : QString();
}

// The home folder of the user database, for a session that has no usable $HOME.
QString passwdHome() {
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    int rc = 0;
    while ((rc = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found)) ==
               ERANGE &&
           buffer.size() < (std::size_t{1} << 20))
        buffer.resize(buffer.size() * 2);
    if (rc != 0 || found == nullptr || found->pw_dir == nullptr)
        return QString();
    return QFile::decodeName(found->pw_dir);
}

// An empty or relative $HOME counts as unset: both would put the file in a folder that depends
// on where the program was started.
QString homeFolder() {
    const QString home = absoluteFolder(qEnvironmentVariable("HOME"));
    return home.isEmpty() ? absoluteFolder(passwdHome()) : home;
}
#endif

// Empty when there is no absolute folder to use.
QString appDataFolder() {
#if defined(Q_OS_WIN)
    // The roaming folder; QStandardPaths only offers the local one without the app's own names.
    PWSTR wide = nullptr;
    QString folder;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &wide)))
        folder = QDir::fromNativeSeparators(QString::fromWCharArray(wide));
    CoTaskMemFree(wide);
    if (folder.isEmpty())
        folder = QDir::fromNativeSeparators(qEnvironmentVariable("APPDATA"));
    return QDir::isAbsolutePath(folder) ? folder : QString();
#elif defined(QUORVANE_XDG_DATA_HOME)
    // The XDG base-directory rules: a relative $XDG_DATA_HOME is ignored.
    const QString xdg = absoluteFolder(qEnvironmentVariable("XDG_DATA_HOME"));
    if (!xdg.isEmpty())
        return xdg;
    const QString home = homeFolder();
    return home.isEmpty() ? QString() : QDir::cleanPath(home + QStringLiteral("/.local/share"));
#else
    // macOS: ~/Library/Application Support.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir::isAbsolutePath(folder) ? folder : QString();
#endif
}

std::string toUtf8(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QString messageOf(const std::exception& e) {
    return QString::fromUtf8(e.what());
}

// What SQLite says of a file whose bytes it cannot make sense of: not a database at all, or
// one whose pages are cut short or garbled.
bool isDamage(const SQLite::Exception& e) {
    const int rc = e.getErrorCode() & 0xff;
    return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT;
}

// The file used when the named one is another program's database: beside it, with the same
// ending.
QString besidePathOf(const QString& path) {
    const QString ending = QStringLiteral(".preferences");
    const QString stem = path.endsWith(ending) ? path.chopped(ending.size()) : path;
    return stem + QStringLiteral(".own") + ending;
}

}  // namespace

struct classPreferences::Impl {
    enum class State { Unavailable, Failed, Missing, Found };
    struct Lookup {
        State state = State::Unavailable;
        std::string key;  // upper-cased, UTF-8
        QString value;    // the first row's value when found
    };

    QString folder;
    QString path;  // empty when there is no folder for it
    // The file the store is named after; `path` differs when that one belongs to another
    // program and the store works from the file beside it.
    QString namedPath;
    MessageCallback showMessage;
    std::unique_ptr<SQLite::Database> prefDB;
    // Open on a file without any schema whose table could not be made yet: it holds no keys,
    // and the next write tries again.
    bool unfinished = false;
    // A failed creation of the file is shown once until one succeeds, so that a folder that
    // cannot be written does not raise a message box at every save.
    bool creationFailureShown = false;
    // A damaged file that could not be set aside was reported: it is not looked at again, so
    // that it does not raise a message at every read and save.
    bool damageUnmended = false;
    // SQLite's text for the last table that could not be made.
    QString tableError;
    // Counts the connections made, so that a look at the file tells this connection from an
    // earlier one.
    std::uint64_t connectionSerial = 0;
    struct Look {
        std::uint64_t connection = 0;
        qint64 dataVersion = 0;
    };
    std::optional<Look> lastLook;

    void take(std::unique_ptr<SQLite::Database> db) {
        prefDB = std::move(db);
        ++connectionSerial;
    }

    // SQLite's count of the commits of other connections: it changes whenever another one
    // wrote since this connection last read.
    qint64 dataVersion() { return prefDB->execAndGet("PRAGMA data_version").getInt64(); }

    QString aboutFile(const QString& text) const {
        if (path.isEmpty())
            return text + QStringLiteral(
                              "\nThere is no folder for it: XDG_DATA_HOME and HOME are unset "
                              "or not absolute, and the user database names no home folder.");
        return text + QLatin1Char('\n') + QDir::toNativeSeparators(path);
    }

    // To the caller's text when it asked for quiet (the first failure counts), else to the user.
    void report(const QString& text, QString* quiet = nullptr) const {
        const QString message = aboutFile(text);
        if (quiet) {
            if (quiet->isEmpty())
                *quiet = message;
            return;
        }
        if (showMessage)
            showMessage(message);
        else
            qWarning("%s", qUtf8Printable(message));
    }

    // Usable while open on the file that the path still names; a file removed or replaced
    // since it was opened would swallow every write unseen.
    bool usable() const {
        if (!prefDB)
            return false;
        int moved = 0;
        if (sqlite3_file_control(prefDB->getHandle(), "main", SQLITE_FCNTL_HAS_MOVED, &moved) ==
                SQLITE_OK &&
            moved != 0)
            return false;
        return true;
    }

    static int schemaSize(SQLite::Database& db) {
        SQLite::Statement query(db, kSchemaSize);
        query.executeStep();
        return query.getColumn(0).getInt();
    }

    // Gives a file without any schema (zero bytes, or a database nothing was ever stored in)
    // the table, as at a first start: such a file is a first start that was cut short. Any
    // other schema is left alone. The second look inside the transaction keeps two programs
    // starting at once from both creating it.
    bool finishTable(QString* quiet) {
        unfinished = true;
        try {
            SQLite::Transaction transaction(*prefDB, SQLite::TransactionBehavior::IMMEDIATE);
            if (schemaSize(*prefDB) == 0)
                prefDB->exec(kCreateTable);
            transaction.commit();
        } catch (const std::exception& e) {
            tableError = messageOf(e);
            report(tableError, quiet);
            return false;
        }
        unfinished = false;
        return true;
    }

    enum class Verdict { Usable, Unopenable, Damaged, Foreign };
    struct Inspection {
        Verdict verdict = Verdict::Usable;
        int schemaSize = -1;  // -1 when it could not be read (a lock)
        QString reason;       // SQLite's text for a damaged file
    };

    // SQLite opens lazily, so the schema is read to tell a file it cannot open at all, a
    // damaged one, another program's database and ours apart; ours is read to its last byte
    // once, since damage may lie in any page of it. A lock is no verdict: the statements that
    // meet it report it.
    static Inspection inspect(SQLite::Database& db) {
        Inspection result;
        try {
            result.schemaSize = schemaSize(db);
            if (result.schemaSize == 0)
                return result;
            SQLite::Statement hasTable(db, kHasTable);
            hasTable.executeStep();
            if (hasTable.getColumn(0).getInt() == 0) {
                result.verdict = Verdict::Foreign;
                return result;
            }
            SQLite::Statement everything(db, kReadEverything);
            everything.executeStep();
        } catch (const SQLite::Exception& e) {
            const int rc = e.getErrorCode() & 0xff;
            if (result.schemaSize < 0 &&
                (rc == SQLITE_CANTOPEN || rc == SQLITE_IOERR || rc == SQLITE_PERM))
                result.verdict = Verdict::Unopenable;
            else if (isDamage(e))
                result = {Verdict::Damaged, result.schemaSize, messageOf(e)};
        }
        return result;
    }

    // Makes the file at `path` that takes the place of the one `what` tells of, then tells the
    // user in one message: `what`, and how the making went.
    bool makeFreshFile(const QString& what, const QString& made, QString* quiet) {
        QString ignored;
        tableError.clear();
        const bool ok = createFile(&ignored);
        if (!ok)
            report(what + kCreateError + QLatin1Char(':'), quiet);
        else if (unfinished)
            report(what + QStringLiteral("A fresh file was made, but not its table (%1):")
                              .arg(tableError),
                   quiet);
        else
            report(what + made, quiet);
        if (!ok && !quiet)
            creationFailureShown = true;
        return ok;
    }

    enum class Mend { Done, Failed, Retry };

    // Sets the damaged file aside and makes a fresh one in its place, telling the user once
    // where the old one went. Retry when the file was gone already: another start of the
    // program set it aside a moment ago.
    Mend mendDamaged(const QString& reason, QString* quiet) {
        const file_aside::Moved moved = file_aside::setAside(path, QDateTime::currentDateTime());
        const QString damaged =
            QStringLiteral("The preferences file could not be read (%1)").arg(reason);
        if (!moved.ok) {
            if (!QFileInfo::exists(path))
                return Mend::Retry;
            damageUnmended = true;
            report(damaged + QStringLiteral(", and it could not be set aside (%1). Nothing is "
                                            "saved until it is moved or removed:")
                                 .arg(moved.error),
                   quiet);
            return Mend::Failed;
        }
        return makeFreshFile(damaged + QStringLiteral(" and was set aside unchanged as\n") +
                                 QDir::toNativeSeparators(moved.aside) + QLatin1Char('\n'),
                             QStringLiteral("A fresh preferences file was made in its place:"),
                             quiet)
                   ? Mend::Done
                   : Mend::Failed;
    }

    // The named file is another program's database: it stays as it is and the store works
    // from the file beside it, made now (and the user told where) unless an earlier start
    // made it.
    bool turnToBesideFile(QString* quiet) {
        const QString foreign = path;
        path = besidePathOf(namedPath);
        if (QFileInfo::exists(path))
            return true;
        return makeFreshFile(
            QStringLiteral("This file is another program's database (it has no preferences "
                           "table) and was left alone:\n%1\n")
                .arg(QDir::toNativeSeparators(foreign)),
            QStringLiteral("Your preferences are kept in a new file beside it:"), quiet);
    }

    // Opens the existing file, never creating it unless it has to give way: a damaged file is
    // set aside for a fresh one, and another program's database for the file beside it. False
    // when no file could be opened.
    bool openExisting(QString* quiet = nullptr) {
        prefDB.reset();
        unfinished = false;
        // Each turn but the last follows one change of the file: the beside file taken, or a
        // damaged file that another start of the program set aside at the same moment.
        for (int turn = 0; turn < 3 && !path.isEmpty() && !damageUnmended; ++turn) {
            std::unique_ptr<SQLite::Database> db;
            try {
                db = std::make_unique<SQLite::Database>(toUtf8(path), SQLite::OPEN_READWRITE,
                                                        kBusyTimeoutMs);
            } catch (const std::exception&) {
                return false;
            }
            const Inspection found = inspect(*db);
            switch (found.verdict) {
                case Verdict::Usable:
                    take(std::move(db));
                    if (found.schemaSize == 0)
                        finishTable(quiet);
                    return true;
                case Verdict::Unopenable:
                    return false;
                case Verdict::Damaged: {
                    db.reset();
                    const Mend mend = mendDamaged(found.reason, quiet);
                    if (mend != Mend::Retry)
                        return mend == Mend::Done;
                    if (!QFileInfo::exists(path))
                        return createFile(quiet);
                    break;
                }
                case Verdict::Foreign:
                    db.reset();
                    // A beside file that is foreign too is not ours to replace.
                    if (path != namedPath)
                        return false;
                    if (!turnToBesideFile(quiet))
                        return false;
                    if (usable())
                        return true;
                    break;
            }
        }
        return false;
    }

    bool ensureOpen() { return usable() || openExisting(); }

    // The first start's work: the folder, the file and its table. False when the file cannot
    // be made; a failed table is reported and leaves the file open and unfinished.
    bool createFile(QString* quiet) {
        prefDB.reset();
        unfinished = false;
        if (path.isEmpty())
            return false;
        QDir().mkpath(folder);  // a failure shows when the file is created
        try {
            take(std::make_unique<SQLite::Database>(
                toUtf8(path), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, kBusyTimeoutMs));
        } catch (const std::exception&) {
            return false;
        }
        creationFailureShown = false;
        finishTable(quiet);
        return true;
    }

    // Before a write: the file as it is, or made again as at a first start when it or its
    // folder is gone. A file that exists but cannot be opened is only reported when asked:
    // the single-key writers keep their silence about it.
    bool prepareWrite(QString* quiet, bool batch) {
        if (usable())
            return !unfinished || finishTable(quiet);
        if (!path.isEmpty() && QFileInfo::exists(path)) {
            if (openExisting(quiet))
                return !unfinished;
            if (batch)
                report(kConnectError, quiet);
            return false;
        }
        if (createFile(quiet))
            return !unfinished;
        if (batch || !creationFailureShown)
            report(kCreateError, quiet);
        if (!quiet)
            creationFailureShown = true;
        return false;
    }

    Lookup lookup(const QString& key) {
        Lookup result;
        if (!ensureOpen())
            return result;
        result.key = toUtf8(key.toUpper());
        try {
            if (unfinished) {
                // Quietly: the failure to make the table was shown when it happened.
                if (schemaSize(*prefDB) == 0) {
                    result.state = State::Missing;
                    return result;
                }
                unfinished = false;
            }
            SQLite::Statement query(*prefDB, kLookup);
            query.bind(1, result.key);
            int rows = 0;
            while (query.executeStep()) {
                if (rows == 0) {
                    const SQLite::Column column = query.getColumn("value");
                    if (!column.isNull())
                        result.value = toQString(column.getString());
                }
                ++rows;
            }
            result.state = rows > 0 ? State::Found : State::Missing;
        } catch (const std::exception& e) {
            result.state = State::Failed;
            report(messageOf(e));
        }
        return result;
    }

    // A typed reader: the stored text decoded, the default when the key is missing or the lookup
    // failed, and the value of empty text when the file cannot be opened.
    template <typename T, typename Decode>
    T read(const QString& key, T defaultValue, T unavailable, Decode decode) {
        const Lookup found = lookup(key);
        switch (found.state) {
            case State::Unavailable:
                return unavailable;
            case State::Found:
                return decode(found.value);
            case State::Failed:
            case State::Missing:
                break;
        }
        return defaultValue;
    }

    // Runs a write statement; false after showing the database's error text.
    bool write(const char* sql, const std::string& first, const std::string* second) {
        try {
            SQLite::Statement statement(*prefDB, sql);
            statement.bind(1, first);
            if (second)
                statement.bind(2, *second);
            statement.exec();
            return true;
        } catch (const std::exception& e) {
            report(messageOf(e));
            return false;
        }
    }

    // Runs `select` for the rows of the keys, in id order, a statement per chunk of keys that
    // SQLite takes at once; `row` sees each row.
    void selectByKeys(const std::vector<const std::string*>& keys, const char* select,
                      const std::function<void(SQLite::Statement&)>& row) {
        for (std::size_t first = 0; first < keys.size(); first += kKeysPerRead) {
            const std::size_t count =
                std::min(keys.size() - first, static_cast<std::size_t>(kKeysPerRead));
            std::string sql = select;
            sql += " WHERE key IN (?";
            for (std::size_t i = 1; i < count; ++i)
                sql += ",?";
            sql += ") ORDER BY id";
            SQLite::Statement query(*prefDB, sql);
            for (std::size_t i = 0; i < count; ++i)
                query.bind(static_cast<int>(i + 1), *keys[first + i]);
            while (query.executeStep())
                row(query);
        }
    }

    // Inside a transaction: as the single-key writer, every row of each key updated, or one
    // inserted.
    void writeRows(const std::vector<std::pair<QString, QString>>& values) {
        SQLite::Statement update(*prefDB, kUpdate);
        SQLite::Statement insert(*prefDB, kInsert);
        for (const auto& [key, value] : values) {
            const std::string upper = toUtf8(key.toUpper());
            const std::string content = toUtf8(value);
            update.bind(1, content);
            update.bind(2, upper);
            const int updated = update.exec();
            update.reset();
            if (updated == 0) {
                insert.bind(1, upper);
                insert.bind(2, content);
                insert.exec();
                insert.reset();
            }
        }
    }

    // All or nothing: the write lock is taken before the first row, and any failure up to the
    // commit rolls every row back.
    bool writeAll(const std::vector<std::pair<QString, QString>>& values, QString* quiet) {
        if (!prepareWrite(quiet, true))
            return false;
        try {
            SQLite::Transaction transaction(*prefDB, SQLite::TransactionBehavior::IMMEDIATE);
            writeRows(values);
            transaction.commit();
        } catch (const std::exception& e) {
            report(messageOf(e), quiet);
            return false;
        }
        return true;
    }

    // The first row of each requested key, read in chunks inside the caller's transaction.
    // A text or blob value is read through SQLite's incremental reader, so that no more than
    // the bytes asked for are loaded however long the value is.
    std::map<QString, StoredBytes> readBytesIn(const std::vector<ValueRequest>& requests) {
        std::map<std::string, std::vector<const ValueRequest*>> wanted;
        for (const ValueRequest& request : requests)
            wanted[toUtf8(request.key.toUpper())].push_back(&request);
        std::vector<const std::string*> unique;
        unique.reserve(wanted.size());
        for (const auto& entry : wanted)
            unique.push_back(&entry.first);
        struct FirstRow {
            sqlite3_int64 id = 0;
            std::string type;
            std::string number;  // an integer or real value as text
        };
        std::map<std::string, FirstRow> found;
        selectByKeys(unique,
                     "SELECT id, key, typeof(value), CASE WHEN typeof(value) IN "
                     "('integer','real') THEN CAST(value AS TEXT) END FROM tblPreferences",
                     [&found](SQLite::Statement& query) {
                         const std::string key = query.getColumn(1).getString();
                         if (!found.contains(key))
                             found.emplace(key, FirstRow{query.getColumn(0).getInt64(),
                                                         query.getColumn(2).getString(),
                                                         query.getColumn(3).getString()});
                     });
        std::map<QString, StoredBytes> result;
        for (const auto& [key, row] : found) {
            StoredBytes value;
            if (row.type == "text" || row.type == "blob") {
                sqlite3_blob* blob = nullptr;
                if (sqlite3_blob_open(prefDB->getHandle(), "main", "tblPreferences", "value",
                                      row.id, 0, &blob) != SQLITE_OK) {
                    const QString error = QString::fromUtf8(sqlite3_errmsg(prefDB->getHandle()));
                    sqlite3_blob_close(blob);
                    throw std::runtime_error(error.toStdString());
                }
                value.size = sqlite3_blob_bytes(blob);
                for (const ValueRequest* request : wanted[key]) {
                    const qsizetype take = std::min<qsizetype>(request->maxBytes, value.size);
                    StoredBytes each{QByteArray(take, Qt::Uninitialized), value.size};
                    if (take > 0 && sqlite3_blob_read(blob, each.bytes.data(),
                                                      static_cast<int>(take), 0) != SQLITE_OK) {
                        sqlite3_blob_close(blob);
                        throw std::runtime_error(sqlite3_errmsg(prefDB->getHandle()));
                    }
                    result[request->key] = std::move(each);
                }
                sqlite3_blob_close(blob);
                continue;
            }
            const QByteArray number = QByteArray::fromStdString(row.number);
            for (const ValueRequest* request : wanted[key])
                result[request->key] = {number.left(request->maxBytes), number.size()};
        }
        return result;
    }

    // Notes the file as this connection sees it now, inside a transaction.
    void noteLook() { lastLook = Look{connectionSerial, dataVersion()}; }

    std::map<QString, StoredBytes> readValues(const std::vector<ValueRequest>& requests,
                                              QString* quiet) {
        if (!ensureOpen())
            return {};
        try {
            if (unfinished) {
                if (schemaSize(*prefDB) == 0)
                    return {};
                unfinished = false;
            }
            SQLite::Transaction transaction(*prefDB, SQLite::TransactionBehavior::DEFERRED);
            std::map<QString, StoredBytes> result = readBytesIn(requests);
            noteLook();
            transaction.commit();
            return result;
        } catch (const std::exception& e) {
            report(messageOf(e), quiet);
            return {};
        }
    }

    // Copies the first row of `key` to the first free kept-aside key, as a blob.
    void keepAside(const QString& key, const QString& asideKey) {
        std::vector<std::string> places;
        for (int k = 1; k <= kKeptAsideCopies; ++k)
            places.push_back(toUtf8((k == 1 ? asideKey : asideKey + QString::number(k)).toUpper()));
        std::vector<const std::string*> keys;
        for (const std::string& place : places)
            keys.push_back(&place);
        std::map<std::string, sqlite3_int64> taken;  // place, its lowest row id
        selectByKeys(
            keys, "SELECT key, id FROM tblPreferences", [&taken](SQLite::Statement& query) {
                taken.emplace(query.getColumn(0).getString(), query.getColumn(1).getInt64());
            });
        const auto free =
            std::find_if(places.begin(), places.end(),
                         [&taken](const std::string& place) { return !taken.contains(place); });
        std::string place;
        if (free != places.end()) {
            place = *free;
        } else {
            // Every copy is taken: the one kept longest gives way.
            place = std::min_element(taken.begin(), taken.end(), [](const auto& a, const auto& b) {
                        return a.second < b.second;
                    })->first;
            SQLite::Statement drop(*prefDB, kDelete);
            drop.bind(1, place);
            drop.exec();
        }
        SQLite::Statement copy(*prefDB,
                               "INSERT INTO tblPreferences (key,value) SELECT ?, CAST(value AS "
                               "BLOB) FROM tblPreferences WHERE key=? ORDER BY id LIMIT 1");
        copy.bind(1, place);
        copy.bind(2, toUtf8(key.toUpper()));
        copy.exec();
    }

    bool update(const PreferencePlan& plan, QString* quiet) {
        if (!prepareWrite(quiet, true))
            return false;
        try {
            SQLite::Transaction transaction(*prefDB, SQLite::TransactionBehavior::IMMEDIATE);
            const qint64 version = dataVersion();
            const bool newConnection = !lastLook || lastLook->connection != connectionSerial;
            PreferenceLook look;
            // A file that came back empty on a new connection: made again since the last look.
            look.fresh = newConnection && isEmptyTable();
            look.changedElsewhere = newConnection || lastLook->dataVersion != version;
            look.read = [this](const std::vector<ValueRequest>& requests) {
                return readBytesIn(requests);
            };
            const PreferenceRows rows = plan(look);
            for (const auto& [key, asideKey] : rows.keepAside)
                keepAside(key, asideKey);
            writeRows(rows.texts);
            transaction.commit();
            lastLook = Look{connectionSerial, version};
        } catch (const std::exception& e) {
            report(messageOf(e), quiet);
            return false;
        }
        return true;
    }

    bool isEmptyTable() {
        SQLite::Statement query(*prefDB, "SELECT count(*) FROM tblPreferences");
        query.executeStep();
        return query.getColumn(0).getInt64() == 0;
    }

    std::map<QString, QString> readAll(const QStringList& keys) {
        std::map<QString, QString> result;
        if (keys.isEmpty() || !ensureOpen())
            return result;
        // The callers' spellings of each upper-cased key.
        std::map<std::string, std::vector<QString>> wanted;
        for (const QString& key : keys)
            wanted[toUtf8(key.toUpper())].push_back(key);
        std::vector<const std::string*> unique;
        unique.reserve(wanted.size());
        for (const auto& entry : wanted)
            unique.push_back(&entry.first);
        try {
            if (unfinished) {
                if (schemaSize(*prefDB) == 0)
                    return result;
                unfinished = false;
            }
            // One read transaction, so that every chunk sees the same file.
            SQLite::Transaction transaction(*prefDB, SQLite::TransactionBehavior::DEFERRED);
            std::map<std::string, QString> found;
            selectByKeys(unique, "SELECT key, value FROM tblPreferences",
                         [&found](SQLite::Statement& query) {
                             const std::string key = query.getColumn(0).getString();
                             const SQLite::Column column = query.getColumn(1);
                             // The first row of a key counts, as for a single read.
                             if (!found.contains(key))
                                 found.emplace(key, column.isNull()
                                                        ? QString()
                                                        : toQString(column.getString()));
                         });
            transaction.commit();
            for (const auto& [key, value] : found) {
                for (const QString& spelling : wanted[key])
                    result[spelling] = value;
            }
        } catch (const std::exception& e) {
            report(messageOf(e));
            return {};
        }
        return result;
    }
};

classPreferences::classPreferences(const QString& company, const QString& application,
                                   MessageCallback showMessage, QObject* parent)
    : QObject(parent), d(std::make_unique<Impl>()) {
    d->showMessage = std::move(showMessage);
    const QString dataFolder = appDataFolder();
    if (dataFolder.isEmpty()) {
        d->report(kCreateError);
        d->creationFailureShown = true;
        return;
    }
    d->folder = QDir(dataFolder).filePath(company);
    QDir().mkpath(d->folder);  // failure shows up when the file is created or opened
    d->path = QDir(d->folder).filePath(application + QStringLiteral(".preferences"));
    d->namedPath = d->path;

    // The file kept beside another program's database goes back to its own name once that
    // database is gone; while a journal of its own lies beside it, it stays where it is.
    const QString beside = besidePathOf(d->path);
    if (!QFileInfo::exists(d->path) && QFileInfo::exists(beside)) {
        const bool journal = QFileInfo::exists(beside + QStringLiteral("-journal")) ||
                             QFileInfo::exists(beside + QStringLiteral("-wal"));
        if ((journal || !file_aside::renameWithoutReplacing(beside, d->path)) &&
            !QFileInfo::exists(d->path))
            d->path = beside;
    }

    if (!QFileInfo::exists(d->path) && !createPrefsFile()) {
        d->report(kCreateError);
        d->creationFailureShown = true;
        return;
    }
    if (!d->ensureOpen() && !d->damageUnmended)
        d->report(kConnectError);
}

classPreferences::~classPreferences() = default;

QString classPreferences::filePath() const {
    return d->path;
}

bool classPreferences::createPrefsFile() {
    return d->createFile(nullptr);
}

QString classPreferences::getValue(const QString& key, const std::optional<QString>& defaultValue) {
    const Impl::Lookup found = d->lookup(key);
    switch (found.state) {
        case Impl::State::Unavailable:
            return QString();
        case Impl::State::Found:
            return found.value;
        case Impl::State::Failed:
            return defaultValue.value_or(QString());
        case Impl::State::Missing:
            break;
    }
    if (!defaultValue)
        throw PreferenceKeyNotFound();
    return *defaultValue;
}

void classPreferences::setValue(const QString& key, const QString& value) {
    if (!d->prepareWrite(nullptr, false))
        return;
    const Impl::Lookup found = d->lookup(key);
    const std::string text = toUtf8(value);
    bool written = false;
    if (found.state == Impl::State::Missing)
        written = d->write(kInsert, found.key, &text);
    else if (found.state == Impl::State::Found)
        written = d->write(kUpdate, text, &found.key);
    if (written)
        emit PreferencesChanged();
}

bool classPreferences::setStringValues(const std::vector<std::pair<QString, QString>>& values) {
    if (values.empty())
        return true;
    if (!d->writeAll(values, nullptr))
        return false;
    emit PreferencesChanged();
    return true;
}

bool classPreferences::setStringValues(const std::vector<std::pair<QString, QString>>& values,
                                       QString* error) {
    QString message;
    if (values.empty())
        return true;
    if (!d->writeAll(values, &message)) {
        if (error)
            *error = message;
        return false;
    }
    emit PreferencesChanged();
    return true;
}

std::map<QString, QString> classPreferences::getStringValues(const QStringList& keys) {
    return d->readAll(keys);
}

std::map<QString, StoredBytes> classPreferences::readValues(
    const std::vector<ValueRequest>& requests, QString* error) {
    QString message;
    std::map<QString, StoredBytes> values = d->readValues(requests, &message);
    if (error != nullptr)
        *error = message;
    return values;
}

bool classPreferences::update(const PreferencePlan& plan, QString* error) {
    QString message;
    if (!d->update(plan, &message)) {
        if (error != nullptr)
            *error = message;
        return false;
    }
    emit PreferencesChanged();
    return true;
}

bool classPreferences::hasKey(const QString& key) {
    return d->lookup(key).state == Impl::State::Found;
}

void classPreferences::deleteValue(const QString& key) {
    const Impl::Lookup found = d->lookup(key);
    if (found.state == Impl::State::Missing)
        throw PreferenceKeyNotFound();
    if (found.state == Impl::State::Found)
        d->write(kDelete, found.key, nullptr);
}

QString classPreferences::getStringValue(const QString& key, const QString& defaultValue) {
    return getValue(key, defaultValue);
}

// The typed readers below return their default as it is: the text round trip would give the
// same value, except for integers beyond 2^53, which it would round.
qint64 classPreferences::getIntegerValue(const QString& key, qint64 defaultValue) {
    return d->read<qint64>(key, defaultValue, 0, stored::readInteger);
}

double classPreferences::getDoubleValue(const QString& key, double defaultValue) {
    return d->read<double>(key, defaultValue, 0.0, stored::readNumber);
}

float classPreferences::getSingleValue(const QString& key, float defaultValue) {
    return d->read<float>(key, defaultValue, 0.0F, stored::readSingle);
}

bool classPreferences::getBooleanValue(const QString& key, bool defaultValue) {
    return d->read<bool>(key, defaultValue, false, stored::readBoolean);
}

QColor classPreferences::getColorValue(const QVariant& key, const QColor& defaultValue) {
    const Impl::Lookup found = d->lookup(key.toString());
    if (found.state != Impl::State::Found)
        return defaultValue;
    return stored::readColor(found.value).value_or(defaultValue);
}

QImage classPreferences::getPictureValue(const QString& key,
                                         const std::optional<QImage>& defaultValue) {
    const Impl::Lookup found = d->lookup(key);
    if (found.state == Impl::State::Missing && !defaultValue)
        throw PreferenceKeyNotFound();
    if (found.state == Impl::State::Found) {
        if (std::optional<QImage> image = stored::readPicture(found.value))
            return *image;
    }
    return defaultValue.value_or(QImage());
}

void classPreferences::setStringValue(const QString& key, const QString& value) {
    setValue(key, value);
}

void classPreferences::setIntegerValue(const QString& key, qint64 value) {
    setValue(key, stored::integerText(value));
}

void classPreferences::setDoubleValue(const QString& key, double value) {
    setValue(key, stored::doubleText(value));
}

void classPreferences::setSingleValue(const QString& key, float value) {
    setValue(key, stored::singleText(value));
}

void classPreferences::setBooleanValue(const QString& key, bool value) {
    setValue(key, stored::booleanText(value));
}

void classPreferences::setColorValue(const QString& key, const QColor& value) {
    setValue(key, stored::colorText(value));
}

void classPreferences::setPictureValue(const QString& key, const QImage& value) {
    if (value.isNull())
        throw std::invalid_argument("setPictureValue: a picture is required");
    const std::optional<QString> encoded = stored::pictureText(value);
    if (!encoded)
        throw std::runtime_error("setPictureValue: the picture could not be encoded as PNG");
    setValue(key, *encoded);
}
