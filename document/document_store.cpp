#include "document_store.h"

#include <QTimer>

#include <cmath>

#include "document.h"
#include "preferences.h"

namespace settings = quorvane::settings;

namespace {

// The stored notation index, truncated toward zero; anything outside 0-2 (NaN included)
// is binary.
quorvane::Notation notationOf(float stored) {
    if (!std::isfinite(stored) || stored <= -1.0f || stored >= 3.0f) {
        return quorvane::Notation::Bin;
    }
    const int n = static_cast<int>(std::trunc(stored));
    return n >= 0 && n <= 2 ? static_cast<quorvane::Notation>(n) : quorvane::Notation::Bin;
}

QString wiringText(const quorvane::DocWiring& wiring) {
    return QString::fromStdString(std::visit([](const auto& w) { return w.toText(); }, wiring));
}

std::optional<quorvane::DocWiring> wiringFromText(const quorvane::DocWiring& current,
                                                  const std::string& text) {
    if (const auto* digit = std::get_if<quorvane::DigitWiring>(&current)) {
        if (auto read = quorvane::DigitWiring::fromText(digit->digit(), text)) {
            return *read;
        }
    } else if (auto read = quorvane::MatrixWiring::fromText(text)) {
        return *read;
    }
    return std::nullopt;
}

}  // namespace

DocumentStore::DocumentStore(Document& document, classPreferences* store, QObject* parent)
    : QObject(parent), document_(document), settings_(store) {
    autosave_ = new QTimer(this);
    autosave_->setSingleShot(true);
    autosave_->setInterval(kAutosaveDelayMs);
    connect(autosave_, &QTimer::timeout, this, [this] { saveChangedPatterns(); });
    connect(&document_, &Document::patternChanged, this, [this] {
        if (!opening_) {
            autosave_->start();
        }
    });
    connect(&document_, &Document::wiringChanged, this, &DocumentStore::writeWiring);
    connect(&document_, &Document::notationChanged, this, &DocumentStore::writeNotation);
}

DocumentStore::~DocumentStore() = default;

void DocumentStore::open() {
    opening_ = true;
    std::vector<Item> items = {{&settings::kNotation, {}}};
    for (int k = 0; k < document_.displayCount(); ++k) {
        const QString& id = document_.display(k)->id;
        items.push_back({&settings::kPattern, id});
        items.push_back({&settings::kWiring, id});
    }
    const std::map<QString, QString> stored = settings_.read(items);

    document_.setNotation(
        notationOf(settings::singleOf(StoredSettings::textIn(stored, settings::kNotation))));
    for (int k = 0; k < document_.displayCount(); ++k) {
        const QString& id = document_.display(k)->id;
        // A stored value that does not parse leaves the built-in wiring, without a message.
        if (const auto wiring = wiringFromText(
                document_.display(k)->wiring,
                StoredSettings::textIn(stored, settings::kWiring, id).toStdString())) {
            document_.setWiring(k, *wiring);
        }
        // A rejected text (the first start's "0" on the matrix among them) leaves it dark.
        document_.restorePattern(
            k, StoredSettings::textIn(stored, settings::kPattern, id).toStdString());
    }

    // The pattern texts as read, so that only what changes is saved; a key without a row holds
    // what the document opened with: a pattern left unchanged must not overwrite what another
    // window saves meanwhile (the close writes keys still missing).
    storedTexts_.clear();
    for (auto& [key, text] : patternTexts()) {
        const auto found = stored.find(key);
        storedTexts_[key] = found != stored.end() ? found->second : text;
    }
    opening_ = false;
}

std::vector<std::pair<QString, QString>> DocumentStore::patternTexts() const {
    std::vector<std::pair<QString, QString>> texts;
    for (int k = 0; k < document_.displayCount(); ++k) {
        texts.emplace_back(settings::keyOf(settings::kPattern, document_.display(k)->id),
                           QString::fromStdString(document_.storedText(k)));
    }
    return texts;
}

bool DocumentStore::saveChangedPatterns() {
    autosave_->stop();
    if (!settings_.available()) {
        return false;
    }
    std::vector<std::pair<Item, QString>> changed;
    std::vector<std::pair<QString, QString>> written;
    for (int k = 0; k < document_.displayCount(); ++k) {
        const QString& id = document_.display(k)->id;
        const QString key = settings::keyOf(settings::kPattern, id);
        const QString text = QString::fromStdString(document_.storedText(k));
        const auto stored = storedTexts_.find(key);
        if (stored == storedTexts_.end() || stored->second != text) {
            changed.push_back({{&settings::kPattern, id}, text});
            written.emplace_back(key, text);
        }
    }
    if (changed.empty()) {
        return true;
    }
    QString error;
    if (!settings_.write(changed, &error)) {
        // Reported once per run: the close still writes, and shows its message boxes.
        if (!autosaveFailureShown_) {
            autosaveFailureShown_ = true;
            emit problem(QStringLiteral("The patterns could not be saved: ") + error);
        }
        return false;
    }
    for (auto& [key, text] : written) {
        storedTexts_[key] = text;
    }
    return true;
}

void DocumentStore::writePatterns() {
    std::vector<std::pair<Item, QString>> texts;
    for (int k = 0; k < document_.displayCount(); ++k) {
        texts.push_back({{&settings::kPattern, document_.display(k)->id},
                         QString::fromStdString(document_.storedText(k))});
    }
    settings_.write(texts);
}

void DocumentStore::saveAtClose() {
    // Only what this store changed is written, so that another window's work on another
    // display survives; keys the file lacks are written too, as at a first close.
    autosave_->stop();
    if (!settings_.available()) {
        return;
    }
    std::vector<Item> items;
    for (int k = 0; k < document_.displayCount(); ++k) {
        items.push_back({&settings::kPattern, document_.display(k)->id});
    }
    const std::map<QString, QString> present = settings_.read(items);
    std::vector<std::pair<Item, QString>> toWrite;
    for (int k = 0; k < document_.displayCount(); ++k) {
        const QString key =
            settings::keyOf(settings::kPattern, items[static_cast<std::size_t>(k)].second);
        const QString text = QString::fromStdString(document_.storedText(k));
        const auto stored = storedTexts_.find(key);
        const bool changed = stored == storedTexts_.end() || stored->second != text;
        if (changed || !present.contains(key)) {
            toWrite.push_back({items[static_cast<std::size_t>(k)], text});
        }
    }
    if (!toWrite.empty() && settings_.write(toWrite)) {
        for (const auto& [item, text] : toWrite) {
            storedTexts_[settings::keyOf(*item.first, item.second)] = text;
        }
    }
}

void DocumentStore::writeWiring(int display) {
    if (!opening_ && document_.hasDisplay(display)) {
        settings_.write(settings::kWiring, document_.display(display)->id,
                        wiringText(document_.display(display)->wiring));
    }
}

void DocumentStore::writeNotation() {
    if (!opening_) {
        settings_.write(
            settings::kNotation, {},
            settings::textOf(settings::kNotation, static_cast<float>(document_.notation())));
    }
}
