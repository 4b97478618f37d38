#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

class classPreferences;
struct PreferenceLook;
struct PreferenceRows;
struct StoredBytes;
struct ValueRequest;

// Every setting kept in the preferences file, declared once: its key, how its value is
// written and what a missing row reads as. The texts are those the file has always held.
namespace quorvane::settings {

enum class Type {
    Text,     // the text as it is
    Single,   // a number written as stored_value_text's singleText writes a float
    Integer,  // a whole number in decimal
    Flag,     // "1" or "0"
};

// Far more than any value the program writes; a longer stored value is damaged: it is read
// no further, and kept aside (see keptAsideKeyOf) when the setting is next written.
inline constexpr std::size_t kReadLimit = 64 * 1024;
// A set of 256 entries of a 64 x 64 grid with the longest names stays below this.
inline constexpr std::size_t kSetReadLimit = 1024 * 1024;

struct Setting {
    // Per display, "%1" stands for the display's id ("d1") and "%2" for the id with a capital
    // first letter ("D1").
    std::string_view key;
    Type type;
    std::string_view fallback;  // what the setting is when the file has no row for it
    bool perDisplay = false;
    std::size_t readLimit = kReadLimit;  // bytes of a stored value that are read
};

inline constexpr Setting kNotation{"bmFormat", Type::Single, "-1"};
inline constexpr Setting kSidePage{"sidePage", Type::Text, ""};
inline constexpr Setting kCodeLanguage{"codeLanguage", Type::Text, "c"};
inline constexpr Setting kCodeProgmem{"codeProgmem", Type::Flag, "0"};
inline constexpr Setting kCodeExport{"codeExport", Type::Text, "patterns"};
inline constexpr Setting kFrameRate{"setFrameRate", Type::Integer, "5"};
// The pattern in the built-in order, in decimal.
inline constexpr Setting kPattern{"%1Bitmask", Type::Text, "0", true};
// Empty: the built-in wiring.
inline constexpr Setting kWiring{"%1Wiring", Type::Text, "", true};
// Enough to see that a stored name is longer than the longest one (kMaxCodeNameLength).
inline constexpr Setting kCodeName{"codeName%2", Type::Text, "", true, 1024};
inline constexpr Setting kSet{"%1Set", Type::Text, "", true, kSetReadLimit};
// The first copy of a stored set that could not be read, kept when the set is next written
// (keptAsideKeyOf(kSet, id)).
inline constexpr Setting kSetKeptAside{"%1SetUnreadable", Type::Text, "", true};

// The code panel's choices of what its code holds and how it is written.
// Empty: the window's notation; else "bin", "hex" or "dec".
inline constexpr Setting kCodeNotation{"codeNotation", Type::Text, ""};
inline constexpr Setting kCodeDialect{"codeCDialect", Type::Text, "iso"};
inline constexpr Setting kCodeWrap{"codeWrap", Type::Flag, "1"};
inline constexpr Setting kCodeIncluded{"%1InCode", Type::Flag, "1", true};

inline constexpr std::array<const Setting*, 4> kCodeChoices = {&kCodeNotation, &kCodeDialect,
                                                               &kCodeWrap, &kCodeIncluded};

// The settings the file held before the code panel's choices above.
inline constexpr std::array<const Setting*, 11> kAll = {
    &kNotation, &kSidePage, &kCodeLanguage, &kCodeProgmem, &kCodeExport,  &kFrameRate,
    &kPattern,  &kWiring,   &kCodeName,     &kSet,         &kSetKeptAside};

// The key of `setting` (for a setting per display, of the display `displayId`).
QString keyOf(const Setting& setting, const QString& displayId = {});
// Where a damaged stored value of the setting is kept when the setting is next written:
// "<key>Unreadable", then "<key>Unreadable2" ... (classPreferences' kept-aside copies).
QString keptAsideKeyOf(const Setting& setting, const QString& displayId = {});

// The text that stands for `value` in the file.
QString textOf(const Setting& setting, float value);
QString textOf(const Setting& setting, int value);
QString textOf(const Setting& setting, bool value);
// The value a text stands for; nothing when it stands for none (an Integer or Flag text that
// is not one).
float singleOf(const QString& text);
std::optional<int> integerOf(const QString& text);
std::optional<bool> flagOf(const QString& text);

}  // namespace quorvane::settings

// Reads and writes settings of the table in a preferences store; without a store every read
// gives the fallbacks and every write fails quietly.
class StoredSettings {
  public:
    using Item = std::pair<const quorvane::settings::Setting*, QString>;  // setting, display id

    explicit StoredSettings(classPreferences* store) : store_(store) {}

    bool available() const { return store_ != nullptr; }

    // One read of all these settings: the texts of those with a row, under their keys.
    std::map<QString, QString> read(const std::vector<Item>& items) const;
    // The text of one setting in what read() gave, or its fallback.
    static QString textIn(const std::map<QString, QString>& read,
                          const quorvane::settings::Setting& setting,
                          const QString& displayId = {});
    // The current text of one setting in the file, or its fallback.
    QString text(const quorvane::settings::Setting& setting, const QString& displayId = {}) const;
    // One bounded read of these settings (each to its readLimit), under their keys; a look at
    // the file for update().
    std::map<QString, StoredBytes> readValues(const std::vector<Item>& items,
                                              QString* error = nullptr) const;
    static std::vector<ValueRequest> requests(const std::vector<Item>& items);
    // classPreferences::update(); false without a store.
    bool update(const std::function<PreferenceRows(const PreferenceLook&)>& plan,
                QString* error) const;

    // Writes the texts in one transaction: all or none. With `error` failures are not shown
    // to the user but described there (saves the user did not ask for).
    bool write(const std::vector<std::pair<Item, QString>>& texts, QString* error = nullptr) const;
    bool write(const quorvane::settings::Setting& setting, const QString& displayId,
               const QString& text, QString* error = nullptr) const;

  private:
    classPreferences* store_;
};
