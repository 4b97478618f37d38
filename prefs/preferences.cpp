#include "preferences.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtGlobal>

#if defined(Q_OS_WIN)
#include <windows.h>
// shlobj.h needs windows.h before it.
#include <shlobj.h>
#endif

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE tblPreferences(id integer PRIMARY KEY AUTOINCREMENT,key varchar,value "
    "varchar);";
constexpr const char* kLookup = "SELECT * FROM tblPreferences WHERE key=?";
constexpr const char* kInsert = "INSERT INTO tblPreferences (key,value) VALUES (?,?)";
constexpr const char* kUpdate = "UPDATE tblPreferences SET value=? WHERE key=?";
constexpr const char* kDelete = "DELETE FROM tblPreferences WHERE key=?";

// Long enough to ride out another program's brief write, short enough not to freeze the GUI.
constexpr int kBusyTimeoutMs = 200;

// Base64 line length of the stored pictures, as in MIME.
constexpr qsizetype kBase64LineLength = 76;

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
    return folder;
#else
    // Linux: $XDG_DATA_HOME or ~/.local/share; macOS: ~/Library/Application Support.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
#endif
}

std::string toUtf8(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QString messageOf(const std::exception& e) {
    return QString::fromUtf8(e.what());
}

// Tells overflow from underflow when from_chars reports a number out of range: the decimal
// exponent of the leading digit decides, since both limits lie far from 10^0.
double outOfRangeValue(const char* first, const char* last) {
    const bool negative = first != last && *first == '-';
    const char* p = negative ? first + 1 : first;
    while (p != last && *p == '0')
        ++p;
    long long magnitude = -1;  // exponent of the leading significant digit
    const char* digits = p;
    while (p != last && *p >= '0' && *p <= '9')
        ++p;
    if (p != digits) {
        magnitude = p - digits - 1;
        if (p != last && *p == '.')
            ++p;
    } else if (p != last && *p == '.') {
        ++p;
        while (p != last && *p == '0') {
            ++p;
            --magnitude;
        }
    }
    while (p != last && *p >= '0' && *p <= '9')
        ++p;
    if (p != last && (*p == 'e' || *p == 'E')) {
        ++p;
        const bool negativeExponent = p != last && *p == '-';
        if (p != last && (*p == '+' || *p == '-'))
            ++p;
        long long exponent = 0;
        for (; p != last && *p >= '0' && *p <= '9'; ++p) {
            if (exponent < 1'000'000'000)
                exponent = exponent * 10 + (*p - '0');
        }
        magnitude += negativeExponent ? -exponent : exponent;
    }
    const double value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -value : value;
}

// Reads the leading number of a text the way the store always has: "." as decimal point in
// every locale, trailing text ignored, and 0 when the text does not start with a number.
double parseNumber(const QString& text) {
    const std::string bytes = toUtf8(text);
    const char* first = bytes.data();
    const char* last = first + bytes.size();
    while (first != last && (*first == ' ' || *first == '\t' || *first == '\r' || *first == '\n'))
        ++first;
    if (first != last && *first == '+') {
        ++first;
        if (first != last && *first == '-')
            return 0.0;
    }
    double value = 0.0;
    const auto [end, ec] = std::from_chars(first, last, value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range)
        return outOfRangeValue(first, end);
    if (ec != std::errc())
        return 0.0;
    return value;
}

// Truncates toward zero and saturates at the 64-bit limits; NaN reads as 0.
qint64 toInteger(double value) {
    if (std::isnan(value))
        return 0;
    const double whole = std::trunc(value);
    constexpr double kTwoTo63 = 9223372036854775808.0;
    if (whole >= kTwoTo63)
        return std::numeric_limits<qint64>::max();
    if (whole <= -kTwoTo63)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(whole);
}

// Rounds to the nearest single. With IEEE floats every double lies between two singles (or
// infinities), so the conversion is defined for all of them.
static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559);
float toSingle(double value) {
    return static_cast<float>(value);
}

template <typename T>
QString shortestText(T value) {
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc())
        return QString();
    return QString::fromLatin1(buffer, end - buffer);
}

QString doubleText(double value) {
    return shortestText(value);
}

QString singleText(float value) {
    const QString text = shortestText(value);
    // The reader goes through a double, and a few shortest texts round differently on that road
    // (7.038531e-26 is one): for those the exact double text of the single is stored.
    const float back = toSingle(parseNumber(text));
    if (back == value || (std::isnan(back) && std::isnan(value)))
        return text;
    return shortestText(static_cast<double>(value));
}

QString colorText(const QColor& value) {
    return value.isValid() ? value.name(QColor::HexArgb) : QString();
}

QString pictureText(const QImage& value) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!value.save(&buffer, "PNG"))
        throw std::runtime_error("setPictureValue: the picture could not be encoded as PNG");
    const QByteArray base64 = png.toBase64();
    QByteArray lines;
    lines.reserve(base64.size() + base64.size() / kBase64LineLength * 2 + 2);
    for (qsizetype i = 0; i < base64.size(); i += kBase64LineLength) {
        if (i > 0)
            lines.append("\r\n");
        lines.append(base64.mid(i, kBase64LineLength));
    }
    return QString::fromLatin1(lines);
}

std::optional<QImage> pictureFromText(const QString& text) {
    QByteArray base64 = text.toLatin1();
    base64.removeIf([](char c) { return c == '\r' || c == '\n' || c == ' ' || c == '\t'; });
    if (base64.isEmpty())
        return std::nullopt;
    const auto decoded =
        QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    QImage image;
    if (!image.loadFromData(*decoded))
        return std::nullopt;
    return image;
}

}  // namespace

struct classPreferences::Impl {
    enum class State { Unavailable, Failed, Missing, Found };
    struct Lookup {
        State state = State::Unavailable;
        std::string key;  // upper-cased, UTF-8
        QString value;    // the first row's value when found
    };

    QString path;
    MessageCallback showMessage;
    std::unique_ptr<SQLite::Database> prefDB;

    void report(const QString& text) const {
        if (showMessage)
            showMessage(text);
        else
            qWarning("%s", qUtf8Printable(text));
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

    // Opens the existing file, never creating it. SQLite accepts any file at open time, so the
    // schema is read once: a file that is not a database counts as not opened, a lock does not.
    bool openExisting() {
        prefDB.reset();
        std::unique_ptr<SQLite::Database> db;
        try {
            db = std::make_unique<SQLite::Database>(toUtf8(path), SQLite::OPEN_READWRITE,
                                                    kBusyTimeoutMs);
        } catch (const std::exception&) {
            return false;
        }
        // SQLite opens lazily; touching the schema tells a file it cannot read at all from one it
        // reads but that is no database, whose error the next statement reports to the user.
        const int rc = db->tryExec("SELECT count(*) FROM sqlite_master;") & 0xff;
        if (rc == SQLITE_CANTOPEN || rc == SQLITE_IOERR || rc == SQLITE_PERM)
            return false;
        prefDB = std::move(db);
        return true;
    }

    bool ensureOpen() { return usable() || openExisting(); }

    Lookup lookup(const QString& key) {
        Lookup result;
        if (!ensureOpen())
            return result;
        result.key = toUtf8(key.toUpper());
        try {
            SQLite::Statement query(*prefDB, kLookup);
            query.bind(1, result.key);
            int rows = 0;
            while (query.executeStep()) {
                if (rows == 0) {
                    const SQLite::Column column = query.getColumn("value");
                    if (!column.isNull()) {
                        const std::string text = column.getString();
                        result.value = QString::fromUtf8(text.data(), qsizetype(text.size()));
                    }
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
};

classPreferences::classPreferences(const QString& company, const QString& application,
                                   MessageCallback showMessage, QObject* parent)
    : QObject(parent), d(std::make_unique<Impl>()) {
    d->showMessage = std::move(showMessage);
    const QString folder = QDir(appDataFolder()).filePath(company);
    QDir().mkpath(folder);  // failure shows up when the file is created or opened
    d->path = QDir(folder).filePath(application + QStringLiteral(".preferences"));

    if (!QFileInfo::exists(d->path) && !createPrefsFile()) {
        d->report(QStringLiteral("Error creating preferences file"));
        return;
    }
    if (!d->ensureOpen())
        d->report(QStringLiteral("Error connecting to preferences file"));
}

classPreferences::~classPreferences() = default;

QString classPreferences::filePath() const {
    return d->path;
}

bool classPreferences::createPrefsFile() {
    d->prefDB.reset();
    try {
        d->prefDB = std::make_unique<SQLite::Database>(
            toUtf8(d->path), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, kBusyTimeoutMs);
    } catch (const std::exception&) {
        return false;
    }
    // Outcome ignored: a table that is missing is named by the first lookup's error.
    d->prefDB->tryExec(kCreateTable);
    return true;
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
    return d->read<qint64>(key, defaultValue, 0,
                           [](const QString& text) { return toInteger(parseNumber(text)); });
}

double classPreferences::getDoubleValue(const QString& key, double defaultValue) {
    return d->read<double>(key, defaultValue, 0.0, parseNumber);
}

float classPreferences::getSingleValue(const QString& key, float defaultValue) {
    return d->read<float>(key, defaultValue, 0.0F,
                          [](const QString& text) { return toSingle(parseNumber(text)); });
}

bool classPreferences::getBooleanValue(const QString& key, bool defaultValue) {
    return d->read<bool>(key, defaultValue, false, [](const QString& text) {
        return text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
    });
}

QColor classPreferences::getColorValue(const QVariant& key, const QColor& defaultValue) {
    const Impl::Lookup found = d->lookup(key.toString());
    if (found.state != Impl::State::Found)
        return defaultValue;
    if (found.value.isEmpty())
        return QColor();  // what the writer stores for an invalid colour
    const QColor color = QColor::fromString(found.value);
    return color.isValid() ? color : defaultValue;
}

QImage classPreferences::getPictureValue(const QString& key,
                                         const std::optional<QImage>& defaultValue) {
    const Impl::Lookup found = d->lookup(key);
    if (found.state == Impl::State::Missing && !defaultValue)
        throw PreferenceKeyNotFound();
    if (found.state == Impl::State::Found) {
        if (std::optional<QImage> image = pictureFromText(found.value))
            return *image;
    }
    return defaultValue.value_or(QImage());
}

void classPreferences::setStringValue(const QString& key, const QString& value) {
    setValue(key, value);
}

void classPreferences::setIntegerValue(const QString& key, qint64 value) {
    setValue(key, QString::number(value));
}

void classPreferences::setDoubleValue(const QString& key, double value) {
    setValue(key, doubleText(value));
}

void classPreferences::setSingleValue(const QString& key, float value) {
    setValue(key, singleText(value));
}

void classPreferences::setBooleanValue(const QString& key, bool value) {
    setValue(key, value ? QStringLiteral("True") : QStringLiteral("False"));
}

void classPreferences::setColorValue(const QString& key, const QColor& value) {
    setValue(key, colorText(value));
}

void classPreferences::setPictureValue(const QString& key, const QImage& value) {
    if (value.isNull())
        throw std::invalid_argument("setPictureValue: a picture is required");
    setValue(key, pictureText(value));
}
