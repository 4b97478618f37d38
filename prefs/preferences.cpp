#include "preferences.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <sqlite3.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtGlobal>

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

namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE tblPreferences(id integer PRIMARY KEY AUTOINCREMENT,key varchar,value "
    "varchar);";
constexpr const char* kLookup = "SELECT * FROM tblPreferences WHERE key=?";
constexpr const char* kInsert = "INSERT INTO tblPreferences (key,value) VALUES (?,?)";
constexpr const char* kUpdate = "UPDATE tblPreferences SET value=? WHERE key=?";
constexpr const char* kDelete = "DELETE FROM tblPreferences WHERE key=?";
constexpr const char* kSchemaSize = "SELECT count(*) FROM sqlite_master";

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
    MessageCallback showMessage;
    std::unique_ptr<SQLite::Database> prefDB;
    // Open on a file without any schema whose table could not be made yet: it holds no keys,
    // and the next write tries again.
    bool unfinished = false;
    // A failed creation of the file is shown once until one succeeds, so that a folder that
    // cannot be written does not raise a message box at every save.
    bool creationFailureShown = false;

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
            report(messageOf(e), quiet);
            return false;
        }
        unfinished = false;
        return true;
    }

    // Opens the existing file, never creating it. SQLite accepts any file at open time, so the
    // schema is read once: a file that is not a database counts as not opened, a lock does not.
    bool openExisting(QString* quiet = nullptr) {
        prefDB.reset();
        unfinished = false;
        if (path.isEmpty())
            return false;
        std::unique_ptr<SQLite::Database> db;
        try {
            db = std::make_unique<SQLite::Database>(toUtf8(path), SQLite::OPEN_READWRITE,
                                                    kBusyTimeoutMs);
        } catch (const std::exception&) {
            return false;
        }
        // SQLite opens lazily; touching the schema tells a file it cannot read at all from one it
        // reads but that is no database, whose error the next statement reports to the user.
        int size = -1;
        try {
            size = schemaSize(*db);
        } catch (const SQLite::Exception& e) {
            const int rc = e.getErrorCode() & 0xff;
            if (rc == SQLITE_CANTOPEN || rc == SQLITE_IOERR || rc == SQLITE_PERM)
                return false;
        }
        prefDB = std::move(db);
        if (size == 0)
            finishTable(quiet);
        return true;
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
            prefDB = std::make_unique<SQLite::Database>(
                toUtf8(path), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, kBusyTimeoutMs);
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

    // All or nothing: the write lock is taken before the first row, and any failure up to the
    // commit rolls every row back.
    bool writeAll(const std::vector<std::pair<QString, QString>>& values, QString* quiet) {
        if (!prepareWrite(quiet, true))
            return false;
        try {
            SQLite::Transaction transaction(*prefDB, SQLite::TransactionBehavior::IMMEDIATE);
            SQLite::Statement update(*prefDB, kUpdate);
            SQLite::Statement insert(*prefDB, kInsert);
            for (const auto& [key, value] : values) {
                const std::string upper = toUtf8(key.toUpper());
                const std::string content = toUtf8(value);
                // As the single-key writer: every row of the key updated, or one inserted.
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
            transaction.commit();
        } catch (const std::exception& e) {
            report(messageOf(e), quiet);
            return false;
        }
        return true;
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
            for (std::size_t first = 0; first < unique.size(); first += kKeysPerRead) {
                const std::size_t count =
                    std::min(unique.size() - first, static_cast<std::size_t>(kKeysPerRead));
                std::string sql = "SELECT key, value FROM tblPreferences WHERE key IN (?";
                for (std::size_t i = 1; i < count; ++i)
                    sql += ",?";
                sql += ") ORDER BY id";
                SQLite::Statement query(*prefDB, sql);
                for (std::size_t i = 0; i < count; ++i)
                    query.bind(static_cast<int>(i + 1), *unique[first + i]);
                while (query.executeStep()) {
                    const std::string key = query.getColumn(0).getString();
                    const SQLite::Column column = query.getColumn(1);
                    // The first row of a key counts, as for a single read.
                    if (!found.contains(key))
                        found.emplace(key,
                                      column.isNull() ? QString() : toQString(column.getString()));
                }
            }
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

    if (!QFileInfo::exists(d->path) && !createPrefsFile()) {
        d->report(kCreateError);
        d->creationFailureShown = true;
        return;
    }
    if (!d->ensureOpen())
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
