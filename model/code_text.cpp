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
// Names of the standard headers a firmware file includes beside the code, and the program's
// entry point: an array of one of these names does not compile (or link) with them.
constexpr std::string_view kCStandardNames[] = {
    "int8_t",    "int16_t",  "int32_t",   "int64_t", "int_least8_t", "int_fast8_t", "intptr_t",
    "uintptr_t", "intmax_t", "uintmax_t", "size_t",  "ptrdiff_t",    "NULL",        "main"};

// What the generated MicroPython calls.
constexpr std::string_view kMicroPythonCodeWords[] = {"bytes", "bytearray", "array"};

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

std::string_view cDialectKey(CDialect dialect) {
    return dialect == CDialect::Iso ? "iso" : "gnu";
}

std::optional<CDialect> cDialectFromKey(std::string_view key) {
    if (key == "iso") {
        return CDialect::Iso;
    }
    if (key == "gnu") {
        return CDialect::Gnu;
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
        if (contains(kCStandardNames, name)) {
            return quoted(name) + (name == "main" ? " is the program's entry point."
                                                  : " is a standard name in C/C++.");
        }
        if (language == CodeLanguage::ArduinoC && isArduinoBLiteral(name)) {
            return quoted(name) + " is an Arduino B literal.";
        }
    } else if (isPython(language)) {
        if (contains(kPythonKeywords, name)) {
            return quoted(name) + " is a keyword in Python.";
        }
        if (language == CodeLanguage::MicroPython && contains(kMicroPythonCodeWords, name)) {
            return quoted(name) + " is a built-in the code itself calls.";
        }
    } else if (language == CodeLanguage::Rust && name == "_") {
        return "'_' cannot name a Rust constant.";
    } else if (language == CodeLanguage::Assembler && name == "main") {
        return quoted(name) + " is the program's entry point.";
    }
    return {};
}

std::string nameClash(CodeLanguage language, std::span<const std::string> names,
                      std::size_t index) {
    if (index >= names.size()) {
        return {};
    }
    const std::string mine = codeName(language, names[index]);
    for (std::size_t k = 0; k < names.size(); ++k) {
        if (k != index && codeName(language, names[k]) == mine) {
            return quoted(mine) + " names another array too" +
                   (isPython(language) ? ": the second would replace the first."
                                       : ": the code cannot declare it twice.");
        }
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

namespace {

bool isoBinary(const CodeStyle& style) {
    return style.language == CodeLanguage::C && style.notation == Notation::Bin &&
           style.cDialect == CDialect::Iso;
}

// Whether the writer below serves the style; the earlier texts come from the one-line writer.
bool laidOut(const CodeStyle& style) {
    return style.tidy || style.lineWidth > 0 || isoBinary(style);
}

// MicroPython's byte string: the bytes of 8-bit values in the hexadecimal notation.
bool byteString(const CodeStyle& style, int bits) {
    return style.tidy && style.language == CodeLanguage::MicroPython && bits <= 8 &&
           style.notation == Notation::Hex;
}

// One value as the laid-out code writes it, with the binary digits for the comment of ISO C.
struct Value {
    std::string text;
    std::string binary;
};

Value value(const CodeStyle& style, std::uint64_t number, int bits) {
    if (isoBinary(style)) {
        return {valueText(number, bits, Notation::Hex), valueText(number, bits, Notation::Bin)};
    }
    if (byteString(style, bits)) {
        const std::string hex = valueText(number, 8, Notation::Hex);
        std::string out = "\\x";
        out.append(hex, 2);
        return {out, {}};
    }
    std::string text = literal(style.language, style.notation, number, bits);
    // Where long has 32 bits (AVR, ARM), C90 and C++98 give a larger decimal an unsigned type
    // with a warning: the u says so.
    if (isCFamily(style.language) && style.notation == Notation::Dec &&
        number > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()) &&
        !text.ends_with('u')) {
        text += 'u';
    }
    return {text, {}};
}

std::vector<Value> values(const CodeStyle& style, std::span<const std::uint64_t> numbers,
                          int bits) {
    std::vector<Value> out;
    out.reserve(numbers.size());
    for (const std::uint64_t number : numbers) {
        out.push_back(value(style, number, bits));
    }
    return out;
}

std::string_view lineComment(CodeLanguage language) {
    return isPython(language) ? "  # " : "  // ";
}

// How a language brackets a list of values.
struct Brackets {
    std::string open;
    std::string close;
    // Assembler: each line of values begins with the directive and no commas end them.
    std::string directive;
    // Byte strings: the values are joined without separators inside b'...'.
    bool bytes = false;
};

Brackets brackets(const CodeStyle& style, int bits) {
    if (style.language == CodeLanguage::Assembler) {
        return {{}, {}, std::string(asmDirective(bits)) + " ", false};
    }
    if (byteString(style, bits)) {
        return {"b'", "'", {}, true};
    }
    switch (style.language) {
        case CodeLanguage::C:
        case CodeLanguage::ArduinoC:
            return {"{", "}", {}, false};
        case CodeLanguage::Python:
        case CodeLanguage::Rust:
            return {"[", "]", {}, false};
        case CodeLanguage::MicroPython:
            if (bits > 8) {
                return {"array('" + std::string(1, arrayTypeCode(bits)) + "', (", "))", {}, false};
            }
            return style.tidy ? Brackets{"bytearray([", "])", {}, false}
                              : Brackets{"bytes((", "))", {}, false};
        case CodeLanguage::Assembler:
            break;
    }
    return {};
}

std::string inlineList(const Brackets& form, const std::vector<Value>& list) {
    std::string out = form.directive.empty() ? form.open : form.directive;
    for (std::size_t k = 0; k < list.size(); ++k) {
        if (k > 0 && !form.bytes) {
            out += ", ";
        }
        out += list[k].text;
    }
    out += form.close;
    return out;
}

// The values over lines `indent` deep: as many to a line as fit in `width` columns (at least
// one), or one to a line with its binary digits in a comment.
std::string valueLines(const CodeStyle& style, const Brackets& form, const std::vector<Value>& list,
                       std::size_t indent, int width) {
    const std::string pad(indent, ' ');
    std::string out;
    const bool binaryComments = !list.empty() && !list.front().binary.empty();
    std::string line;
    const auto flush = [&] {
        if (line.empty()) {
            return;
        }
        out += pad;
        if (form.bytes) {
            out += "b'" + line + "'";
        } else {
            out += form.directive;
            out += line;
            if (form.directive.empty()) {
                out += ',';
            }
        }
        out += '\n';
        line.clear();
    };
    for (const Value& each : list) {
        if (binaryComments) {
            line = each.text;
            flush();
            out.pop_back();
            out += lineComment(style.language);
            out += each.binary;
            out += '\n';
            continue;
        }
        const std::string separator = line.empty() || form.bytes ? "" : ", ";
        // The line's frame: the indent, the directive or b'', and the comma or quote.
        const std::size_t frame = pad.size() + (form.bytes               ? 3
                                                : form.directive.empty() ? 1
                                                                         : form.directive.size());
        if (!line.empty() && width > 0 &&
            frame + line.size() + separator.size() + each.text.size() >
                static_cast<std::size_t>(width)) {
            flush();
        }
        line += line.empty() || form.bytes ? "" : ", ";
        line += each.text;
    }
    flush();
    return out;
}

bool fits(const CodeStyle& style, std::string_view line) {
    return style.lineWidth <= 0 || line.size() <= static_cast<std::size_t>(style.lineWidth);
}

bool hasBinaryComments(const std::vector<Value>& list) {
    return !list.empty() && !list.front().binary.empty();
}

// What goes before an assembler label: a read-only section, the alignment of its values and
// the symbol made global, so that C can link it.
std::string asmPreamble(const CodeStyle& style, const std::string& id, int bits) {
    if (!style.tidy) {
        return {};
    }
    std::string out = "    .section .rodata\n";
    const int bytes = bits > 32 ? 8 : bits > 16 ? 4 : bits > 8 ? 2 : 1;
    if (bytes > 1) {
        out += "    .balign " + std::to_string(bytes) + "\n";
    }
    out += "    .global " + id + "\n";
    return out;
}

std::string laidOutImport(const CodeStyle& style, int bits, bool lists) {
    if (style.language != CodeLanguage::MicroPython || bits <= 8 || !lists) {
        return {};
    }
    return style.tidy ? "from array import array\n\n" : "from array import array\n";
}

std::string laidOutPattern(const CodeStyle& style, const std::string& id, ValueShape shape,
                           const std::vector<std::uint64_t>& numbers) {
    const int bits = shape.textBits();
    const std::vector<Value> list = values(style, numbers, bits);
    const std::string type(cType(bits));
    const std::string n = std::to_string(list.size());
    if (shape.count == 1) {
        const Value& only = list.front();
        const std::string note = only.binary.empty()
                                     ? std::string{}
                                     : std::string(lineComment(style.language)) + only.binary;
        switch (style.language) {
            case CodeLanguage::C:
            case CodeLanguage::ArduinoC:
                return arduinoNote(style, bits) + "const " + type + " " + id + progmem(style) +
                       " = " + only.text + ";" + note + "\n";
            case CodeLanguage::Python:
            case CodeLanguage::MicroPython:
                return id + " = " + literal(style.language, style.notation, numbers.front(), bits) +
                       "\n";
            case CodeLanguage::Rust:
                return "const " + id + ": " + std::string(rustType(bits)) + " = " + only.text +
                       ";\n";
            case CodeLanguage::Assembler:
                return asmPreamble(style, id, bits) + id + ":\n    " +
                       std::string(asmDirective(bits)) + " " + only.text + "\n";
        }
        return {};
    }
    std::string head;
    std::string end;
    switch (style.language) {
        case CodeLanguage::C:
        case CodeLanguage::ArduinoC:
            head = arduinoNote(style, bits) + "const " + type + " " + id + "[" + n + "]" +
                   progmem(style) + " = ";
            end = ";";
            break;
        case CodeLanguage::Python:
        case CodeLanguage::MicroPython:
            head = laidOutImport(style, bits, true) + id + " = ";
            break;
        case CodeLanguage::Rust:
            head = "const " + id + ": [" + std::string(rustType(bits)) + "; " + n + "] = ";
            end = ";";
            break;
        case CodeLanguage::Assembler:
            head = asmPreamble(style, id, bits) + id + ":\n";
            break;
    }
    const Brackets form = brackets(style, bits);
    if (style.language == CodeLanguage::Assembler) {
        const std::string line = "    " + inlineList(form, list);
        return head + (fits(style, line) ? line + "\n"
                                         : valueLines(style, form, list, 4, style.lineWidth));
    }
    const std::string inlined = inlineList(form, list);
    const std::size_t lastLine = head.rfind('\n');
    const std::string_view headLine = lastLine == std::string::npos
                                          ? std::string_view(head)
                                          : std::string_view(head).substr(lastLine + 1);
    if (!hasBinaryComments(list) && fits(style, std::string(headLine) + inlined + end)) {
        return head + inlined + end + "\n";
    }
    if (form.bytes) {
        return head + "(\n" + valueLines(style, form, list, 4, style.lineWidth) + ")\n";
    }
    return head + form.open + "\n" + valueLines(style, form, list, 4, style.lineWidth) +
           form.close + end + "\n";
}

std::string entryNote(CodeLanguage language, std::string_view name, std::string_view binary) {
    std::string note = std::string(binary);
    if (language == CodeLanguage::Assembler) {
        return entryComment(language, name);
    }
    const std::string text =
        commentText(name, isCFamily(language) ? CommentKind::CLine : CommentKind::Line);
    if (!text.empty()) {
        note += note.empty() ? text : "  " + text;
    }
    return note.empty() ? std::string{} : std::string(lineComment(language)) + note;
}

std::string laidOutSet(const CodeStyle& style, const std::string& id, ValueShape shape,
                       std::span<const CodeEntry> entries) {
    const int bits = shape.textBits();
    const bool lists = shape.count > 1;
    const std::string n = std::to_string(entries.size());
    const std::string per = std::to_string(shape.count);
    const Brackets form = brackets(style, bits);
    std::string head;
    std::string tail;
    std::string empty;
    // Entries of one value are the set's own list; MicroPython's byte string of them is one
    // literal joined from one b'..' per line.
    bool entryCommas = form.directive.empty();
    switch (style.language) {
        case CodeLanguage::C:
        case CodeLanguage::ArduinoC: {
            const std::string dims = "[" + n + "]" + (lists ? "[" + per + "]" : "");
            head = arduinoNote(style, bits) + "const " + std::string(cType(bits)) + " " + id +
                   dims + progmem(style) + " = {\n";
            tail = "};\n";
            empty = "// " + id + ": the set is empty, and C has no empty arrays.\n";
            break;
        }
        case CodeLanguage::Python:
            head = id + " = [\n";
            tail = "]\n";
            empty = id + " = []\n";
            break;
        case CodeLanguage::MicroPython:
            if (lists) {
                head = laidOutImport(style, bits, true) + id + " = (\n";
                tail = ")\n";
                empty = id + " = ()\n";
            } else if (form.bytes) {
                head = id + " = (\n";
                tail = ")\n";
                empty = id + " = b''\n";
                entryCommas = false;
            } else {
                head = laidOutImport(style, bits, true) + id + " = " + form.open + "\n";
                tail = form.close + "\n";
                empty =
                    laidOutImport(style, bits, true) + id + " = " + form.open + form.close + "\n";
            }
            break;
        case CodeLanguage::Rust: {
            const std::string type(rustType(bits));
            const std::string entry = lists ? "[" + type + "; " + per + "]" : type;
            head = "const " + id + ": [" + entry + "; " + n + "] = [\n";
            tail = "];\n";
            empty = "const " + id + ": [" + entry + "; 0] = [];\n";
            break;
        }
        case CodeLanguage::Assembler:
            head = asmPreamble(style, id, bits) + id + ":\n";
            empty = head;
            break;
    }
    if (entries.empty()) {
        return empty;
    }
    // A set entry of several values: Python's and Rust's lists, C's braces, MicroPython's
    // rows as the patterns are written.
    Brackets group = form;
    if (lists && style.language == CodeLanguage::Python) {
        group = {"[", "]", {}, false};
    }
    std::string out = head;
    for (const CodeEntry& entry : entries) {
        const std::vector<Value> list = values(style, shaped(entry.numbers, shape), bits);
        if (!lists) {
            const Value& only = list.front();
            std::string line = "    " + form.directive;
            line += form.bytes ? "b'" + only.text + "'" : only.text;
            line += entryCommas ? "," : "";
            out += line + entryNote(style.language, entry.name, only.binary) + "\n";
            continue;
        }
        const std::string note = entryNote(style.language, entry.name, {});
        const std::string inlined = "    " + inlineList(group, list) + (entryCommas ? "," : "");
        if (!hasBinaryComments(list) && fits(style, inlined + note)) {
            out += inlined + note + "\n";
            continue;
        }
        if (!group.directive.empty()) {
            // The name on a line of its own above the entry's lines, which fill the width.
            if (!note.empty()) {
                out += "    " + note.substr(2) + "\n";
            }
            out += valueLines(style, group, list, 4, style.lineWidth);
            continue;
        }
        const std::string open = group.bytes ? "(" : group.open;
        const std::string close = group.bytes ? ")" : group.close;
        out += "    " + open + note + "\n" + valueLines(style, group, list, 8, style.lineWidth) +
               "    " + close + ",\n";
    }
    out += tail;
    return out;
}

}  // namespace

std::string patternCode(const CodeStyle& style, std::string_view name,
                        const DisplayDescription& desc, std::span<const std::uint64_t> numbers,
                        MatrixLines lines) {
    const ValueShape shape = valueShape(desc, lines);
    const int bits = shape.textBits();
    const std::string id = usableName(style.language, name, genericName(desc, false));
    const std::vector<std::uint64_t> values = shaped(numbers, shape);
    if (laidOut(style)) {
        return laidOutPattern(style, id, shape, values);
    }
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
    if (laidOut(style)) {
        return laidOutSet(style, id, shape, entries);
    }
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

std::string frameDelayCode(const CodeStyle& style, std::string_view name,
                           const DisplayDescription& desc,
                           std::span<const DelayCodeEntry> entries) {
    CodeStyle decimal = style;
    decimal.notation = Notation::Dec;
    constexpr ValueShape kShape{1, 16};
    std::string id = usableName(style.language, name, genericName(desc, true));
    id += style.language == CodeLanguage::Rust ? "_DELAYS" : "_delays";
    const SetFrame frame = setFrame(decimal, id, entries.size(), kShape);
    if (entries.empty()) {
        return frame.empty;
    }
    std::string out = frame.head;
    for (const DelayCodeEntry& entry : entries) {
        const auto ms = static_cast<std::uint64_t>(std::clamp(entry.delayMs, 0, 65535));
        out += setLine(style.language, literal(style.language, Notation::Dec, ms, kShape.bits),
                       kShape.bits, entry.name);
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

namespace {

bool isImportLine(std::string_view line) {
    return line.starts_with("#include ") || line.starts_with("from ") ||
           line.starts_with("import ");
}

}  // namespace

std::string joinedCode(std::span<const std::string> parts) {
    std::vector<std::string> imports;
    std::string body;
    for (const std::string& part : parts) {
        std::string_view rest = part;
        // The leading import lines and the blank lines after them.
        while (!rest.empty()) {
            const std::size_t end = rest.find('\n');
            const std::string_view line = rest.substr(0, end);
            if (!isImportLine(line) && !(line.empty() && !imports.empty())) {
                break;
            }
            if (!line.empty() && std::find(imports.begin(), imports.end(), line) == imports.end()) {
                imports.emplace_back(line);
            }
            rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        }
        if (rest.empty()) {
            continue;
        }
        if (!body.empty()) {
            body += '\n';
        }
        body.append(rest);
    }
    std::string out;
    for (const std::string& line : imports) {
        out += line;
        out += '\n';
    }
    if (!out.empty() && !body.empty()) {
        out += '\n';
    }
    return out + body;
}

}  // namespace quorvane
