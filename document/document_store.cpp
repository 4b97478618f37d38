#include "document_store.h"

#include <QTimer>

#include <cmath>

#include "code_sheet.h"
#include "document.h"
#include "preferences.h"
#include "set_commands.h"
#include "utf8_qstring.h"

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

// The stored wiring of a display. A single digit has no digit order: its stored text never
// names one, so a text that does is not a wiring of it.
std::optional<quorvane::DisplayWiring> storedWiring(const quorvane::DisplayDescription& desc,
                                                    const std::string& text) {
    std::optional<quorvane::DisplayWiring> read = quorvane::wiringFromText(desc, text);
    if (const auto* digit = read ? std::get_if<quorvane::SegmentWiring>(&*read) : nullptr;
        digit != nullptr && desc.digits() == 1 &&
        digit->digitOrder() != quorvane::DigitOrder::LeftFirst) {
        return std::nullopt;
    }
    return read;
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
    connect(&document_, &Document::setChanged, this, &DocumentStore::writeSet);
    connect(&document_, &Document::frameRateChanged, this, &DocumentStore::writeFrameRate);
    connect(&document_, &Document::codeSettingsChanged, this, &DocumentStore::writeCodeSettings);
    connect(&document_, &Document::sidePageChanged, this, &DocumentStore::writeSidePage);
    // Keys follow ids, not indices: a display that moves or goes keeps its rows; one that
    // comes or becomes another is written as a whole.
    connect(&document_, &Document::displayInserted, this, &DocumentStore::writeDisplay);
    connect(&document_, &Document::displayChanged, this, &DocumentStore::writeDisplay);
}

DocumentStore::~DocumentStore() = default;

void DocumentStore::open() {
    opening_ = true;
    std::vector<Item> items = {{&settings::kNotation, {}},     {&settings::kSidePage, {}},
                               {&settings::kCodeLanguage, {}}, {&settings::kCodeProgmem, {}},
                               {&settings::kCodeExport, {}},   {&settings::kFrameRate, {}},
                               {&settings::kCodeNotation, {}}, {&settings::kCodeDialect, {}},
                               {&settings::kCodeWrap, {}}};
    for (int k = 0; k < document_.displayCount(); ++k) {
        const QString& id = document_.display(k)->id;
        for (const settings::Setting* each :
             {&settings::kPattern, &settings::kWiring, &settings::kCodeName, &settings::kSet,
              &settings::kCodeIncluded}) {
            items.push_back({each, id});
        }
    }
    const std::map<QString, QString> stored = settings_.read(items);
    auto text = [&stored](const settings::Setting& setting, const QString& id = {}) {
        return StoredSettings::textIn(stored, setting, id).toStdString();
    };

    document_.setNotation(
        notationOf(settings::singleOf(StoredSettings::textIn(stored, settings::kNotation))));
    for (int k = 0; k < document_.displayCount(); ++k) {
        const QString& id = document_.display(k)->id;
        // A stored value that does not parse leaves the built-in wiring, without a message.
        if (const auto wiring =
                storedWiring(document_.display(k)->desc,
                             StoredSettings::textIn(stored, settings::kWiring, id).toStdString())) {
            document_.setWiring(k, *wiring);
        }
        // A rejected text (the first start's "0" on the matrix among them) leaves it dark.
        document_.restorePattern(k, text(settings::kPattern, id));
        // A stored name no language takes is the default name.
        document_.setCodeName(k, quorvane::codeNameFromText(text(settings::kCodeName, id)));
        document_.setCodeIncluded(
            k, settings::flagOf(StoredSettings::textIn(stored, settings::kCodeIncluded, id))
                   .value_or(true));
    }
    readSets(stored);
    if (const auto language = quorvane::languageFromKey(text(settings::kCodeLanguage))) {
        document_.setCodeLanguage(*language);
    }
    document_.setProgmem(
        settings::flagOf(StoredSettings::textIn(stored, settings::kCodeProgmem)).value_or(false));
    document_.setCodeExport(quorvane::codeExportFromKey(text(settings::kCodeExport))
                                .value_or(quorvane::CodeExport::Patterns));
    // Texts that stand for no choice keep the defaults.
    document_.setCodeNotation(
        quorvane::codeNotationFromKey(text(settings::kCodeNotation)).value_or(std::nullopt));
    document_.setCDialect(
        quorvane::cDialectFromKey(text(settings::kCodeDialect)).value_or(quorvane::CDialect::Iso));
    document_.setCodeWrapped(
        settings::flagOf(StoredSettings::textIn(stored, settings::kCodeWrap)).value_or(true));
    // A rate that is no number, or outside what the document takes, keeps the default.
    if (const auto rate =
            settings::integerOf(StoredSettings::textIn(stored, settings::kFrameRate))) {
        document_.setFrameRate(*rate);
    }
    document_.setSidePage(StoredSettings::textIn(stored, settings::kSidePage));

    // The pattern texts as read, so that only what changes is saved; a key without a row holds
    // what the document opened with: a pattern left unchanged must not overwrite what another
    // window saves meanwhile (the close writes keys still missing).
    storedTexts_.clear();
    for (auto& [key, text] : patternTexts()) {
        const auto found = stored.find(key);
        storedTexts_[key] = found != stored.end() ? found->second : text;
    }
    // The code settings as the document took them: a change writes only the keys it changed.
    codeTexts_.clear();
    for (const auto& [item, text] : codeSettingTexts()) {
        codeTexts_[settings::keyOf(*item.first, item.second)] = text;
    }
    opening_ = false;
}

void DocumentStore::readSets(const std::map<QString, QString>& stored) {
    std::vector<std::pair<quorvane::DisplayDescription, std::string>> unreadable;
    for (int k = 0; k < document_.displayCount(); ++k) {
        const Document::Display* shown = document_.display(k);
        // A display without a row keeps its set (empty at the first start).
        const auto found = stored.find(settings::keyOf(settings::kSet, shown->id));
        if (!shown->set || found == stored.end()) {
            continue;
        }
        quorvane::SetDecodeResult read = document_.restoreSet(k, found->second.toStdString());
        if (!read.set) {
            unreadable.emplace_back(shown->desc, std::move(read.error));
        }
    }
    document_.setSetLoadProblem(
        QString::fromStdString(quorvane::unreadableSetsMessage(unreadable)));
}

std::vector<std::pair<StoredSettings::Item, QString>> DocumentStore::codeSettingTexts() const {
    const quorvane::CodeSheet sheet = document_.codeSheet();
    std::vector<std::pair<Item, QString>> texts = {
        {{&settings::kCodeLanguage, {}}, toQString(quorvane::languageKey(sheet.style.language))},
        {{&settings::kCodeProgmem, {}},
         settings::textOf(settings::kCodeProgmem, sheet.style.progmem)},
        {{&settings::kCodeExport, {}}, toQString(quorvane::codeExportKey(sheet.exported))},
        {{&settings::kCodeNotation, {}},
         toQString(quorvane::codeNotationKey(document_.codeNotation()))},
        {{&settings::kCodeDialect, {}}, toQString(quorvane::cDialectKey(sheet.style.cDialect))},
        {{&settings::kCodeWrap, {}},
         settings::textOf(settings::kCodeWrap, sheet.style.lineWidth > 0)}};
    for (int k = 0; k < document_.displayCount(); ++k) {
        const Document::Display* shown = document_.display(k);
        texts.push_back(
            {{&settings::kCodeName, shown->id}, QString::fromStdString(shown->codeName)});
        texts.push_back({{&settings::kCodeIncluded, shown->id},
                         settings::textOf(settings::kCodeIncluded, shown->inCode)});
    }
    return texts;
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
        settings_.write(
            settings::kWiring, document_.display(display)->id,
            QString::fromStdString(quorvane::wiringText(document_.display(display)->wiring)));
    }
}

void DocumentStore::writeDisplay(int display) {
    if (opening_) {
        return;
    }
    writeWiring(display);
    writeSet(display);
    writeCodeSettings();
    autosave_->start();
}

void DocumentStore::writeNotation() {
    if (!opening_) {
        settings_.write(
            settings::kNotation, {},
            settings::textOf(settings::kNotation, static_cast<float>(document_.notation())));
    }
}

void DocumentStore::writeSet(int display) {
    const Document::Display* shown = document_.display(display);
    if (opening_ || shown == nullptr || !shown->set || !settings_.available()) {
        return;
    }
    std::vector<std::pair<Item, QString>> texts;
    // A stored set that could not be read may be worth mending by hand, or come from a newer
    // version: it is kept under a key of its own rather than written over.
    if (const std::string* unreadable = document_.unreadableSet(display)) {
        texts.push_back(
            {{&settings::kSetKeptAside, shown->id}, QString::fromStdString(*unreadable)});
    }
    texts.push_back({{&settings::kSet, shown->id},
                     QString::fromStdString(quorvane::encodePatternSet(*shown->set))});
    QString error;
    if (!settings_.write(texts, &error)) {
        emit problem(QStringLiteral("The %1 set could not be saved: %2")
                         .arg(QString::fromStdString(quorvane::setNoun(shown->desc)), error));
        return;
    }
    document_.forgetUnreadableSet(display);
}

void DocumentStore::writeFrameRate() {
    if (opening_ || !settings_.available()) {
        return;
    }
    QString error;
    if (!settings_.write(settings::kFrameRate, {},
                         settings::textOf(settings::kFrameRate, document_.frameRate()), &error)) {
        emit problem(QStringLiteral("The frame rate could not be saved: %1").arg(error));
    }
}

void DocumentStore::writeCodeSettings() {
    if (opening_) {
        return;
    }
    std::vector<std::pair<Item, QString>> changed;
    for (auto& [item, text] : codeSettingTexts()) {
        const auto known = codeTexts_.find(settings::keyOf(*item.first, item.second));
        if (known == codeTexts_.end() || known->second != text) {
            changed.push_back({item, text});
        }
    }
    if (!changed.empty() && settings_.write(changed)) {
        for (const auto& [item, text] : changed) {
            codeTexts_[settings::keyOf(*item.first, item.second)] = text;
        }
    }
}

void DocumentStore::writeSidePage() {
    // Written only when the file holds another page: opening and closing the same page again
    // costs no write.
    if (!opening_ && settings_.available() &&
        settings_.text(settings::kSidePage) != document_.sidePage()) {
        settings_.write(settings::kSidePage, {}, document_.sidePage());
    }
}
