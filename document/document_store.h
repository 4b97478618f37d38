#pragma once

#include <QObject>
#include <QString>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "preferences.h"
#include "stored_settings.h"

class Document;
class QTimer;

// Keeps a document in the preferences file: open() reads what the file holds into it, and
// from then on every change the document announces is written, the patterns half a second
// after the last change, the rest at once. Every setting goes the same way: only what this
// window changed since it last read or wrote it, in one transaction with whatever earlier save
// failed. The file's format is the table's (stored_settings.h).
//
// - A failed save stays until a later one succeeds (problem(), saveProblem()); it is tried
//   again with the next change and at the close, which says what could not be saved.
// - When another program changed the file since this store last looked, the keys are read
//   again first: another window's sets, wirings and code settings come into the document, and
//   where both changed a set, the other window's entries are kept and this window's edit goes
//   on top; for every other setting this window's edit wins.
// - A file (or folder) removed meanwhile is made again with the whole current state.
// - A stored value that is damaged (a set that cannot be read, a value far longer than any the
//   program writes, an array name past its limit) is kept aside under "<key>Unreadable" when
//   the setting is next written (classPreferences keeps up to eight such copies).
class DocumentStore : public QObject {
    Q_OBJECT

  public:
    static constexpr int kAutosaveDelayMs = 500;

    // `store` may be null: then nothing is read or written. The document must outlive this.
    DocumentStore(Document& document, classPreferences* store, QObject* parent = nullptr);
    ~DocumentStore() override;

    // Reads every setting of the document; what cannot be read keeps the document's own value,
    // silently, except a stored set, which is left out with one sentence for all of them
    // (Document::setLoadProblem). Nothing is written while reading.
    void open();

    // The automatic save, now: false when the write failed.
    bool saveChangedPatterns();
    // Writes every pattern text, changed or not.
    void writePatterns();
    // At the window's close: everything not yet saved, and the patterns the file lacks. Empty
    // when all of it reached the file, else the sentence that names what could not be saved
    // and why.
    QString saveAtClose();

    // The standing problem: what the last save could not write and why, empty when it wrote
    // everything.
    const QString& saveProblem() const { return saveProblem_; }

  signals:
    // A save failed; the text (the standing problem) is for the status line.
    void problem(const QString& text);
    // A save succeeded after one had failed.
    void problemMended();

  private:
    // One setting of the document: a setting of the table and the display it belongs to (-1
    // for the document's own settings).
    struct Entry {
        const quorvane::settings::Setting* setting;
        int display;
    };
    // The outcome of a save's plan, applied to this store and the document once the
    // transaction is committed.
    struct Outcome {
        std::vector<std::pair<Entry, QString>> written;
        // Values another window stored, as read: taken into the document where it follows
        // other windows.
        std::vector<std::pair<Entry, StoredBytes>> theirs;
    };

    std::vector<Entry> entries() const;
    QString keyOf(const Entry& entry) const;
    // The text the document's current state gives the setting.
    QString textOf(const Entry& entry) const;
    // How a message names the work kept in the setting ("the matrix set").
    std::string workOf(const Entry& entry) const;
    bool damaged(const Entry& entry, const StoredBytes& stored) const;

    // Writes what this window changed (the patterns only when they are due or at the close).
    // False when the write failed; the standing problem then says what is not saved.
    bool save(bool closing);
    PreferenceRows plan(const PreferenceLook& look, const std::map<QString, QString>& mine,
                        bool closing, Outcome& outcome) const;
    // Another window's value in the document (sets, wirings and code settings follow it).
    void takeTheirs(const Entry& entry, const StoredBytes& stored);
    void changed();
    // Clears a standing problem, and says so.
    void mended();

    void readSets(const std::map<QString, StoredBytes>& stored);

    Document& document_;
    StoredSettings settings_;
    QTimer* autosave_ = nullptr;
    bool opening_ = false;
    // While a save puts another window's values into the document.
    bool following_ = false;
    bool patternsDue_ = false;
    // Each setting's text as the document had it when this store last read or wrote the file
    // (for a pattern, the text the file held; a key without a row holds what the document
    // opened with): what differs from it is this window's edit.
    std::map<QString, QString> base_;
    // What the file held when this store last looked, for the keys that had a row.
    std::map<QString, StoredBytes> seen_;
    // Keys whose stored value is damaged: kept aside when next written.
    std::set<QString> damaged_;
    // Keys to write whether or not they changed.
    std::set<QString> forced_;
    QString saveProblem_;
};
