#pragma once

#include <QColor>
#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

// Raised by getPictureValue without a default and by deleteValue when no row carries the key.
class PreferenceKeyNotFound : public std::runtime_error {
  public:
    PreferenceKeyNotFound() : std::runtime_error("") {}
};

// A stored value as the bounded reads give it: its bytes as the file holds them (text or
// blob), no more than were asked for.
struct StoredBytes {
    QByteArray bytes;
    qint64 size = 0;  // of the whole value, in bytes
    // The value is longer than what was read of it.
    bool cut() const { return size > bytes.size(); }
    bool operator==(const StoredBytes&) const = default;
};

// A key to read, and how many bytes of its value at most.
struct ValueRequest {
    QString key;
    qsizetype maxBytes = 0;
};

// What a plan of classPreferences::update() is told about the file, inside the transaction.
struct PreferenceLook {
    // The file was made since the store last looked (readValues or update): it holds nothing.
    bool fresh = false;
    // Another connection (another program's window) wrote to the file since the store last
    // looked, or the file itself was replaced; also true before the first look.
    bool changedElsewhere = false;
    // Reads values inside the transaction, as readValues() does.
    std::function<std::map<QString, StoredBytes>(const std::vector<ValueRequest>&)> read;
};

// What a plan writes.
struct PreferenceRows {
    std::vector<std::pair<QString, QString>> texts;  // key, text
    // Key, kept-aside key: before the key's text is written, its stored value is copied, as a
    // blob of its original bytes, to the first free of <kept-aside key>, ...2, ... up to
    // kKeptAsideCopies; when all hold copies, the oldest gives way.
    std::vector<std::pair<QString, QString>> keepAside;
};
inline constexpr int kKeptAsideCopies = 8;

using PreferencePlan = std::function<PreferenceRows(const PreferenceLook& look)>;

// Key/value store in one SQLite file per user: <app data>/<company>/<application>.preferences.
// Nothing is cached; every call goes to the file. Problems reach the user through the
// message callback (the application shows it in a modal message box); every message names the
// file's path.
class classPreferences : public QObject {
    Q_OBJECT

  public:
    using MessageCallback = std::function<void(const QString& text)>;

    classPreferences(const QString& company, const QString& application,
                     MessageCallback showMessage = {}, QObject* parent = nullptr);
    ~classPreferences() override;

    void deleteValue(const QString& key);
    bool getBooleanValue(const QString& key, bool defaultValue);
    QColor getColorValue(const QVariant& key, const QColor& defaultValue);
    double getDoubleValue(const QString& key, double defaultValue);
    qint64 getIntegerValue(const QString& key, qint64 defaultValue);
    QImage getPictureValue(const QString& key, const std::optional<QImage>& defaultValue = {});
    float getSingleValue(const QString& key, float defaultValue);
    QString getStringValue(const QString& key, const QString& defaultValue);
    bool hasKey(const QString& key);
    void setBooleanValue(const QString& key, bool value);
    void setColorValue(const QString& key, const QColor& value);
    void setDoubleValue(const QString& key, double value);
    void setIntegerValue(const QString& key, qint64 value);
    void setPictureValue(const QString& key, const QImage& value);
    void setSingleValue(const QString& key, float value);
    void setStringValue(const QString& key, const QString& value);

    // Writes every pair in one transaction: all of them, or none when anything fails. False
    // after reporting the failure through the message callback; PreferencesChanged once when
    // written. Later pairs win over earlier ones with the same key.
    bool setStringValues(const std::vector<std::pair<QString, QString>>& values);
    // The same without the message callback, for saves the user did not ask for: on failure
    // *error (when given) receives the message.
    bool setStringValues(const std::vector<std::pair<QString, QString>>& values, QString* error);
    // The stored texts of those keys that have a row, under the keys as given, read in one go.
    // Missing keys are absent; a failure is reported and gives an empty map.
    std::map<QString, QString> getStringValues(const QStringList& keys);

    // The first maxBytes bytes of each key's value and its whole size, read in one go without
    // loading more of a long value; a key without a row is absent. Counts as a look at the file
    // (see PreferenceLook). A failure gives an empty map and, with `error`, its message there.
    std::map<QString, StoredBytes> readValues(const std::vector<ValueRequest>& requests,
                                              QString* error = nullptr);
    // One write transaction: the file is made again first when it or its folder is gone, the
    // plan learns what happened to the file since the last look and may read in it, and its
    // rows are written, all or none. False, with the message in *error (never to the user),
    // when anything failed; PreferencesChanged once when rows were written.
    bool update(const PreferencePlan& plan, QString* error);

    // Full path of the preferences file.
    QString filePath() const;

  signals:
    // Raised once after each write that reached the database.
    void PreferencesChanged();

  private:
    bool createPrefsFile();
    QString getValue(const QString& key, const std::optional<QString>& defaultValue);
    void setValue(const QString& key, const QString& value);

    struct Impl;
    std::unique_ptr<Impl> d;
};
