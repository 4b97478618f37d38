#pragma once

#include <QColor>
#include <QImage>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

// Raised by getPictureValue without a default and by deleteValue when no row carries the key.
class PreferenceKeyNotFound : public std::runtime_error {
public:
    PreferenceKeyNotFound() : std::runtime_error("") {}
};

// Key/value store in one SQLite file per user: <app data>/<company>/<application>.preferences.
// Nothing is cached; every call goes to the file. Problems reach the user through the
// message callback (the application shows it in a modal message box).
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
