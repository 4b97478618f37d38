#include "stored_settings.h"

#include "preferences.h"
#include "stored_value_text.h"
#include "utf8_qstring.h"

namespace quorvane::settings {

QString keyOf(const Setting& setting, const QString& displayId) {
    QString key = toQString(setting.key);
    if (!setting.perDisplay) {
        return key;
    }
    QString capital = displayId;
    if (!capital.isEmpty()) {
        capital[0] = capital[0].toUpper();
    }
    return key.replace(QLatin1String("%1"), displayId).replace(QLatin1String("%2"), capital);
}

QString keptAsideKeyOf(const Setting& setting, const QString& displayId) {
    return keyOf(setting, displayId) + QStringLiteral("Unreadable");
}

QString textOf(const Setting&, float value) {
    return stored_text::singleText(value);
}

QString textOf(const Setting&, int value) {
    return QString::number(value);
}

QString textOf(const Setting&, bool value) {
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

float singleOf(const QString& text) {
    return stored_text::readSingle(text);
}

std::optional<int> integerOf(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

std::optional<bool> flagOf(const QString& text) {
    if (text == QLatin1String("1")) {
        return true;
    }
    if (text == QLatin1String("0")) {
        return false;
    }
    return std::nullopt;
}

}  // namespace quorvane::settings

using quorvane::settings::Setting;

std::map<QString, QString> StoredSettings::read(const std::vector<Item>& items) const {
    if (store_ == nullptr) {
        return {};
    }
    QStringList keys;
    for (const auto& [setting, id] : items) {
        keys << quorvane::settings::keyOf(*setting, id);
    }
    return store_->getStringValues(keys);
}

QString StoredSettings::textIn(const std::map<QString, QString>& read, const Setting& setting,
                               const QString& displayId) {
    const auto found = read.find(quorvane::settings::keyOf(setting, displayId));
    return found != read.end() ? found->second : toQString(setting.fallback);
}

QString StoredSettings::text(const Setting& setting, const QString& displayId) const {
    return textIn(read({{&setting, displayId}}), setting, displayId);
}

bool StoredSettings::write(const std::vector<std::pair<Item, QString>>& texts,
                           QString* error) const {
    if (store_ == nullptr) {
        return false;
    }
    std::vector<std::pair<QString, QString>> rows;
    rows.reserve(texts.size());
    for (const auto& [item, text] : texts) {
        rows.emplace_back(quorvane::settings::keyOf(*item.first, item.second), text);
    }
    return error != nullptr ? store_->setStringValues(rows, error) : store_->setStringValues(rows);
}

bool StoredSettings::write(const Setting& setting, const QString& displayId, const QString& text,
                           QString* error) const {
    return write({{{&setting, displayId}, text}}, error);
}

std::vector<ValueRequest> StoredSettings::requests(const std::vector<Item>& items) {
    std::vector<ValueRequest> requests;
    requests.reserve(items.size());
    for (const auto& [setting, id] : items) {
        requests.push_back(
            {quorvane::settings::keyOf(*setting, id), static_cast<qsizetype>(setting->readLimit)});
    }
    return requests;
}

std::map<QString, StoredBytes> StoredSettings::readValues(const std::vector<Item>& items,
                                                          QString* error) const {
    if (store_ == nullptr) {
        return {};
    }
    return store_->readValues(requests(items), error);
}

bool StoredSettings::update(const std::function<PreferenceRows(const PreferenceLook&)>& plan,
                            QString* error) const {
    return store_ != nullptr && store_->update(plan, error);
}
