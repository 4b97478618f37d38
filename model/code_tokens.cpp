#include "code_tokens.h"

#include <algorithm>
#include <array>
#include <string>

namespace quorvane {

namespace {

constexpr std::string_view kCWords[] = {
    "alignas",  "alignof", "asm",       "auto",     "bool",    "break",     "case",     "char",
    "class",    "const",   "constexpr", "continue", "default", "do",        "double",   "else",
    "enum",     "extern",  "false",     "float",    "for",     "goto",      "if",       "inline",
    "int",      "int16_t", "int32_t",   "int8_t",   "long",    "namespace", "nullptr",  "PROGMEM",
    "register", "return",  "short",     "signed",   "sizeof",  "static",    "struct",   "switch",
    "true",     "typedef", "uint16_t",  "uint32_t", "uint8_t", "union",     "unsigned", "void",
    "volatile", "while"};

constexpr std::string_view kPythonWords[] = {
    "False", "None",   "True",    "and",   "array",    "as",     "assert", "bytearray",
    "bytes", "break",  "class",   "const", "continue", "def",    "del",    "elif",
    "else",  "except", "finally", "for",   "from",     "global", "if",     "import",
    "in",    "is",     "lambda",  "list",  "nonlocal", "not",    "or",     "pass",
    "raise", "return", "try",     "tuple", "while",    "with",   "yield"};

constexpr std::string_view kRustWords[] = {
    "as",   "break", "const",  "continue", "crate", "else",  "enum",  "extern", "false",
    "fn",   "for",   "i16",    "i32",      "i64",   "i8",    "if",    "impl",   "in",
    "let",  "loop",  "match",  "mod",      "move",  "mut",   "pub",   "ref",    "return",
    "self", "Self",  "static", "struct",   "super", "trait", "true",  "type",   "u16",
    "u32",  "u64",   "u8",     "unsafe",   "use",   "usize", "where", "while"};

bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}
bool isWordStart(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}
bool isWordPart(char16_t c) {
    return isWordStart(c) || isDigit(c);
}
bool isBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}

bool isCFamily(CodeLanguage language) {
    return language == CodeLanguage::C || language == CodeLanguage::ArduinoC;
}
bool isPython(CodeLanguage language) {
    return language == CodeLanguage::Python || language == CodeLanguage::MicroPython;
}
bool hasBlockComments(CodeLanguage language) {
    return !isPython(language);
}
bool hasSlashComments(CodeLanguage language) {
    return isCFamily(language) || language == CodeLanguage::Rust;
}

// The word as ASCII; a word holds only ASCII letters, digits and _.
std::string ascii(std::u16string_view word) {
    std::string out(word.size(), '\0');
    std::transform(word.begin(), word.end(), out.begin(),
                   [](char16_t c) { return static_cast<char>(c); });
    return out;
}

template <std::size_t N>
bool listed(const std::string_view (&words)[N], std::string_view word) {
    return std::find(std::begin(words), std::end(words), word) != std::end(words);
}

bool isKeyword(CodeLanguage language, std::string_view word) {
    switch (language) {
        case CodeLanguage::C:
        case CodeLanguage::ArduinoC:
            return listed(kCWords, word);
        case CodeLanguage::Python:
        case CodeLanguage::MicroPython:
            return listed(kPythonWords, word);
        case CodeLanguage::Rust:
            return listed(kRustWords, word);
        case CodeLanguage::Assembler:
            break;
    }
    return false;
}

// Arduino's binary literals B0 ... B11111111 are words to the scanner.
bool isArduinoLiteral(std::string_view word) {
    return word.size() >= 2 && word.size() <= 9 && word[0] == 'B' &&
           word.find_first_not_of("01", 1) == std::string_view::npos;
}

}  // namespace

std::vector<CodeToken> codeTokens(CodeLanguage language, std::u16string_view line,
                                  bool& inBlockComment) {
    std::vector<CodeToken> tokens;
    const std::size_t n = line.size();
    std::size_t at = 0;
    auto add = [&](CodeTokenKind kind, std::size_t start, std::size_t end) {
        if (end > start) {
            tokens.push_back({kind, start, end - start});
        }
    };
    auto endOfBlock = [&](std::size_t from) {
        const std::size_t close = line.find(u"*/", from);
        inBlockComment = close == std::u16string_view::npos;
        return inBlockComment ? n : close + 2;
    };
    if (!hasBlockComments(language)) {
        inBlockComment = false;
    }
    if (inBlockComment) {
        at = endOfBlock(0);
        add(CodeTokenKind::Comment, 0, at);
    }
    if (language == CodeLanguage::Assembler) {
        std::size_t first = at;
        while (first < n && isBlank(line[first])) {
            ++first;
        }
        if (first < n && at == 0 &&
            (line[first] == u'#' || line[first] == u';' || line[first] == u'@')) {
            add(CodeTokenKind::Comment, first, n);
            return tokens;
        }
    }
    while (at < n) {
        const char16_t c = line[at];
        const char16_t next = at + 1 < n ? line[at + 1] : u'\0';
        if (hasBlockComments(language) && c == u'/' && next == u'*') {
            const std::size_t end = endOfBlock(at + 2);
            add(CodeTokenKind::Comment, at, end);
            at = end;
        } else if ((hasSlashComments(language) && c == u'/' && next == u'/') ||
                   (isPython(language) && c == u'#')) {
            add(CodeTokenKind::Comment, at, n);
            at = n;
        } else if (c == u'\'' || c == u'"') {
            // To the closing quote, past escaped characters; an unclosed one ends the line.
            std::size_t end = at + 1;
            while (end < n && line[end] != c) {
                end += line[end] == u'\\' ? 2 : 1;
            }
            end = std::min(n, end + 1);
            add(CodeTokenKind::String, at, end);
            at = end;
        } else if (isDigit(c)) {
            // The literal with its prefix, digits, separators (' and _) and suffix.
            std::size_t end = at + 1;
            while (end < n && (isWordPart(line[end]) ||
                               (line[end] == u'\'' && end + 1 < n && isWordPart(line[end + 1])))) {
                ++end;
            }
            add(CodeTokenKind::Number, at, end);
            at = end;
        } else if (isWordStart(c) ||
                   (language == CodeLanguage::Assembler && c == u'.' && isWordStart(next))) {
            std::size_t end = at + 1;
            while (end < n && isWordPart(line[end])) {
                ++end;
            }
            const std::string word = ascii(line.substr(at, end - at));
            if (language == CodeLanguage::Assembler) {
                if (c == u'.') {
                    add(CodeTokenKind::Keyword, at, end);
                }
            } else if (language == CodeLanguage::ArduinoC && isArduinoLiteral(word)) {
                add(CodeTokenKind::Number, at, end);
            } else if (isKeyword(language, word)) {
                add(CodeTokenKind::Keyword, at, end);
            }
            at = end;
        } else {
            ++at;
        }
    }
    return tokens;
}

}  // namespace quorvane
