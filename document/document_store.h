#pragma once

#include <QObject>
#include <QString>

#include <map>
#include <utility>
#include <vector>

#include "stored_settings.h"

class Document;
class QTimer;
class classPreferences;

// Keeps a document in the preferences file: open() reads what the file holds into it, and
// from then on every change the document announces is written, the patterns half a second
// after the last change (only those whose texts differ from what this store last read or
// wrote, in one transaction), the rest at once: a set with the text kept aside from its
// unreadable stored one, the frame rate, the code settings that changed, the side page. The
// file's format is the table's (stored_settings.h).
class DocumentStore : public QObject {
    Q_OBJECT

  public:
    static constexpr int kAutosaveDelayMs = 500;

    // `store` may be null: then nothing is read or written. The document must outlive this.
    DocumentStore(Document& document, classPreferences* store, QObject* parent = nullptr);
    ~DocumentStore() override;

    // Reads every setting of the document; what cannot be read keeps the document's own value,
    // silently, except a stored set, which is left out with one sentence for all of them
    // (Document::setLoadProblem) and kept aside when that set is next written. Nothing is
    // written while reading.
    void open();

    // The automatic save, now: false when the write failed.
    bool saveChangedPatterns();
    // Writes every pattern text, changed or not.
    void writePatterns();
    // At the window's close: the patterns this store changed, and those the file lacks.
    void saveAtClose();

  signals:
    // A save the user did not ask for failed; the text is for the status line.
    void problem(const QString& text);

  private:
    using Item = StoredSettings::Item;
    std::vector<std::pair<QString, QString>> patternTexts() const;
    // The code settings as the file holds them, under their keys.
    std::vector<std::pair<Item, QString>> codeSettingTexts() const;
    void readSets(const std::map<QString, QString>& stored);
    void writeWiring(int display);
    void writeDisplay(int display);
    void writeNotation();
    void writeSet(int display);
    void writeFrameRate();
    void writeCodeSettings();
    void writeSidePage();

    Document& document_;
    StoredSettings settings_;
    QTimer* autosave_ = nullptr;
    bool opening_ = false;
    // The pattern texts as this store last read or wrote them (for a key without a row, the
    // text the document opened with).
    std::map<QString, QString> storedTexts_;
    // The code settings' texts as this store last read or wrote them.
    std::map<QString, QString> codeTexts_;
    bool autosaveFailureShown_ = false;
};
