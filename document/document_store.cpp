/*
 * Keeps a document's settings, patterns, wirings, names and sets in a preference store that other
 * windows may write too. open() loads the stored rows and notes, per key, the text later edits are
 * measured from (base_) and the bytes the file held (seen_). A change in the document then leads
 * to save(), at once or, for patterns, after a delay; it collects what differs from base_ and lets
 * plan() decide what to write, set aside or take over. base_ and seen_ move on after the update
 * has succeeded. The displays must be in the document before open(), since their ids make the
 * keys.
 */
#include "document_store.h"

#include <QTimer>

#include <cmath>

#include "code_sheet.h"
#include "document.h"
#include "save_message.h"
#include "set_commands.h"
#include "set_merge.h"
#include "utf8_qstring.h"

namespace settings = quorvane::settings;

namespace {

// The stored notation index, truncated toward zero; anything outside 0-2 (NaN included)
// is binary.
quorvane::Notation notationOf(float stored) {
    // The range is checked before the cast because converting a float that does not fit an int is
    // undefined. The open bounds leave room for truncation: -0.5 becomes 0 and 2.9 becomes 2,
    // while 3.0 is already refused.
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

std::string bytesOf(const StoredBytes& stored) {
    return stored.bytes.toStdString();
}

// Bytes that are not valid UTF-8 become replacement characters here, so comparisons with what the
// file holds use the StoredBytes themselves and not this text.
QString textOfBytes(const StoredBytes& stored) {
    return QString::fromUtf8(stored.bytes);
}

// The size counts UTF-8 bytes, not characters, so that a value just written compares equal to the
// same row when it is read back.
StoredBytes storedBytesOf(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return {bytes, bytes.size()};
}

// Settings are told apart by address throughout this code: an Entry must point at the settings::
// object itself, never at a copy.
bool isPattern(const settings::Setting* setting) {
    return setting == &settings::kPattern;
}

}  // namespace

DocumentStore::DocumentStore(Document& document, classPreferences* store, QObject* parent)
    : QObject(parent), document_(document), settings_(store) {
    // Each pattern change restarts the single-shot timer, so a run of edits closer together than
    // kAutosaveDelayMs ends in one save after the last of them.
    autosave_ = new QTimer(this);
    autosave_->setSingleShot(true);
    autosave_->setInterval(kAutosaveDelayMs);
    connect(autosave_, &QTimer::timeout, this, [this] { saveChangedPatterns(); });
    connect(&document_, &Document::patternChanged, this, [this] {
        if (!opening_ && !following_) {
            autosave_->start();
        }
    });
    for (auto signal : {&Document::wiringChanged, &Document::setChanged}) {
        connect(&document_, signal, this, &DocumentStore::changed);
    }
    // These signals carry no display index, unlike the two above; the loops are separate because a
    // list of member pointers needs one type.
    for (auto signal : {&Document::notationChanged, &Document::frameRateChanged,
                        &Document::codeSettingsChanged, &Document::sidePageChanged}) {
        connect(&document_, signal, this, &DocumentStore::changed);
    }
    // Keys follow ids, not indices: a display that moves or goes keeps its rows; one that
    // comes or becomes another differs from what was stored, and is written as a whole.
    for (auto signal : {&Document::displayInserted, &Document::displayChanged}) {
        // changed() stores the wiring, name and other rows at once but leaves the pattern out
        // unless a pattern save is already due; the timer brings the pattern after them.
        connect(&document_, signal, this, [this] {
            if (!opening_ && !following_) {
                changed();
                autosave_->start();
            }
        });
    }
}

DocumentStore::~DocumentStore() = default;

// Lists what the document has to store at this moment. Entries hold display indices, which shift
// when displays come, go or move, so the list is built anew for each use and not kept.
std::vector<DocumentStore::Entry> DocumentStore::entries() const {
    std::vector<Entry> all;
    for (const settings::Setting* each :
         {&settings::kNotation, &settings::kSidePage, &settings::kCodeLanguage,
          &settings::kCodeProgmem, &settings::kCodeExport, &settings::kFrameRate,
          &settings::kCodeNotation, &settings::kCodeDialect, &settings::kCodeWrap}) {
        // The index -1 marks a setting of the whole document; keyOf then makes the key without a
        // display id.
        all.push_back({each, -1});
    }
    for (int k = 0; k < document_.displayCount(); ++k) {
        for (const settings::Setting* each : {&settings::kPattern, &settings::kWiring,
                                              &settings::kCodeName, &settings::kCodeIncluded}) {
            all.push_back({each, k});
        }
        // A display without a set gets no set entry; textOf depends on this, as its last line
        // dereferences the set unchecked.
        if (document_.display(k)->set) {
            all.push_back({&settings::kSet, k});
        }
    }
    return all;
}

QString DocumentStore::keyOf(const Entry& entry) const {
    return entry.display < 0
               ? settings::keyOf(*entry.setting)
               : settings::keyOf(*entry.setting, document_.display(entry.display)->id);
}

// Gives the text an entry would be stored as now. save() compares these texts with base_ to find
// edits, so two equal states must give equal text.
QString DocumentStore::textOf(const Entry& entry) const {
    const settings::Setting* setting = entry.setting;
    if (setting == &settings::kNotation) {
        return settings::textOf(*setting, static_cast<float>(document_.notation()));
    }
    if (setting == &settings::kSidePage) {
        return document_.sidePage();
    }
    if (setting == &settings::kCodeLanguage) {
        return toQString(quorvane::languageKey(document_.codeSheet().style.language));
    }
    if (setting == &settings::kCodeProgmem) {
        return settings::textOf(*setting, document_.codeSheet().style.progmem);
    }
    if (setting == &settings::kCodeExport) {
        return toQString(quorvane::codeExportKey(document_.codeExport()));
    }
    if (setting == &settings::kFrameRate) {
        return settings::textOf(*setting, document_.frameRate());
    }
    if (setting == &settings::kCodeNotation) {
        return toQString(quorvane::codeNotationKey(document_.codeNotation()));
    }
    if (setting == &settings::kCodeDialect) {
        return toQString(quorvane::cDialectKey(document_.codeSheet().style.cDialect));
    }
    if (setting == &settings::kCodeWrap) {
        // The row holds a flag, not the width: a lineWidth of 0 means one line per array, and
        // whatever is above 0 is stored as wrapped.
        return settings::textOf(*setting, document_.codeSheet().style.lineWidth > 0);
    }
    // The settings of the whole document must be answered above this line: for their index -1
    // display() returns null, and the branches below use the pointer.
    const Document::Display* shown = document_.display(entry.display);
    if (setting == &settings::kCodeIncluded) {
        return settings::textOf(*setting, shown->inCode);
    }
    if (setting == &settings::kPattern) {
        return QString::fromStdString(document_.storedText(entry.display));
    }
    if (setting == &settings::kWiring) {
        return QString::fromStdString(quorvane::wiringText(shown->wiring));
    }
    if (setting == &settings::kCodeName) {
        return QString::fromStdString(shown->codeName);
    }
    // What is left is the set, since the other settings that entries() lists have returned above.
    return QString::fromStdString(quorvane::encodePatternSet(*shown->set));
}

// Names the work at risk for the message about a failed save. Language, dialect, array names and
// the like share one phrase, which save() then mentions once.
std::string DocumentStore::workOf(const Entry& entry) const {
    const settings::Setting* setting = entry.setting;
    if (isPattern(setting)) {
        return "the patterns";
    }
    if (setting == &settings::kNotation) {
        return "the notation";
    }
    if (setting == &settings::kSidePage) {
        return "the open page";
    }
    if (setting == &settings::kFrameRate) {
        return "the frame rate";
    }
    if (setting == &settings::kWiring) {
        return "the " + quorvane::setNoun(document_.display(entry.display)->desc) + " wiring";
    }
    if (setting == &settings::kSet) {
        return "the " + quorvane::setNoun(document_.display(entry.display)->desc) + " set";
    }
    return "the code settings";
}

// Tells whether overwriting the row would lose something the document could not take in, so that
// it must be set aside first. Apart from cut rows this concerns names and sets; an unknown
// language key or a wiring that does not parse is simply replaced.
bool DocumentStore::damaged(const Entry& entry, const StoredBytes& stored) const {
    if (stored.cut()) {
        return true;
    }
    if (entry.setting == &settings::kCodeName) {
        return stored.size > static_cast<qint64>(quorvane::kMaxCodeNameLength);
    }
    // The limit is compared with the stored size in bytes, not with a count of characters.
    if (entry.setting == &settings::kSet) {
        return !quorvane::decodePatternSet(bytesOf(stored), document_.display(entry.display)->desc)
                    .set;
    }
    return false;
}

void DocumentStore::open() {
    // The setters below emit the signals the constructor connected; without this flag, loading
    // would save half-read settings and start the timer.
    opening_ = true;
    std::vector<StoredSettings::Item> items;
    const std::vector<Entry> all = entries();
    for (const Entry& entry : all) {
        items.push_back(
            {entry.setting, entry.display < 0 ? QString() : document_.display(entry.display)->id});
    }
    const std::map<QString, StoredBytes> stored = settings_.readValues(items);
    // A key without a row reads as the setting's fallback text, so a first start goes through the
    // same parsing as a later one.
    auto text = [&stored](const settings::Setting& setting, const QString& id = {}) {
        const auto found = stored.find(settings::keyOf(setting, id));
        return found != stored.end() ? bytesOf(found->second) : std::string(setting.fallback);
    };
    auto qtext = [&text](const settings::Setting& setting, const QString& id = {}) {
        return QString::fromStdString(text(setting, id));
    };

    document_.setNotation(notationOf(settings::singleOf(qtext(settings::kNotation))));
    for (int k = 0; k < document_.displayCount(); ++k) {
        const QString& id = document_.display(k)->id;
        // A stored value that does not parse leaves the built-in wiring, without a message.
        if (const auto wiring =
                storedWiring(document_.display(k)->desc, text(settings::kWiring, id))) {
            document_.setWiring(k, *wiring);
        }
        // A rejected text (the first start's "0" on the matrix among them) leaves it dark.
        document_.restorePattern(k, text(settings::kPattern, id));
        // A stored name no language takes is the default name.
        document_.setCodeName(k, quorvane::codeNameFromText(text(settings::kCodeName, id)));
        document_.setCodeIncluded(
            k, settings::flagOf(qtext(settings::kCodeIncluded, id)).value_or(true));
    }
    readSets(stored);
    // An unknown key leaves the document's language as it is, where the settings below name a
    // default of their own.
    if (const auto language = quorvane::languageFromKey(text(settings::kCodeLanguage))) {
        document_.setCodeLanguage(*language);
    }
    document_.setProgmem(settings::flagOf(qtext(settings::kCodeProgmem)).value_or(false));
    document_.setCodeExport(quorvane::codeExportFromKey(text(settings::kCodeExport))
                                .value_or(quorvane::CodeExport::Patterns));
    // Texts that stand for no choice keep the defaults.
    document_.setCodeNotation(
        quorvane::codeNotationFromKey(text(settings::kCodeNotation)).value_or(std::nullopt));
    document_.setCDialect(
        quorvane::cDialectFromKey(text(settings::kCodeDialect)).value_or(quorvane::CDialect::Iso));
    document_.setCodeWrapped(settings::flagOf(qtext(settings::kCodeWrap)).value_or(true));
    // A rate that is no number, or outside what the document takes, keeps the default.
    if (const auto rate = settings::integerOf(qtext(settings::kFrameRate))) {
        document_.setFrameRate(*rate);
    }
    document_.setSidePage(qtext(settings::kSidePage));

    // What differs from these later is this window's edit. A pattern counts from the text the
    // file holds, so that a stored text the document could not take is written again; a key
    // without a row holds what the document opened with: a pattern left unchanged must not
    // overwrite what another window saves meanwhile (the close writes keys still missing).
    base_.clear();
    seen_.clear();
    damaged_.clear();
    forced_.clear();
    for (const Entry& entry : all) {
        const QString key = keyOf(entry);
        const auto found = stored.find(key);
        // Other keys count from what the document made of the row. A wiring text that did not
        // parse therefore is no edit: base_ holds the wiring in use, and the row stays until the
        // user changes the wiring.
        base_[key] = found != stored.end() && isPattern(entry.setting) ? textOfBytes(found->second)
                                                                       : textOf(entry);
        if (found != stored.end()) {
            seen_[key] = found->second;
            if (damaged(entry, found->second)) {
                damaged_.insert(key);
            }
        }
    }
    opening_ = false;
}

// Loads the stored sets and gathers one message about those that could not be read. The rows
// themselves stay in the file; they are moved to another key when a new set is first written over
// them.
void DocumentStore::readSets(const std::map<QString, StoredBytes>& stored) {
    std::vector<std::pair<quorvane::DisplayDescription, std::string>> unreadable;
    for (int k = 0; k < document_.displayCount(); ++k) {
        const Document::Display* shown = document_.display(k);
        // A display without a row keeps its set (empty at the first start).
        const auto found = stored.find(settings::keyOf(settings::kSet, shown->id));
        if (!shown->set || found == stored.end()) {
            continue;
        }
        quorvane::SetDecodeResult read = document_.restoreSet(k, bytesOf(found->second));
        // A cut row is reported as too long whatever the decoder said, because the decoder saw the
        // beginning of the text and its complaint would mislead.
        if (found->second.cut()) {
            unreadable.emplace_back(shown->desc, "too long");
        } else if (!read.set) {
            unreadable.emplace_back(shown->desc, std::move(read.error));
        }
    }
    document_.setSetLoadProblem(
        QString::fromStdString(quorvane::unreadableSetsMessage(unreadable)));
}

// Saves right away, for changes that come singly. The flags keep out changes the store makes
// itself while loading or following another window.
void DocumentStore::changed() {
    if (!opening_ && !following_) {
        save(false);
    }
}

bool DocumentStore::saveChangedPatterns() {
    // The flag stays set until a save succeeds, so after a failure the next change of any setting
    // tries the patterns again too.
    patternsDue_ = true;
    return save(false);
}

void DocumentStore::writePatterns() {
    for (const Entry& entry : entries()) {
        if (isPattern(entry.setting)) {
            // A forced key counts as edited even when its text equals base_; it leaves the list
            // once it has been written, so a failed save keeps it for the next one.
            forced_.insert(keyOf(entry));
        }
    }
    saveChangedPatterns();
}

QString DocumentStore::saveAtClose() {
    // The close includes patterns still waiting for the timer.
    return save(true) ? QString() : saveProblem_;
}

// Decides, key by key, what this save does to the file, and changes no member: save() acts on the
// outcome after the update has succeeded. For a row with base A that now holds B: without an edit
// here, B is taken over; with an edit to C, C is written over B, except that two readable sets are
// merged.
PreferenceRows DocumentStore::plan(const PreferenceLook& look,
                                   const std::map<QString, QString>& mine, bool closing,
                                   Outcome& outcome) const {
    // Starting afresh keeps a repeated call from adding to the results of an earlier one.
    outcome = {};
    PreferenceRows rows;
    auto write = [&](const Entry& entry, const QString& key, const QString& text) {
        rows.texts.emplace_back(key, text);
        outcome.written.emplace_back(entry, text);
    };
    const std::vector<Entry> all = entries();
    // A file made again holds nothing: all of the document goes into it.
    if (look.fresh) {
        // Patterns go in even when their save is not due yet, since the file has no older text to
        // fall back on.
        for (const Entry& entry : all) {
            write(entry, keyOf(entry), textOf(entry));
        }
        return rows;
    }
    // The close also looks for patterns the file lacks.
    const bool readAgain = look.changedElsewhere || closing;
    std::map<QString, StoredBytes> theirs;
    if (readAgain) {
        std::vector<StoredSettings::Item> items;
        for (const Entry& entry : all) {
            items.push_back({entry.setting,
                             entry.display < 0 ? QString() : document_.display(entry.display)->id});
        }
        theirs = look.read(StoredSettings::requests(items));
    }
    for (const Entry& entry : all) {
        const QString key = keyOf(entry);
        const auto edited = mine.find(key);
        // Asks for the old row to be kept under a second key before this window's value replaces
        // it; a row that is not damaged is overwritten without a copy.
        auto keepAside = [&](const StoredBytes& there) {
            if (damaged(entry, there)) {
                rows.keepAside.emplace_back(
                    key, settings::keptAsideKeyOf(
                             *entry.setting,
                             entry.display < 0 ? QString() : document_.display(entry.display)->id));
            }
        };
        if (readAgain) {
            const auto there = theirs.find(key);
            if (there == theirs.end()) {
                // Gone from the file (or never there): this window's value goes back in.
                if (edited != mine.end() || seen_.contains(key) ||
                    (closing && isPattern(entry.setting))) {
                    write(entry, key, textOf(entry));
                }
                continue;
            }
            const auto seen = seen_.find(key);
            // Bytes equal to those last seen mean nobody else wrote the row, and it is handled
            // below like one that was not read again.
            if (seen == seen_.end() || !(seen->second == there->second)) {
                // Another window stored it since this one looked.
                if (edited == mine.end()) {
                    // A pattern edited here but not due yet also lands here, as save() left it out
                    // of `mine`; takeTheirs keeps that edit.
                    outcome.theirs.emplace_back(entry, there->second);
                    continue;
                }
                keepAside(there->second);
                QString text = edited->second;
                // Sets are merged from three sides: the text both windows started from, the other
                // window's set and this one's. If the first or second cannot be decoded, this
                // window's set is written as it is.
                if (entry.setting == &settings::kSet && !damaged(entry, there->second)) {
                    const quorvane::DisplayDescription& desc =
                        document_.display(entry.display)->desc;
                    const auto known = base_.find(key);
                    // A key has no base when its display was added after open() and not yet saved;
                    // an empty set then stands for the common start.
                    const auto base = quorvane::decodePatternSet(
                        known != base_.end()
                            ? known->second.toStdString()
                            : quorvane::encodePatternSet(quorvane::PatternSet(desc)),
                        desc);
                    const auto other = quorvane::decodePatternSet(bytesOf(there->second), desc);
                    if (base.set && other.set) {
                        text = QString::fromStdString(
                            quorvane::encodePatternSet(quorvane::mergeSetEdits(
                                *base.set, *other.set, *document_.display(entry.display)->set)));
                    }
                }
                write(entry, key, text);
                continue;
            }
        }
        if (edited != mine.end()) {
            // The row is unchanged since it was seen, so the remembered bytes can serve for the
            // check without reading it again.
            if (damaged_.contains(key)) {
                if (const auto seen = seen_.find(key); seen != seen_.end()) {
                    keepAside(seen->second);
                }
            }
            write(entry, key, edited->second);
        }
    }
    return rows;
}

// Returns whether the edits it looked at are stored or there were none. Patterns are left out
// while they wait for the timer, unless the window is closing.
bool DocumentStore::save(bool closing) {
    if (!settings_.available()) {
        return false;
    }
    const bool withPatterns = closing || patternsDue_;
    if (withPatterns) {
        // This save does the timer's work, so a later timeout would be redundant.
        autosave_->stop();
    }
    // This window's edits since it last read or wrote each key.
    std::map<QString, QString> mine;
    std::vector<std::string> works;
    for (const Entry& entry : entries()) {
        if (isPattern(entry.setting) && !withPatterns) {
            continue;
        }
        const QString key = keyOf(entry);
        const QString text = textOf(entry);
        const auto base = base_.find(key);
        // With a base of 5, a frame rate of 12 is an edit. A pattern changed and undone before the
        // timer fires is none when its text is again the one in base_. A key without a base, as
        // for a newly added display, always counts.
        if (forced_.contains(key) || base == base_.end() || base->second != text) {
            mine.emplace(key, text);
            const std::string work = workOf(entry);
            if (std::find(works.begin(), works.end(), work) == works.end()) {
                works.push_back(work);
            }
        }
    }
    if (mine.empty() && !closing) {
        // Nothing of this window's is unsaved (an edit that failed may have been undone).
        if (withPatterns) {
            // The patterns were compared too, so an earlier failure over them is settled as well.
            patternsDue_ = false;
            mended();
        }
        return true;
    }

    Outcome outcome;
    QString error;
    const bool saved = settings_.update(
        [&](const PreferenceLook& look) { return plan(look, mine, closing, outcome); }, &error);
    if (!saved) {
        // Nothing unsaved at a close that could not even look: nothing is lost.
        if (mine.empty()) {
            return true;
        }
        // base_, seen_, forced_ and patternsDue_ are left as they were, so the next save finds the
        // same edits again.
        saveProblem_ = QString::fromStdString(quorvane::unsavedMessage(works, error.toStdString()));
        emit problem(saveProblem_);
        return false;
    }

    for (const auto& [entry, text] : outcome.written) {
        const QString key = keyOf(entry);
        // Noting the bytes just written keeps the next look at the file from taking them for
        // another window's.
        seen_[key] = storedBytesOf(text);
        damaged_.erase(key);
        forced_.erase(key);
        if (entry.setting == &settings::kSet) {
            // The text of an unreadable set is kept aside now.
            document_.forgetUnreadableSet(entry.display);
        }
    }
    // Restoring sets and taking values over emits the document's signals; the flag keeps them from
    // starting a save inside this one.
    following_ = true;
    for (const auto& [entry, text] : outcome.written) {
        // A merged set is what the file holds now: the document shows it too.
        if (entry.setting == &settings::kSet && text != textOf(entry)) {
            document_.restoreSet(entry.display, text.toStdString());
        }
        // After a merge, textOf gives the text of the set just restored, so the merged entries do
        // not count as an edit next time.
        base_[keyOf(entry)] = isPattern(entry.setting) ? text : textOf(entry);
    }
    for (const auto& [entry, stored] : outcome.theirs) {
        takeTheirs(entry, stored);
    }
    following_ = false;
    if (withPatterns) {
        patternsDue_ = false;
    }
    mended();
    return true;
}

// Announces the end of a problem once, and stays silent when none was reported.
void DocumentStore::mended() {
    if (!saveProblem_.isEmpty()) {
        saveProblem_.clear();
        emit problemMended();
    }
}

// Brings another window's value into the document. save() calls it with following_ set, for keys
// without an edit in `mine`, so replacing the value loses no counted edit.
void DocumentStore::takeTheirs(const Entry& entry, const StoredBytes& stored) {
    const QString key = keyOf(entry);
    seen_[key] = stored;
    if (damaged(entry, stored)) {
        damaged_.insert(key);
        // The document keeps its own value and base_ stays. The damaged row remains in the file
        // and is set aside when this window next writes the key.
        return;
    }
    damaged_.erase(key);
    const settings::Setting* setting = entry.setting;
    const std::string text = bytesOf(stored);
    if (setting == &settings::kSet) {
        document_.restoreSet(entry.display, text);
    } else if (setting == &settings::kWiring) {
        if (const auto wiring = storedWiring(document_.display(entry.display)->desc, text)) {
            document_.setWiring(entry.display, *wiring);
        }
    } else if (setting == &settings::kCodeName) {
        document_.setCodeName(entry.display, quorvane::codeNameFromText(text));
    } else if (setting == &settings::kCodeLanguage) {
        if (const auto language = quorvane::languageFromKey(text)) {
            document_.setCodeLanguage(*language);
        }
    } else if (setting == &settings::kCodeProgmem) {
        if (const auto progmem = settings::flagOf(QString::fromStdString(text))) {
            document_.setProgmem(*progmem);
        }
    } else if (setting == &settings::kCodeExport) {
        if (const auto exported = quorvane::codeExportFromKey(text)) {
            document_.setCodeExport(*exported);
        }
    } else if (setting == &settings::kCodeNotation) {
        // The outer optional says whether the text was understood, the inner one whether a
        // notation was chosen. A text meaning that the code follows the window passes this test
        // with an empty inner value.
        if (const auto notation = quorvane::codeNotationFromKey(text)) {
            document_.setCodeNotation(*notation);
        }
    } else if (setting == &settings::kCodeDialect) {
        if (const auto dialect = quorvane::cDialectFromKey(text)) {
            document_.setCDialect(*dialect);
        }
    } else if (setting == &settings::kCodeWrap) {
        if (const auto wrapped = settings::flagOf(QString::fromStdString(text))) {
            document_.setCodeWrapped(*wrapped);
        }
    } else if (setting == &settings::kCodeIncluded) {
        if (const auto included = settings::flagOf(QString::fromStdString(text))) {
            document_.setCodeIncluded(entry.display, *included);
        }
    } else {
        // The patterns, the notation, the frame rate and the open page stay this window's own.
        return;
    }
    // This is also reached when the text was refused: base_ then matches the value kept here, and
    // the other window's row stays until the user changes this setting.
    base_[key] = textOf(entry);
}
