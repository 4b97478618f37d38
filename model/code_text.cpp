#include "code_text.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

#include "pattern.h"
#include "utf8.h"

namespace quorvane {

namespace {

constexpr bool isCFamily(CodeLanguage language) {
    return language == CodeLanguage::C || language == CodeLanguage::ArduinoC;
}

constexpr bool isPython(CodeLanguage language) {
    return language == CodeLanguage::Python || language == CodeLanguage::MicroPython;
}

constexpr std::string_view kCKeywords[] = {
    // C (through C23)
    "auto", "break", "case", "char", "const", "continue", "default", "do", "double", "else", "enum",
    "extern", "float", "for", "goto", "if", "inline", "int", "long", "register", "restrict",
    "return", "short", "signed", "sizeof", "static", "struct", "switch", "typedef", "union",
    "unsigned", "void", "volatile", "while", "alignas", "alignof", "bool", "constexpr", "false",
    "nullptr", "static_assert", "thread_local", "true", "typeof", "typeof_unqual",
    // C++ (through C++23)
    "and", "and_eq", "asm", "bitand", "bitor", "catch", "char8_t", "char16_t", "char32_t", "class",
    "compl", "concept", "consteval", "constinit", "const_cast", "co_await", "co_return", "co_yield",
    "decltype", "delete", "dynamic_cast", "explicit", "export", "friend", "mutable", "namespace",
    "new", "noexcept", "not", "not_eq", "operator", "or", "or_eq", "private", "protected", "public",
    "reinterpret_cast", "requires", "static_cast", "template", "this", "throw", "try", "typeid",
    "typename", "using", "virtual", "wchar_t", "xor", "xor_eq"};
// Words of the generated code itself.
constexpr std::string_view kCCodeWords[] = {"uint8_t", "uint16_t", "uint32_t", "uint64_t",
                                            "PROGMEM"};

constexpr std::string_view kPythonKeywords[] = {
    "False", "None",     "True",  "and",    "as",   "assert", "async",  "await",    "break",
    "class", "continue", "def",   "del",    "elif", "else",   "except", "finally",  "for",
    "from",  "global",   "if",    "import", "in",   "is",     "lambda", "nonlocal", "not",
    "or",    "pass",     "raise", "return", "try",  "while",  "with",   "yield"};

bool contains(std::span<const std::string_view> words, std::string_view word) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

constexpr bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isIdentifier(std::string_view name) {
    if (name.empty() || !(isAsciiLetter(name[0]) || name[0] == '_')) {
        return false;
    }
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return isAsciiLetter(c) || isAsciiDigit(c) || c == '_'; });
}

// Arduino's binary.h defines B0 ... B11111111 as macros.
bool isArduinoBLiteral(std::string_view name) {
    return name.size() >= 2 && name.size() <= 9 && name[0] == 'B' &&
           std::all_of(name.begin() + 1, name.end(), [](char c) { return c == '0' || c == '1'; });
}

// The name as a message quotes it: at most 24 characters (of a valid identifier, or bytes of
// anything else), controls as '?'.
std::string quoted(std::string_view name) {
    constexpr std::size_t kMax = 24;
    std::string out(name.substr(0, kMax));
    for (char& c : out) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || u >= 0x80) {
            c = '?';
        }
    }
    if (name.size() > kMax) {
        out += "...";
    }
    return "'" + out + "'";
}

constexpr std::uint64_t lowBits(int bits) {
    return bits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
}

std::string literal(CodeLanguage language, Notation notation, std::uint64_t value, int bits) {
    if (notation == Notation::Bin && language == CodeLanguage::ArduinoC) {
        if (bits > 8) {
            return valueText(value, bits, Notation::Hex);
        }
        // Arduino's B in place of 0b, appended: GCC 12 misreads replacing the front of the
        // string as an overlapping copy (-Wrestrict) in optimised builds.
        const std::string binary = valueText(value, bits, Notation::Bin);
        std::string out(1, 'B');
        out.append(binary, 2);
        return out;
    }
    std::string out = valueText(value, bits, notation);
    // C gives an unsuffixed decimal a signed type: one above INT64_MAX needs the u.
    if (isCFamily(language) && notation == Notation::Dec &&
        value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        out += 'u';
    }
    return out;
}

std::string literalList(const CodeStyle& style, std::span<const std::uint64_t> values, int bits) {
    std::string out;
    for (std::size_t k = 0; k < values.size(); ++k) {
        if (k > 0) {
            out += ", ";
        }
        out += literal(style.language, style.notation, values[k], bits);
    }
    return out;
}

std::string_view cType(int bits) {
    return bits > 32 ? "uint64_t" : bits > 16 ? "uint32_t" : bits > 8 ? "uint16_t" : "uint8_t";
}

std::string_view rustType(int bits) {
    return bits > 32 ? "u64" : bits > 16 ? "u32" : bits > 8 ? "u16" : "u8";
}

// .4byte rather than .word: .word is 2 bytes on x86 and AVR, 4 on ARM.
std::string_view asmDirective(int bits) {
    return bits > 32 ? ".quad" : bits > 16 ? ".4byte" : bits > 8 ? ".hword" : ".byte";
}

// MicroPython's array type code for values wider than a byte.
char arrayTypeCode(int bits) {
    return bits > 32 ? 'Q' : bits > 16 ? 'I' : 'H';
}

// ArduinoC writes numbers wider than 8 bits of the binary notation in hexadecimal.
std::string arduinoNote(const CodeStyle& style, int bits) {
    if (style.language == CodeLanguage::ArduinoC && style.notation == Notation::Bin && bits > 8) {
        return "// Hexadecimal: Arduino B literals hold only 8 bits.\n";
    }
    return {};
}

std::string progmem(const CodeStyle& style) {
    return isCFamily(style.language) && style.progmem ? " PROGMEM" : "";
}

std::string usableName(CodeLanguage language, std::string_view name, std::string_view fallback) {
    return codeName(language, isValidCodeName(language, name) ? name : fallback);
}

// The name of the display in code: "seven_segment", "fifteen_segment", "matrix" for the
// window's three; "seven_segment_4_digit", "matrix_32x8" for others.
std::string baseName(const DisplayDescription& desc) {
    if (desc.isGrid()) {
        if (desc == DisplayDescription::matrix8x8()) {
            return "matrix";
        }
        return "matrix_" + std::to_string(desc.columns()) + "x" + std::to_string(desc.rows());
    }
    std::string name(segmentSetWord(desc.segmentSet()));
    name += "_segment";
    if (desc.digits() > 1) {
        name += '_';
        name += std::to_string(desc.digits());
        name += "_digit";
    }
    return name;
}

// The name that replaces one the language refuses.
std::string genericName(const DisplayDescription& desc, bool set) {
    std::string name = baseName(desc);
    if (set) {
        name += !desc.isGrid() && desc.digits() == 1 ? "_font" : "_frames";
    }
    return name;
}

enum class CommentKind { CLine, Line, Block };

// `name` as the text of a comment that it cannot end or escape from.
std::string commentText(std::string_view name, CommentKind kind) {
    std::string out;
    out.reserve(name.size());
    for (std::size_t pos = 0; pos < name.size();) {
        const std::size_t start = pos;
        const std::optional<char32_t> read = decodeUtf8(name, pos);
        const char32_t cp = read.value_or(0);
        const bool control =
            read && (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029);
        // Bidirectional embeddings, overrides and isolates can make code read differently
        // from how it runs; Rust even refuses them in comments.
        const bool bidi = (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
        if (control) {
            out += ' ';
        } else if (!read || bidi) {
            out += '?';
        } else {
            out.append(name.substr(start, pos - start));
        }
    }
    if (kind == CommentKind::Block) {
        for (std::size_t at = out.find("*/"); at != std::string::npos; at = out.find("*/", at)) {
            out.insert(at + 1, 1, ' ');
        }
    }
    // A backslash (or its trigraph ??/) at the end of a C line comment would continue the
    // comment onto the next line.
    for (bool trimmed = true; trimmed;) {
        trimmed = false;
        while (!out.empty() && out.back() == ' ') {
            out.pop_back();
            trimmed = true;
        }
        if (kind == CommentKind::CLine) {
            if (!out.empty() && out.back() == '\\') {
                out.pop_back();
                trimmed = true;
            } else if (out.size() >= 3 && out.ends_with("?\?/")) {
                out.pop_back();
                trimmed = true;
            }
        }
    }
    const std::size_t start = out.find_first_not_of(' ');
    return start == std::string::npos ? std::string{} : out.substr(start);
}

// The trailing comment of a set entry: two spaces, then the language's comment.
std::string entryComment(CodeLanguage language, std::string_view name) {
    if (language == CodeLanguage::Assembler) {
        const std::string text = commentText(name, CommentKind::Block);
        return text.empty() ? std::string{} : "  /* " + text + " */";
    }
    const std::string text =
        commentText(name, isCFamily(language) ? CommentKind::CLine : CommentKind::Line);
    if (text.empty()) {
        return {};
    }
    return (isPython(language) ? "  # " : "  // ") + text;
}

// The parts around the lines of a set that every language writes the same way.
struct SetFrame {
    std::string head;   // up to and including the line break after the opening bracket
    std::string tail;   // the closing line(s)
    std::string empty;  // the whole text for an empty set
};

// One line of a set; `body` is the entry's literal or bracketed list.
std::string setLine(CodeLanguage language, std::string_view body, int bits, std::string_view name) {
    std::string line = "    ";
    if (language == CodeLanguage::Assembler) {
        line += asmDirective(bits);
        line += ' ';
        line += body;
    } else {
        line += body;
        line += ',';
    }
    line += entryComment(language, name);
    line += '\n';
    return line;
}

}  // namespace

std::string_view languageName(CodeLanguage language) {
    switch (language) {
        case CodeLanguage::C:
            return "C/C++";
        case CodeLanguage::ArduinoC:
            return "Arduino C";
        case CodeLanguage::Python:
            return "Python";
        case CodeLanguage::MicroPython:
            return "MicroPython";
        case CodeLanguage::Rust:
            return "Rust";
        case CodeLanguage::Assembler:
            return "Assembler (GNU as)";
    }
    return {};
}

std::string_view languageKey(CodeLanguage language) {
    switch (language) {
        case CodeLanguage::C:
            return "c";
        case CodeLanguage::ArduinoC:
            return "arduino";
        case CodeLanguage::Python:
            return "python";
        case CodeLanguage::MicroPython:
            return "micropython";
        case CodeLanguage::Rust:
            return "rust";
        case CodeLanguage::Assembler:
            return "asm";
    }
    return {};
}

std::optional<CodeLanguage> languageFromKey(std::string_view key) {
    for (const CodeLanguage language : kCodeLanguages) {
        if (languageKey(language) == key) {
            return language;
        }
    }
    return std::nullopt;
}

bool supportsProgmem(CodeLanguage language) {
    return isCFamily(language);
}

ValueShape valueShape(const DisplayDescription& desc, MatrixLines lines) {
    if (desc.isGrid() && lines == MatrixLines::Columns) {
        return {desc.columns(), desc.rows()};
    }
    return {desc.valueCount(), desc.valueBits()};
}

std::string defaultCodeName(const DisplayDescription& desc, MatrixLines lines) {
    if (desc.isGrid()) {
        return baseName(desc) + (lines == MatrixLines::Columns ? "_columns" : "_rows");
    }
    return genericName(desc, false);
}

std::string defaultSetCodeName(const DisplayDescription& desc, MatrixLines lines) {
    if (desc.isGrid()) {
        return baseName(desc) + (lines == MatrixLines::Columns ? "_column_frames" : "_row_frames");
    }
    return genericName(desc, true);
}

std::string nameProblem(CodeLanguage language, std::string_view name) {
    if (name.empty()) {
        return "The array needs a name.";
    }
    if (name.size() > kMaxCodeNameLength) {
        return "A name can be at most " + std::to_string(kMaxCodeNameLength) + " characters long.";
    }
    if (!isIdentifier(name)) {
        return quoted(name) +
               " is not a name: use letters, digits and _, and begin with a letter or _.";
    }
    if (isCFamily(language)) {
        if (contains(kCKeywords, name)) {
            return quoted(name) + " is a keyword in C/C++.";
        }
        if (name.starts_with("__") ||
            (name.size() >= 2 && name[0] == '_' && name[1] >= 'A' && name[1] <= 'Z')) {
            return quoted(name) + " is reserved in C/C++ (it begins with __ or _ and a capital).";
        }
        if (contains(kCCodeWords, name)) {
            return quoted(name) + " is a word the code itself uses.";
        }
        if (language == CodeLanguage::ArduinoC && isArduinoBLiteral(name)) {
            return quoted(name) + " is an Arduino B literal.";
        }
    } else if (isPython(language)) {
        if (contains(kPythonKeywords, name)) {
            return quoted(name) + " is a keyword in Python.";
        }
    } else if (language == CodeLanguage::Rust && name == "_") {
        return "'_' cannot name a Rust constant.";
    }
    return {};
}

bool isValidCodeName(CodeLanguage language, std::string_view name) {
    return nameProblem(language, name).empty();
}

std::string codeName(CodeLanguage language, std::string_view name) {
    std::string out(name);
    if (language == CodeLanguage::Rust) {
        for (char& c : out) {
            c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
        }
    }
    return out;
}

namespace {

// The values of one pattern: exactly shape.count of them (missing ones 0), each cut to
// shape.bits.
std::vector<std::uint64_t> shaped(std::span<const std::uint64_t> numbers, ValueShape shape) {
    std::vector<std::uint64_t> values(static_cast<std::size_t>(std::max(shape.count, 0)), 0);
    for (std::size_t k = 0; k < values.size() && k < numbers.size(); ++k) {
        values[k] = numbers[k] & lowBits(shape.bits);
    }
    return values;
}

std::string arrayImport(int bits) {
    return bits > 8 ? "from array import array\n" : "";
}

// One pattern of several values as MicroPython writes it.
std::string microPythonList(const std::string& list, int bits) {
    if (bits > 8) {
        return "array('" + std::string(1, arrayTypeCode(bits)) + "', (" + list + "))";
    }
    return "bytes((" + list + "))";
}

// The head, tail and empty form of a set of `count` entries of `shape`.
SetFrame setFrame(const CodeStyle& style, const std::string& id, std::size_t count,
                  ValueShape shape) {
    const std::string n = std::to_string(count);
    const int bits = shape.textBits();
    const bool lists = shape.count > 1;
    const std::string per = std::to_string(shape.count);
    switch (style.language) {
        case CodeLanguage::C:
        case CodeLanguage::ArduinoC: {
            const std::string dims = "[" + n + "]" + (lists ? "[" + per + "]" : "");
            return {arduinoNote(style, bits) + "const " + std::string(cType(bits)) + " " + id +
                        dims + progmem(style) + " = {\n",
                    "};\n", "// " + id + ": the set is empty, and C has no empty arrays.\n"};
        }
        case CodeLanguage::Python:
            return {id + " = [\n", "]\n", id + " = []\n"};
        case CodeLanguage::MicroPython:
            if (lists) {
                return {arrayImport(bits) + id + " = (\n", ")\n", id + " = ()\n"};
            }
            if (bits > 8) {
                const std::string head =
                    arrayImport(bits) + id + " = array('" + arrayTypeCode(bits) + "', (";
                return {head + "\n", "))\n", head + "))\n"};
            }
            return {id + " = bytes((\n", "))\n", id + " = bytes(())\n"};
        case CodeLanguage::Rust: {
            const std::string type(rustType(bits));
            const std::string entry = lists ? "[" + type + "; " + per + "]" : type;
            const std::string head = "const " + id + ": [" + entry + "; ";
            return {head + n + "] = [\n", "];\n", head + "0] = [];\n"};
        }
        case CodeLanguage::Assembler:
            return {id + ":\n", "", id + ":\n"};
    }
    return {};
}

}  // namespace

std::string patternCode(const CodeStyle& style, std::string_view name,
                        const DisplayDescription& desc, std::span<const std::uint64_t> numbers,
                        MatrixLines lines) {
    const ValueShape shape = valueShape(desc, lines);
    const int bits = shape.textBits();
    const std::string id = usableName(style.language, name, genericName(desc, false));
    const std::vector<std::uint64_t> values = shaped(numbers, shape);
    const std::string list = literalList(style, values, bits);
    const std::string type(cType(bits));
    if (shape.count == 1) {
        switch (style.language) {
            case CodeLanguage::C:
            case CodeLanguage::ArduinoC:
                return arduinoNote(style, bits) + "const " + type + " " + id + progmem(style) +
                       " = " + list + ";\n";
            case CodeLanguage::Python:
            case CodeLanguage::MicroPython:
                return id + " = " + list + "\n";
            case CodeLanguage::Rust:
                return "const " + id + ": " + std::string(rustType(bits)) + " = " + list + ";\n";
            case CodeLanguage::Assembler:
                return id + ":\n    " + std::string(asmDirective(bits)) + " " + list + "\n";
        }
        return {};
    }
    const std::string n = std::to_string(values.size());
    switch (style.language) {
        case CodeLanguage::C:
        case CodeLanguage::ArduinoC:
            return arduinoNote(style, bits) + "const " + type + " " + id + "[" + n + "]" +
                   progmem(style) + " = {" + list + "};\n";
        case CodeLanguage::Python:
            return id + " = [" + list + "]\n";
        case CodeLanguage::MicroPython:
            return arrayImport(bits) + id + " = " + microPythonList(list, bits) + "\n";
        case CodeLanguage::Rust:
            return "const " + id + ": [" + std::string(rustType(bits)) + "; " + n + "] = [" + list +
                   "];\n";
        case CodeLanguage::Assembler:
            return id + ":\n    " + std::string(asmDirective(bits)) + " " + list + "\n";
    }
    return {};
}

std::string setCode(const CodeStyle& style, std::string_view name, const DisplayDescription& desc,
                    std::span<const CodeEntry> entries, MatrixLines lines) {
    const ValueShape shape = valueShape(desc, lines);
    const int bits = shape.textBits();
    const std::string id = usableName(style.language, name, genericName(desc, true));
    const SetFrame frame = setFrame(style, id, entries.size(), shape);
    if (entries.empty()) {
        return frame.empty;
    }
    std::string out = frame.head;
    for (const CodeEntry& entry : entries) {
        const std::string list = literalList(style, shaped(entry.numbers, shape), bits);
        std::string body = list;
        if (shape.count > 1) {
            switch (style.language) {
                case CodeLanguage::C:
                case CodeLanguage::ArduinoC:
                    body = "{" + list + "}";
                    break;
                case CodeLanguage::MicroPython:
                    body = microPythonList(list, bits);
                    break;
                case CodeLanguage::Python:
                case CodeLanguage::Rust:
                    body = "[" + list + "]";
                    break;
                case CodeLanguage::Assembler:
                    break;
            }
        }
        out += setLine(style.language, body, bits, entry.name);
    }
    out += frame.tail;
    return out;
}

std::string digitCode(const CodeStyle& style, std::string_view name,
                      const DisplayDescription& digit, std::uint32_t number) {
    const std::array<std::uint64_t, 1> numbers = {number};
    return patternCode(style, name, digit, numbers);
}

std::string matrixCode(const CodeStyle& style, std::string_view name,
                       const MatrixNumbers& numbers) {
    const std::vector<std::uint64_t> values(numbers.begin(), numbers.end());
    return patternCode(style, name, DisplayDescription::matrix8x8(), values);
}

std::string digitSetCode(const CodeStyle& style, std::string_view name,
                         const DisplayDescription& digit, std::span<const DigitCodeEntry> entries) {
    std::vector<CodeEntry> general;
    general.reserve(entries.size());
    for (const DigitCodeEntry& entry : entries) {
        general.push_back({entry.name, {entry.number}});
    }
    return setCode(style, name, digit, general);
}

std::string matrixSetCode(const CodeStyle& style, std::string_view name,
                          std::span<const MatrixCodeEntry> entries) {
    std::vector<CodeEntry> general;
    general.reserve(entries.size());
    for (const MatrixCodeEntry& entry : entries) {
        general.push_back({entry.name, {entry.numbers.begin(), entry.numbers.end()}});
    }
    return setCode(style, name, DisplayDescription::matrix8x8(), general);
}

}  // namespace quorvane
