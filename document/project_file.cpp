#include "project_file.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QSaveFile>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "code_sheet.h"
#include "code_text.h"
#include "display_values.h"
#include "matrix_chain.h"
#include "module_description.h"
#include "pattern.h"
#include "wiring.h"

namespace quorvane {
namespace {

constexpr std::string_view kFormatName = "quorvane-project";
constexpr std::array<SegmentSet, 4> kSegmentSets = {SegmentSet::Seven, SegmentSet::Fourteen,
                                                    SegmentSet::Fifteen, SegmentSet::Sixteen};
constexpr std::array<std::pair<Notation, std::string_view>, 3> kNotations = {
    {{Notation::Bin, "bin"}, {Notation::Hex, "hex"}, {Notation::Dec, "dec"}}};

// JSON text written by hand so that the key order is fixed and a value list keeps one line.
void appendString(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\u00";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += c;
        }
    }
    out += '"';
}
void appendKey(std::string& out, int indent, std::string_view key) {
    out.append(static_cast<std::size_t>(indent), ' ');
    appendString(out, key);
    out += ": ";
}

std::string valuesText(const std::vector<std::uint64_t>& values) {
    std::string text;
    for (const std::uint64_t value : values) {
        if (!text.empty()) {
            text += ", ";
        }
        text += std::to_string(value);
    }
    return text;
}
std::string_view notationKey(Notation notation) {
    for (const auto& [known, key] : kNotations) {
        if (known == notation) {
            return key;
        }
    }
    return "bin";
}

constexpr std::array<std::pair<ChainStart, std::string_view>, 2> kChainStarts = {
    {{ChainStart::Left, "left"}, {ChainStart::Right, "right"}}};
constexpr std::array<std::pair<ChainRows, std::string_view>, 2> kChainRows = {
    {{ChainRows::InOrder, "in-order"}, {ChainRows::Serpentine, "serpentine"}}};
constexpr std::array<std::pair<ModuleRotation, int>, 4> kRotations = {
    {{ModuleRotation::R0, 0},
     {ModuleRotation::R90, 90},
     {ModuleRotation::R180, 180},
     {ModuleRotation::R270, 270}}};

template <typename Key, typename Value, std::size_t N>
Value wordOf(const std::array<std::pair<Key, Value>, N>& words, Key key) {
    for (const auto& [known, word] : words) {
        if (known == key) {
            return word;
        }
    }
    return words.front().second;
}

template <typename Key, typename Value, std::size_t N>
std::optional<Key> keyOf(const std::array<std::pair<Key, Value>, N>& words, const Value& word) {
    for (const auto& [key, known] : words) {
        if (known == word) {
            return key;
        }
    }
    return std::nullopt;
}

// A module's kind options, only those that differ from a plain module of its size: a
// project of plain modules reads the same in a program that knows no options.
void appendModuleOptions(std::string& out, const ModuleDescription& module) {
    if (module.hasColon()) {
        appendKey(out, 6, "colon");
        out += "true,\n";
    }
    if (const MatrixChain* chain = module.chain()) {
        appendKey(out, 6, "chain");
        out += "{\n";
        appendKey(out, 8, "start");
        appendString(out, wordOf(kChainStarts, chain->start()));
        out += ",\n";
        appendKey(out, 8, "rows");
        appendString(out, wordOf(kChainRows, chain->rowOrder()));
        out += ",\n";
        appendKey(out, 8, "modules");
        out += "[\n";
        for (int k = 0; k < chain->moduleCount(); ++k) {
            const ChainedModule mounted = chain->module(k);
            out += "          {\"rotation\": ";
            out += std::to_string(wordOf(kRotations, mounted.rotation));
            out += ", \"mirrored\": ";
            out += mounted.mirrored ? "true}" : "false}";
            out += k + 1 < chain->moduleCount() ? ",\n" : "\n";
        }
        out += "        ]\n      },\n";
    }
    if (module.kind() == ModuleKind::CharacterCells) {
        appendKey(out, 6, "cells");
        out += "{\"count\": ";
        out += std::to_string(module.cells());
        out += ", \"cursorRowDark\": ";
        out += module.cursorRowDark() ? "true" : "false";
        out += "},\n";
    }
}

void appendModule(std::string& out, const Document::Display& shown) {
    out += "    {\n";
    appendKey(out, 6, "name");
    appendString(out, shown.id.toStdString());
    out += ",\n";
    const DisplayDescription& desc = shown.desc;
    appendKey(out, 6, "kind");
    if (desc.isGrid()) {
        out += "\"grid\",\n";
        appendKey(out, 6, "columns");
        out += std::to_string(desc.columns()) + ",\n";
        appendKey(out, 6, "rows");
        out += std::to_string(desc.rows()) + ",\n";
    } else {
        out += "\"segments\",\n";
        appendKey(out, 6, "segments");
        appendString(out, segmentSetWord(desc.segmentSet()));
        out += ",\n";
        appendKey(out, 6, "digits");
        out += std::to_string(desc.digits()) + ",\n";
    }
    if (shown.module) {
        appendModuleOptions(out, *shown.module);
    }
    if (!shown.codeName.empty()) {
        appendKey(out, 6, "codeName");
        appendString(out, shown.codeName);
        out += ",\n";
    }
    // Written only for a module left out of the code, so that other projects keep their bytes.
    if (!shown.inCode) {
        appendKey(out, 6, "inCode");
        out += "false,\n";
    }
    appendKey(out, 6, "wiring");
    appendString(out, wiringText(shown.wiring));
    out += ",\n";
    appendKey(out, 6, "pattern");
    appendString(out, valuesText(patternValues(desc, shown.pattern)));
    if (shown.set) {
        out += ",\n";
        appendKey(out, 6, "set");
        if (shown.set->empty()) {
            out += "[]";
        } else {
            out += "[\n";
            bool first = true;
            for (const PatternEntry& entry : shown.set->entries()) {
                if (!first) {
                    out += ",\n";
                }
                first = false;
                out += "        {\"name\": ";
                appendString(out, entry.name);
                out += ", \"values\": ";
                appendString(out, valuesText(entry.pattern.values()));
                if (entry.delayMs) {
                    out += ", \"delay\": ";
                    out += std::to_string(*entry.delayMs);
                }
                out += '}';
            }
            out += "\n      ]";
        }
    }
    out += "\n    }";
}

bool hasModuleOptions(const QJsonObject& module) {
    return module.contains(QLatin1String("colon")) || module.contains(QLatin1String("chain")) ||
           module.contains(QLatin1String("cells"));
}

// Reading: each function says what is wrong in `error`, naming the place in the file.
class ProjectReader {
  public:
    explicit ProjectReader(ProjectLoad& load) : load_(load) {}

    bool read(const QByteArray& text);

  private:
    bool fail(const QString& where, const QString& what) {
        load_.error = where.isEmpty() ? what : where + QStringLiteral(": ") + what;
        return false;
    }
    void warnUnknown(const QString& where, const QJsonObject& object,
                     std::initializer_list<const char*> known) {
        for (const QString& key : object.keys()) {
            bool isKnown = false;
            for (const char* name : known) {
                isKnown = isKnown || key == QLatin1String(name);
            }
            if (!isKnown) {
                QString warning = QStringLiteral("unknown key \u201C%1\u201D ignored").arg(key);
                if (!where.isEmpty()) {
                    warning = where + QStringLiteral(": ") + warning;
                }
                load_.warnings << warning;
            }
        }
    }
    // A string member; nothing (and the error set) when it is missing or not a string.
    std::optional<std::string> string(const QString& where, const QJsonObject& object,
                                      const char* key, bool required = true);
    std::optional<int> integer(const QString& where, const QJsonObject& object, const char* key,
                               int low, int high);
    bool readCode(const QJsonObject& root, Document& document);
    bool readModule(int number, const QJsonValue& value, Document& document);
    std::optional<DisplayDescription> readDescription(const QString& where,
                                                      const QJsonObject& module);
    // The module the file describes, or nothing and a plain display when it has no kind
    // options and its name is not a module name; false (the error set) for bad options.
    bool readModuleOptions(const QString& where, const QJsonObject& module, const std::string& name,
                           const DisplayDescription& desc, std::optional<ModuleDescription>& read);
    std::optional<MatrixChain> readChain(const QString& where, const QJsonValue& value,
                                         const DisplayDescription& desc);
    std::optional<bool> flag(const QString& where, const QJsonObject& object, const char* key);
    std::optional<std::vector<std::uint64_t>> readValues(const QString& where,
                                                         const std::string& text,
                                                         const DisplayDescription& desc);

    ProjectLoad& load_;
    CodeLanguage language_ = CodeLanguage::C;
};

std::optional<std::string> ProjectReader::string(const QString& where, const QJsonObject& object,
                                                 const char* key, bool required) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() && !required) {
        return std::string();
    }
    if (value.isUndefined()) {
        fail(where, QStringLiteral("\u201C%1\u201D is missing").arg(QLatin1String(key)));
        return std::nullopt;
    }
    if (!value.isString()) {
        fail(where, QStringLiteral("\u201C%1\u201D must be a text").arg(QLatin1String(key)));
        return std::nullopt;
    }
    return value.toString().toStdString();
}

std::optional<int> ProjectReader::integer(const QString& where, const QJsonObject& object,
                                          const char* key, int low, int high) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined()) {
        fail(where, QStringLiteral("\u201C%1\u201D is missing").arg(QLatin1String(key)));
        return std::nullopt;
    }
    // The range is checked before any conversion: a double out of range does not fit an
    // integer (converting it is undefined), and NaN fails every comparison.
    const double number = value.toDouble(-1.0);
    if (!value.isDouble() || !(number >= low && number <= high) || number != std::trunc(number)) {
        fail(where, QStringLiteral("\u201C%1\u201D must be a whole number from %2 to %3")
                        .arg(QLatin1String(key))
                        .arg(low)
                        .arg(high));
        return std::nullopt;
    }
    return static_cast<int>(number);
}

bool ProjectReader::read(const QByteArray& text) {
    QJsonParseError parseError{};
    const QJsonDocument json = QJsonDocument::fromJson(text, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        // The offset counts bytes; a line number is what an editor can go to.
        const qsizetype offset = std::clamp<qsizetype>(parseError.offset, 0, text.size());
        const qsizetype line = text.left(offset).count('\n') + 1;
        return fail({}, QStringLiteral("not a valid JSON text (%1 at line %2)")
                            .arg(parseError.errorString())
                            .arg(line));
    }
    if (!json.isObject()) {
        return fail({}, QStringLiteral("not a Quorvane project (the JSON text is not an object)"));
    }
    const QJsonObject root = json.object();
    if (root.value(QLatin1String("format")).toString() != QLatin1String(kFormatName.data())) {
        return fail({},
                    QStringLiteral("not a Quorvane project (no \u201Cformat\u201D: \u201C%1\u201D)")
                        .arg(QLatin1String(kFormatName.data())));
    }
    const QJsonValue version = root.value(QLatin1String("version"));
    if (version.isDouble() && version.toDouble() > kProjectFormatVersion) {
        load_.newerFormat = true;
        return fail({}, QStringLiteral("made by a newer Quorvane (format version %1); this one "
                                       "reads format version %2 and older")
                            .arg(version.toDouble())
                            .arg(kProjectFormatVersion));
    }
    if (!integer({}, root, "version", 1, kProjectFormatVersion)) {
        return false;
    }
    warnUnknown({}, root, {"format", "version", "code", "frameRate", "modules"});

    auto document = std::make_unique<Document>();
    if (!readCode(root, *document)) {
        return false;
    }
    if (root.contains(QLatin1String("frameRate"))) {
        const std::optional<int> rate =
            integer({}, root, "frameRate", Document::kMinFrameRate, Document::kMaxFrameRate);
        if (!rate) {
            return false;
        }
        document->setFrameRate(*rate);
    }
    const QJsonValue modules = root.value(QLatin1String("modules"));
    if (!modules.isArray()) {
        return fail({}, modules.isUndefined()
                            ? QStringLiteral("\u201Cmodules\u201D is missing")
                            : QStringLiteral("\u201Cmodules\u201D must be a list"));
    }
    const QJsonArray list = modules.toArray();
    if (list.size() > kMaxProjectModules) {
        return fail({}, QStringLiteral("%1 modules; a project holds at most %2")
                            .arg(list.size())
                            .arg(kMaxProjectModules));
    }
    for (int k = 0; k < list.size(); ++k) {
        if (!readModule(k + 1, list.at(k), *document)) {
            return false;
        }
    }
    load_.document = std::move(document);
    return true;
}

bool ProjectReader::readCode(const QJsonObject& root, Document& document) {
    const QString where = QStringLiteral("code settings");
    const QJsonValue value = root.value(QLatin1String("code"));
    if (value.isUndefined()) {
        return true;
    }
    if (!value.isObject()) {
        return fail(where, QStringLiteral("\u201Ccode\u201D must be an object"));
    }
    const QJsonObject code = value.toObject();
    warnUnknown(where, code,
                {"language", "progmem", "notation", "export", "dialect", "wrap", "delays"});
    const auto language = string(where, code, "language", false);
    const auto notation = string(where, code, "notation", false);
    const auto exported = string(where, code, "export", false);
    if (!language || !notation || !exported) {
        return false;
    }
    if (!language->empty()) {
        const std::optional<CodeLanguage> known = languageFromKey(*language);
        if (!known) {
            return fail(where, QStringLiteral("unknown language \u201C%1\u201D")
                                   .arg(QString::fromStdString(*language)));
        }
        language_ = *known;
        document.setCodeLanguage(*known);
    }
    if (!notation->empty()) {
        bool found = false;
        for (const auto& [known, key] : kNotations) {
            if (key == *notation) {
                document.setNotation(known);
                found = true;
            }
        }
        if (!found) {
            return fail(where, QStringLiteral("unknown notation \u201C%1\u201D")
                                   .arg(QString::fromStdString(*notation)));
        }
    }
    if (!exported->empty()) {
        const std::optional<CodeExport> known = codeExportFromKey(*exported);
        if (!known) {
            return fail(where, QStringLiteral("unknown export choice \u201C%1\u201D")
                                   .arg(QString::fromStdString(*exported)));
        }
        document.setCodeExport(*known);
    }
    if (const QJsonValue progmem = code.value(QLatin1String("progmem")); !progmem.isUndefined()) {
        if (!progmem.isBool()) {
            return fail(where, QStringLiteral("\u201Cprogmem\u201D must be true or false"));
        }
        document.setProgmem(progmem.toBool());
    }
    const auto dialect = string(where, code, "dialect", false);
    if (!dialect) {
        return false;
    }
    if (!dialect->empty()) {
        const std::optional<CDialect> known = cDialectFromKey(*dialect);
        if (!known) {
            return fail(where, QStringLiteral("unknown C dialect \u201C%1\u201D")
                                   .arg(QString::fromStdString(*dialect)));
        }
        document.setCDialect(*known);
    }
    if (const QJsonValue wrap = code.value(QLatin1String("wrap")); !wrap.isUndefined()) {
        if (!wrap.isBool()) {
            return fail(where, QStringLiteral("\u201Cwrap\u201D must be true or false"));
        }
        document.setCodeWrapped(wrap.toBool());
    }
    if (const QJsonValue delays = code.value(QLatin1String("delays")); !delays.isUndefined()) {
        if (!delays.isBool()) {
            return fail(where, QStringLiteral("\u201Cdelays\u201D must be true or false"));
        }
        document.setFrameDelaysExported(delays.toBool());
    }
    return true;
}

std::optional<DisplayDescription> ProjectReader::readDescription(const QString& where,
                                                                 const QJsonObject& module) {
    const std::optional<std::string> kind = string(where, module, "kind");
    if (!kind) {
        return std::nullopt;
    }
    if (*kind == "grid") {
        const auto columns = integer(where, module, "columns", 1, DisplayDescription::kMaxGridSide);
        const auto rows = columns
                              ? integer(where, module, "rows", 1, DisplayDescription::kMaxGridSide)
                              : std::nullopt;
        return rows ? DisplayDescription::grid(*columns, *rows) : std::nullopt;
    }
    if (*kind != "segments") {
        fail(where, QStringLiteral("unknown kind \u201C%1\u201D (\u201Csegments\u201D or "
                                   "\u201Cgrid\u201D)")
                        .arg(QString::fromStdString(*kind)));
        return std::nullopt;
    }
    const std::optional<std::string> word = string(where, module, "segments");
    if (!word) {
        return std::nullopt;
    }
    std::optional<SegmentSet> set;
    for (const SegmentSet known : kSegmentSets) {
        if (segmentSetWord(known) == *word) {
            set = known;
        }
    }
    if (!set) {
        fail(where, QStringLiteral("unknown segment set \u201C%1\u201D (seven, fourteen, "
                                   "fifteen or sixteen)")
                        .arg(QString::fromStdString(*word)));
        return std::nullopt;
    }
    const auto digits = integer(where, module, "digits", 1, DisplayDescription::kMaxDigits);
    return digits ? DisplayDescription::segments(*set, *digits) : std::nullopt;
}

std::optional<std::vector<std::uint64_t>> ProjectReader::readValues(
    const QString& where, const std::string& text, const DisplayDescription& desc) {
    std::vector<std::uint64_t> values;
    const int bits = desc.valueBits();
    const std::uint64_t largest = bits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
    const std::string_view all = text;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = all.find(',', start);
        std::string_view item = all.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        while (!item.empty() && item.front() == ' ') {
            item.remove_prefix(1);
        }
        while (!item.empty() && item.back() == ' ') {
            item.remove_suffix(1);
        }
        std::uint64_t value = 0;
        const auto [end, problem] = std::from_chars(item.data(), item.data() + item.size(), value);
        if (item.empty() || problem != std::errc() || end != item.data() + item.size()) {
            const std::size_t shown = std::min<std::size_t>(item.size(), 40);
            fail(where, QStringLiteral("\u201C%1\u201D is not a list of decimal numbers "
                                       "separated by commas")
                            .arg(QString::fromUtf8(item.data(), static_cast<qsizetype>(shown))));
            return std::nullopt;
        }
        if (value > largest) {
            fail(where, QStringLiteral("%1 does not fit in %2 bits").arg(value).arg(bits));
            return std::nullopt;
        }
        values.push_back(value);
        const int count = static_cast<int>(values.size());
        if (count > desc.valueCount()) {
            fail(
                where,
                QStringLiteral("more than %1 values; this module needs %1").arg(desc.valueCount()));
            return std::nullopt;
        }
        if (comma == std::string_view::npos) {
            break;
        }
        start = comma + 1;
    }
    if (static_cast<int>(values.size()) != desc.valueCount()) {
        fail(where, QStringLiteral("%1 of %2 values; this module needs %2")
                        .arg(values.size())
                        .arg(desc.valueCount()));
        return std::nullopt;
    }
    return values;
}

bool ProjectReader::readModule(int number, const QJsonValue& value, Document& document) {
    QString where = QStringLiteral("module %1").arg(number);
    if (!value.isObject()) {
        return fail(where, QStringLiteral("must be an object"));
    }
    const QJsonObject module = value.toObject();
    const std::optional<std::string> name = string(where, module, "name");
    if (!name) {
        return false;
    }
    const QString id = QString::fromStdString(*name);
    where += QStringLiteral(" (\u201C%1\u201D)").arg(id.left(64));
    if (id.isEmpty() || id.size() > 64 || std::any_of(id.begin(), id.end(), [](QChar c) {
            return c.category() == QChar::Other_Control;
        })) {
        return fail(where, QStringLiteral("a module's name must be 1 to 64 characters with no "
                                          "control character"));
    }
    warnUnknown(where, module,
                {"name", "kind", "segments", "digits", "columns", "rows", "colon", "chain", "cells",
                 "codeName", "inCode", "wiring", "pattern", "set"});
    const std::optional<DisplayDescription> desc = readDescription(where, module);
    if (!desc) {
        return load_.error.isEmpty() ? fail(where, QStringLiteral("not a display Quorvane knows"))
                                     : false;
    }
    std::optional<ModuleDescription> asModule;
    if (!readModuleOptions(where, module, *name, *desc, asModule)) {
        return false;
    }
    Document::Added added;
    if (asModule) {
        added = document.restoreModule(*asModule);
    }
    // A display of a name no module takes, with no kind options, reads as it always has.
    if (!added.index && !hasModuleOptions(module)) {
        added = document.addDisplay(id, *desc);
        asModule.reset();
    }
    if (!added.index) {
        return fail(where, added.error);
    }
    const int index = *added.index;

    const auto codeName = string(where, module, "codeName", false);
    if (!codeName) {
        return false;
    }
    if (!codeName->empty()) {
        if (const std::string problem = nameProblem(language_, *codeName); !problem.empty()) {
            return fail(where, QStringLiteral("code name \u201C%1\u201D: %2")
                                   .arg(QString::fromStdString(*codeName),
                                        QString::fromStdString(problem)));
        }
        document.setCodeName(index, *codeName);
    }
    if (const QJsonValue inCode = module.value(QLatin1String("inCode")); !inCode.isUndefined()) {
        if (!inCode.isBool()) {
            return fail(where, QStringLiteral("\u201CinCode\u201D must be true or false"));
        }
        document.setCodeIncluded(index, inCode.toBool());
    }

    const auto wiring = string(where, module, "wiring", false);
    if (!wiring) {
        return false;
    }
    if (!wiring->empty()) {
        const std::optional<DisplayWiring> read = wiringFromText(*desc, *wiring);
        if (!read || !wiringFits(*desc, *read) || !document.setWiring(index, *read)) {
            return fail(where, QStringLiteral("\u201C%1\u201D is not a wiring of this module")
                                   .arg(QString::fromStdString(*wiring)));
        }
    }

    const auto pattern = string(where, module, "pattern");
    if (!pattern) {
        return false;
    }
    const auto values = readValues(where + QStringLiteral(", pattern"), *pattern, *desc);
    if (!values || !document.restorePattern(index, valuesText(*values)).pattern) {
        return load_.error.isEmpty() ? fail(where, QStringLiteral("the pattern cannot be read"))
                                     : false;
    }

    const QJsonValue setValue = module.value(QLatin1String("set"));
    if (setValue.isUndefined()) {
        return true;
    }
    if (!setValue.isArray()) {
        return fail(where, QStringLiteral("\u201Cset\u201D must be a list"));
    }
    const QJsonArray entries = setValue.toArray();
    if (static_cast<std::size_t>(entries.size()) > kMaxSetEntries) {
        return fail(where, QStringLiteral("the set has %1 entries; a set holds at most %2")
                               .arg(entries.size())
                               .arg(kMaxSetEntries));
    }
    PatternSet set(*desc);
    for (int k = 0; k < entries.size(); ++k) {
        const QString at = where + QStringLiteral(", set entry %1").arg(k + 1);
        if (!entries.at(k).isObject()) {
            return fail(at, QStringLiteral("must be an object"));
        }
        const QJsonObject entry = entries.at(k).toObject();
        warnUnknown(at, entry, {"name", "values", "delay"});
        const auto entryName = string(at, entry, "name");
        const auto entryText = entryName ? string(at, entry, "values") : std::nullopt;
        if (!entryText) {
            return false;
        }
        const auto entryValues = readValues(at, *entryText, *desc);
        if (!entryValues) {
            return false;
        }
        const NameResult cleaned = cleanEntryName(*entryName);
        if (!cleaned.name) {
            return fail(at, QString::fromStdString(cleaned.message));
        }
        const std::optional<Pattern> entryPattern = Pattern::fromValues(*desc, *entryValues);
        if (!entryPattern) {
            return fail(at, QStringLiteral("the values do not fit this module"));
        }
        const SetEditResult addedEntry = set.add(*entryPattern, *cleaned.name);
        if (!addedEntry) {
            return fail(at, QString::fromStdString(addedEntry.message));
        }
        if (entry.contains(QLatin1String("delay"))) {
            const std::optional<int> delay =
                integer(at, entry, "delay", kMinFrameDelayMs, kMaxFrameDelayMs);
            if (!delay) {
                return false;
            }
            set.setDelay(addedEntry.index, *delay);
        }
    }
    if (!document.addSet(index, set)) {
        return fail(where, QStringLiteral("the set cannot be kept"));
    }
    return true;
}

std::optional<bool> ProjectReader::flag(const QString& where, const QJsonObject& object,
                                        const char* key) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined()) {
        return false;
    }
    if (!value.isBool()) {
        fail(where, QStringLiteral("\u201C%1\u201D must be true or false").arg(QLatin1String(key)));
        return std::nullopt;
    }
    return value.toBool();
}

std::optional<MatrixChain> ProjectReader::readChain(const QString& where, const QJsonValue& value,
                                                    const DisplayDescription& desc) {
    if (!value.isObject()) {
        fail(where, QStringLiteral("\u201Cchain\u201D must be an object"));
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    warnUnknown(where, object, {"start", "rows", "modules"});
    const auto start = string(where, object, "start", false);
    const auto rows = start ? string(where, object, "rows", false) : std::nullopt;
    if (!rows) {
        return std::nullopt;
    }
    const std::optional<ChainStart> chainStart =
        start->empty() ? ChainStart::Left : keyOf(kChainStarts, std::string_view(*start));
    const std::optional<ChainRows> chainRows =
        rows->empty() ? ChainRows::InOrder : keyOf(kChainRows, std::string_view(*rows));
    if (!chainStart || !chainRows) {
        fail(where, !chainStart
                        ? QStringLiteral("unknown chain start \u201C%1\u201D (left or right)")
                              .arg(QString::fromStdString(*start))
                        : QStringLiteral("unknown chain row order \u201C%1\u201D "
                                         "(in-order or serpentine)")
                              .arg(QString::fromStdString(*rows)));
        return std::nullopt;
    }
    ChainResult made = MatrixChain::make(desc.columns(), desc.rows(), *chainStart, *chainRows);
    if (!made) {
        fail(where, QString::fromStdString(made.error));
        return std::nullopt;
    }
    const QJsonValue modules = object.value(QLatin1String("modules"));
    if (modules.isUndefined()) {
        return made.chain;
    }
    if (!modules.isArray() || modules.toArray().size() != made.chain->moduleCount()) {
        fail(where, QStringLiteral("the chain\u2019s \u201Cmodules\u201D must list its %1 modules")
                        .arg(made.chain->moduleCount()));
        return std::nullopt;
    }
    const QJsonArray list = modules.toArray();
    for (int k = 0; k < list.size(); ++k) {
        const QString at = where + QStringLiteral(", chained module %1").arg(k + 1);
        if (!list.at(k).isObject()) {
            fail(at, QStringLiteral("must be an object"));
            return std::nullopt;
        }
        const QJsonObject mounting = list.at(k).toObject();
        warnUnknown(at, mounting, {"rotation", "mirrored"});
        ChainedModule placed;
        if (mounting.contains(QLatin1String("rotation"))) {
            const std::optional<int> degrees = integer(at, mounting, "rotation", 0, 270);
            const auto found =
                std::find_if(kRotations.begin(), kRotations.end(),
                             [&](const auto& each) { return each.second == degrees; });
            if (!degrees || found == kRotations.end()) {
                fail(at, QStringLiteral("\u201Crotation\u201D must be 0, 90, 180 or 270"));
                return std::nullopt;
            }
            placed.rotation = found->first;
        }
        const std::optional<bool> mirrored = flag(at, mounting, "mirrored");
        if (!mirrored) {
            return std::nullopt;
        }
        placed.mirrored = *mirrored;
        made.chain->setModule(k, placed);
    }
    return made.chain;
}

bool ProjectReader::readModuleOptions(const QString& where, const QJsonObject& module,
                                      const std::string& name, const DisplayDescription& desc,
                                      std::optional<ModuleDescription>& read) {
    const std::optional<bool> colon = flag(where, module, "colon");
    if (!colon) {
        return false;
    }
    const QJsonValue chain = module.value(QLatin1String("chain"));
    const QJsonValue cells = module.value(QLatin1String("cells"));
    if ((*colon && desc.isGrid()) ||
        (!desc.isGrid() && !(chain.isUndefined() && cells.isUndefined()))) {
        return fail(where, desc.isGrid()
                               ? QStringLiteral("a grid has no \u201Ccolon\u201D")
                               : QStringLiteral("segment digits have no \u201Cchain\u201D or "
                                                "\u201Ccells\u201D"));
    }
    if (!chain.isUndefined() && !cells.isUndefined()) {
        return fail(where, QStringLiteral("a module is a chain or character cells, not both"));
    }
    ModuleResult made;
    if (!desc.isGrid()) {
        made = ModuleDescription::segmentDigits(name, desc.segmentSet(), desc.digits(), *colon);
    } else if (!chain.isUndefined()) {
        const std::optional<MatrixChain> chained = readChain(where, chain, desc);
        if (!chained) {
            return false;
        }
        made = ModuleDescription::chainedMatrix(name, *chained);
    } else if (!cells.isUndefined()) {
        if (!cells.isObject()) {
            return fail(where, QStringLiteral("\u201Ccells\u201D must be an object"));
        }
        const QJsonObject object = cells.toObject();
        warnUnknown(where, object, {"count", "cursorRowDark"});
        const std::optional<int> count = integer(where, object, "count", 1, kMaxCells);
        const std::optional<bool> dark =
            count ? flag(where, object, "cursorRowDark") : std::nullopt;
        if (!dark) {
            return false;
        }
        if (desc.columns() != *count * kCellColumns || desc.rows() != kCellRows) {
            return fail(where, QStringLiteral("%1 character cells are a grid of %2 columns and %3 "
                                              "rows")
                                   .arg(*count)
                                   .arg(*count * kCellColumns)
                                   .arg(kCellRows));
        }
        made = ModuleDescription::characterCells(name, *count, *dark);
    } else {
        made = ModuleDescription::dotMatrix(name, desc.columns(), desc.rows());
    }
    if (made) {
        read = std::move(made.module);
    } else if (hasModuleOptions(module)) {
        return fail(where, QString::fromStdString(made.error));
    }
    return true;
}

QString withPath(const QString& path, const QString& what) {
    return path + QStringLiteral(": ") + what;
}

}  // namespace

QByteArray projectText(const Document& document) {
    std::string out = "{\n";
    appendKey(out, 2, "format");
    appendString(out, kFormatName);
    out += ",\n";
    appendKey(out, 2, "version");
    out += std::to_string(kProjectFormatVersion) + ",\n";
    const CodeSheet sheet = document.codeSheet();
    out += "  \"code\": {\n";
    appendKey(out, 4, "language");
    appendString(out, languageKey(sheet.style.language));
    out += ",\n";
    appendKey(out, 4, "progmem");
    out += sheet.style.progmem ? "true" : "false";
    out += ",\n";
    // The notation the code is written in: the code's own choice, else the window's.
    appendKey(out, 4, "notation");
    appendString(out, notationKey(document.codeNotation().value_or(document.notation())));
    out += ",\n";
    appendKey(out, 4, "export");
    appendString(out, codeExportKey(document.codeExport()));
    // The choices below are written only where they differ from the default, so that
    // projects without them keep their bytes.
    if (sheet.style.cDialect != CodeStyle{}.cDialect) {
        out += ",\n";
        appendKey(out, 4, "dialect");
        appendString(out, cDialectKey(sheet.style.cDialect));
    }
    if (sheet.style.lineWidth > 0) {
        out += ",\n";
        appendKey(out, 4, "wrap");
        out += "true";
    }
    if (document.frameDelaysExported()) {
        out += ",\n";
        appendKey(out, 4, "delays");
        out += "true";
    }
    out += "\n  },\n";
    appendKey(out, 2, "frameRate");
    out += std::to_string(document.frameRate()) + ",\n";
    appendKey(out, 2, "modules");
    if (document.displayCount() == 0) {
        out += "[]";
    } else {
        out += "[\n";
        for (int k = 0; k < document.displayCount(); ++k) {
            if (k > 0) {
                out += ",\n";
            }
            appendModule(out, *document.display(k));
        }
        out += "\n  ]";
    }
    out += "\n}\n";
    return QByteArray::fromStdString(out);
}

ProjectLoad readProjectText(const QByteArray& text) {
    ProjectLoad load;
    if (text.size() > kMaxProjectFileBytes) {
        load.error = QStringLiteral("larger than %1 MB; a project is never that large")
                         .arg(kMaxProjectFileBytes / (1024 * 1024));
        return load;
    }
    ProjectReader(load).read(text);
    return load;
}

ProjectLoad readProjectFile(const QString& path) {
    ProjectLoad load;
    const QFileInfo info(path);
    if (!info.exists()) {
        load.error = withPath(path, QStringLiteral("no such file"));
        return load;
    }
    // A pipe or a device could block or never end.
    if (!info.isFile()) {
        load.error = withPath(path, QStringLiteral("not a regular file"));
        return load;
    }
    if (info.size() > kMaxProjectFileBytes) {
        load.error = withPath(path, QStringLiteral("%1 bytes; a project is at most %2 MB")
                                        .arg(info.size())
                                        .arg(kMaxProjectFileBytes / (1024 * 1024)));
        return load;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        load.error = withPath(path, file.errorString());
        return load;
    }
    // The file may grow between the size check and the read.
    const QByteArray text = file.read(kMaxProjectFileBytes + 1);
    load = readProjectText(text);
    if (!load.error.isEmpty()) {
        load.error = withPath(path, load.error);
    }
    for (QString& warning : load.warnings) {
        warning = withPath(path, warning);
    }
    return load;
}

QString writeFileAtomically(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return withPath(path, file.errorString());
    }
    if (file.write(bytes) != bytes.size()) {
        const QString problem = file.errorString();
        file.cancelWriting();
        return withPath(path, problem);
    }
    if (!file.commit()) {
        return withPath(path, file.errorString());
    }
    return {};
}

QString writeProjectFile(const QString& path, const Document& document) {
    if (QFileInfo::exists(path)) {
        const ProjectLoad existing = readProjectFile(path);
        if (existing.newerFormat) {
            return existing.error + QStringLiteral("; it is left as it is");
        }
    }
    return writeFileAtomically(path, projectText(document));
}

}  // namespace quorvane
