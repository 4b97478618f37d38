#include "code_paste.h"

#include <algorithm>
#include <array>
#include <limits>

namespace quorvane {

namespace {

constexpr int kMaxDepth = 8;

constexpr bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

constexpr bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr bool isAlnum(char c) {
    return isDigit(c) || isLetter(c);
}

constexpr char toLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

int digitOf(char c, int base) {
    int value = 64;
    if (isDigit(c)) {
        value = c - '0';
    } else if (isLetter(c)) {
        value = toLower(c) - 'a' + 10;
    }
    return value < base ? value : -1;
}

std::string lowerCase(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), toLower);
    return out;
}

// A piece of the input as a message shows it: at most 24 bytes, anything but printable ASCII
// as '?'.
std::string clipped(std::string_view text) {
    constexpr std::size_t kMax = 24;
    std::string out(text.substr(0, kMax));
    for (char& c : out) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u >= 0x7F) {
            c = '?';
        }
    }
    if (text.size() > kMax) {
        out += "...";
    }
    return out;
}

// Appended rather than "'" + ...: GCC 12 misreads the insertion at the front of a temporary
// string as an overlapping copy (-Wrestrict) in optimised builds.
std::string quoted(std::string_view text) {
    std::string out(1, '\'');
    out += clipped(text);
    out += '\'';
    return out;
}

enum class Kind {
    End,
    Number,
    BadNumber,
    Bytes,
    String,
    Open,
    Close,
    Comma,
    Equals,
    Word,
    Label,
    Other
};

struct Token {
    Kind kind = Kind::End;
    std::string_view text;
    std::uint64_t value = 0;
    std::string problem;  // for BadNumber, and for a Bytes or String literal left open
    std::size_t line = 1;
};

constexpr std::array<std::string_view, 12> kRustSuffixes = {
    "u8", "u16", "u32", "u64", "u128", "usize", "i8", "i16", "i32", "i64", "i128", "isize"};
constexpr std::array<std::string_view, 7> kCSuffixes = {"u", "l", "ul", "lu", "ll", "ull", "llu"};

bool isSuffix(std::string_view suffix) {
    const std::string lower = lowerCase(suffix);
    return suffix.empty() ||
           std::find(kCSuffixes.begin(), kCSuffixes.end(), lower) != kCSuffixes.end() ||
           std::find(kRustSuffixes.begin(), kRustSuffixes.end(), suffix) != kRustSuffixes.end();
}

// Reads digits of `base` with the separators _ and ' (between two digits); returns false
// when the value does not fit 64 bits. `pos` ends at the first character that is neither.
bool readDigits(std::string_view text, std::size_t& pos, int base, std::uint64_t& value,
                bool& anyDigit) {
    const auto b = static_cast<std::uint64_t>(base);
    const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    bool fits = true;
    value = 0;
    anyDigit = false;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        const int digit = digitOf(c, base);
        if (digit >= 0) {
            const auto d = static_cast<std::uint64_t>(digit);
            if (value > (max - d) / b) {
                fits = false;
            } else {
                value = value * b + d;
            }
            anyDigit = true;
        } else if (c == '_') {
            continue;
        } else if (c == '\'' && anyDigit && pos + 1 < text.size() &&
                   digitOf(text[pos + 1], base) >= 0) {
            continue;
        } else {
            break;
        }
    }
    return fits;
}

// One numeric literal, the whole run of letters, digits, separators and points that the
// lexer took.
Token numberToken(std::string_view run) {
    Token token;
    token.kind = Kind::Number;
    token.text = run;
    const auto bad = [&](std::string why) {
        token.kind = Kind::BadNumber;
        token.problem = "found " + quoted(run) + why;
        return token;
    };
    int base = 10;
    std::size_t pos = 0;
    bool prefixed = true;
    const char first = run[0];
    const char second = run.size() > 1 ? toLower(run[1]) : '\0';
    if (first == '$') {
        base = 16;
        pos = 1;
    } else if (first == '%') {
        base = 2;
        pos = 1;
    } else if (first == '0' && (second == 'x' || second == 'b' || second == 'o')) {
        base = second == 'x' ? 16 : second == 'b' ? 2 : 8;
        pos = 2;
    } else {
        prefixed = false;
        // Assembler suffixes: 0FFh, 00011000b.
        const char last = toLower(run.back());
        const std::string_view body = run.substr(0, run.size() - 1);
        if (run.size() > 1 && last == 'h' &&
            std::all_of(body.begin(), body.end(), [](char c) { return digitOf(c, 16) >= 0; })) {
            std::size_t at = 0;
            bool any = false;
            if (!readDigits(body, at, 16, token.value, any)) {
                return bad(", which is too large");
            }
            return token;
        }
        if (run.size() > 1 && last == 'b' &&
            std::all_of(body.begin(), body.end(), [](char c) { return c == '0' || c == '1'; })) {
            std::size_t at = 0;
            bool any = false;
            if (!readDigits(body, at, 2, token.value, any)) {
                return bad(", which is too large");
            }
            return token;
        }
    }
    bool anyDigit = false;
    const std::size_t digitsFrom = pos;
    const bool fits = readDigits(run, pos, base, token.value, anyDigit);
    const std::string_view suffix = run.substr(pos);
    if (!suffix.empty() && (suffix[0] == '.' || (base == 10 && toLower(suffix[0]) == 'e'))) {
        return bad(": values must be whole numbers");
    }
    if (!anyDigit || !isSuffix(suffix)) {
        return bad(", which is not a number");
    }
    if (!fits) {
        return bad(", which is too large");
    }
    // C reads 010 as octal 8, Rust and most assemblers as 10: refuse what would differ.
    if (!prefixed && base == 10 && run[digitsFrom] == '0' && token.value >= 8) {
        return bad(": a leading 0 means octal in C; write it without the 0 or in hexadecimal");
    }
    return token;
}

// Splits the text into tokens. Blanks and comments are skipped; a ';' outside brackets ends
// the line (assembler comment or end of a C statement), inside brackets it is a token.
class Lexer {
  public:
    explicit Lexer(std::string_view text, std::size_t pos = 0, std::size_t line = 1)
        : text_(text), pos_(pos), line_(line) {}

    int depth() const { return depth_; }

    Token next() {
        skipBlanks();
        Token token;
        token.line = line_;
        if (pos_ >= text_.size()) {
            return token;
        }
        const std::size_t start = pos_;
        const char c = text_[pos_];
        const char after = at(pos_ + 1);
        if (c == '{' || c == '[' || c == '(') {
            ++depth_;
            return single(token, Kind::Open);
        }
        if (c == '}' || c == ']' || c == ')') {
            depth_ = std::max(depth_ - 1, 0);
            return single(token, Kind::Close);
        }
        if (c == ',') {
            return single(token, Kind::Comma);
        }
        if (c == '=') {
            return single(token, Kind::Equals);
        }
        if (c == '"' || c == '\'') {
            return quotedLiteral(token, Kind::String, start, pos_ + 1);
        }
        if ((c == 'b' || c == 'B') && (after == '\'' || after == '"')) {
            return quotedLiteral(token, Kind::Bytes, start, pos_ + 2);
        }
        if (c == '-' && isDigit(after)) {
            ++pos_;
            takeNumberRun();
            token.kind = Kind::BadNumber;
            token.text = text_.substr(start, pos_ - start);
            token.problem = "found a negative value: " + quoted(token.text);
            return token;
        }
        if (isDigit(c) || (c == '$' && digitOf(after, 16) >= 0) ||
            (c == '%' && (after == '0' || after == '1'))) {
            ++pos_;
            takeNumberRun();
            Token number = numberToken(text_.substr(start, pos_ - start));
            number.line = token.line;
            return number;
        }
        if (isLetter(c) || c == '_' || c == '.') {
            while (pos_ < text_.size() && (isAlnum(text_[pos_]) || text_[pos_] == '_' ||
                                           text_[pos_] == '.' || text_[pos_] == '$')) {
                ++pos_;
            }
            token.text = text_.substr(start, pos_ - start);
            if (isArduinoLiteral(token.text)) {
                token.kind = Kind::Number;
                std::size_t from = 1;
                bool any = false;
                readDigits(token.text, from, 2, token.value, any);
                return token;
            }
            token.kind = Kind::Word;
            if (at(pos_) == ':' && at(pos_ + 1) != ':') {
                ++pos_;
                token.kind = Kind::Label;
                token.text = text_.substr(start, pos_ - start);
            }
            return token;
        }
        // Anything else: one character (a whole UTF-8 sequence, for the message).
        ++pos_;
        while (pos_ < text_.size() && pos_ - start < 4 &&
               (static_cast<unsigned char>(text_[pos_]) & 0xC0u) == 0x80u) {
            ++pos_;
        }
        token.kind = Kind::Other;
        token.text = text_.substr(start, pos_ - start);
        return token;
    }

  private:
    char at(std::size_t pos) const { return pos < text_.size() ? text_[pos] : '\0'; }

    static bool isArduinoLiteral(std::string_view word) {
        return word.size() >= 2 && word.size() <= 9 && word[0] == 'B' &&
               std::all_of(word.begin() + 1, word.end(),
                           [](char c) { return c == '0' || c == '1'; });
    }

    Token& single(Token& token, Kind kind) {
        token.kind = kind;
        token.text = text_.substr(pos_, 1);
        ++pos_;
        return token;
    }

    void countBreak(std::size_t pos) {
        // CR LF is one line break, as are a lone CR and a lone LF.
        if (text_[pos] == '\n' || (text_[pos] == '\r' && at(pos + 1) != '\n')) {
            ++line_;
        }
    }

    void skipToLineEnd() {
        while (pos_ < text_.size() && text_[pos_] != '\n' && text_[pos_] != '\r') {
            ++pos_;
        }
    }

    void skipBlanks() {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            const char after = at(pos_ + 1);
            if (c == '\n' || c == '\r') {
                countBreak(pos_++);
            } else if (c == ' ' || c == '\t' || c == '\v' || c == '\f') {
                ++pos_;
            } else if (c == '/' && after == '/') {
                skipToLineEnd();
            } else if (c == '/' && after == '*') {
                pos_ += 2;
                while (pos_ < text_.size() && !(text_[pos_] == '*' && at(pos_ + 1) == '/')) {
                    countBreak(pos_++);
                }
                pos_ = std::min(pos_ + 2, text_.size());
            } else if (c == '#' && skipDefineName()) {
                continue;
            } else if (c == '#' || c == '@' || (c == ';' && depth_ == 0)) {
                skipToLineEnd();
            } else {
                return;
            }
        }
    }

    // "#define NAME" in front of a value: the value is read, the rest of the line is not a
    // comment. Only "#define" written together at the start of a line (so that a comment such
    // as "# define x" stays a comment); a macro with parameters is skipped like any '#' line.
    bool skipDefineName() {
        constexpr std::string_view kDefine = "#define";
        std::size_t lineStart = pos_;
        while (lineStart > 0 && (text_[lineStart - 1] == ' ' || text_[lineStart - 1] == '\t')) {
            --lineStart;
        }
        if ((lineStart > 0 && text_[lineStart - 1] != '\n' && text_[lineStart - 1] != '\r') ||
            text_.substr(pos_, kDefine.size()) != kDefine) {
            return false;
        }
        std::size_t at = pos_;
        at += kDefine.size();
        const std::size_t nameStart = at;
        while (at < text_.size() && (text_[at] == ' ' || text_[at] == '\t')) {
            ++at;
        }
        if (at == nameStart || at >= text_.size() || !(isLetter(text_[at]) || text_[at] == '_')) {
            return false;
        }
        while (at < text_.size() && (isAlnum(text_[at]) || text_[at] == '_')) {
            ++at;
        }
        if (at < text_.size() && text_[at] == '(') {
            return false;
        }
        pos_ = at;
        return true;
    }

    // Letters, digits, _ and ' between two of them, and a point before a digit (so that 1.5
    // is one token, refused as a fraction).
    void takeNumberRun() {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (isAlnum(c) || c == '_' ||
                ((c == '\'' || c == '.') && isAlnum(at(pos_ + 1)) && isAlnum(at(pos_ - 1)))) {
                ++pos_;
            } else {
                break;
            }
        }
    }

    // A '...' or "..." literal whose contents start at `from`; it may not span a line break
    // except through a backslash.
    Token& quotedLiteral(Token& token, Kind kind, std::size_t start, std::size_t from) {
        const char quote = text_[from - 1];
        token.kind = kind;
        pos_ = from;
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == quote) {
                ++pos_;
                token.text = text_.substr(start, pos_ - start);
                return token;
            }
            if (c == '\n' || c == '\r') {
                break;
            }
            if (c == '\\' && pos_ + 1 < text_.size()) {
                ++pos_;
                if (text_[pos_] == '\r' && at(pos_ + 1) == '\n') {
                    ++pos_;
                }
                countBreak(pos_);
            }
            ++pos_;
        }
        token.text = text_.substr(start, pos_ - start);
        token.problem = kind == Kind::Bytes ? "found a byte string without its closing quote"
                                            : "found a text without its closing quote";
        return token;
    }

    std::string_view text_;
    std::size_t pos_;
    std::size_t line_;
    int depth_ = 0;
};

// The bytes of a b'...' literal (Python and Rust escapes), or a message.
std::string decodeBytes(std::string_view literal, std::vector<std::uint64_t>& out) {
    const std::string_view body = literal.substr(2, literal.size() - 3);
    for (std::size_t i = 0; i < body.size(); ++i) {
        const auto c = static_cast<unsigned char>(body[i]);
        if (c >= 0x80) {
            return "found a character other than ASCII in a byte string";
        }
        if (c != '\\') {
            out.push_back(c);
            continue;
        }
        const char e = i + 1 < body.size() ? body[i + 1] : '\0';
        ++i;
        switch (e) {
            case '\r':
                if (i + 1 < body.size() && body[i + 1] == '\n') {
                    ++i;
                }
                break;
            case '\n':
                break;
            case '\\':
            case '\'':
            case '"':
                out.push_back(static_cast<unsigned char>(e));
                break;
            case 'a':
                out.push_back(7);
                break;
            case 'b':
                out.push_back(8);
                break;
            case 'f':
                out.push_back(12);
                break;
            case 'n':
                out.push_back(10);
                break;
            case 'r':
                out.push_back(13);
                break;
            case 't':
                out.push_back(9);
                break;
            case 'v':
                out.push_back(11);
                break;
            case 'x': {
                const int high = i + 1 < body.size() ? digitOf(body[i + 1], 16) : -1;
                const int low = i + 2 < body.size() ? digitOf(body[i + 2], 16) : -1;
                if (high < 0 || low < 0) {
                    return "found a \\x escape without two hexadecimal digits in a byte string";
                }
                out.push_back(static_cast<std::uint64_t>(high * 16 + low));
                i += 2;
                break;
            }
            default: {
                if (e < '0' || e > '7') {
                    return "found the unknown escape " + quoted(body.substr(i - 1, 2)) +
                           " in a byte string";
                }
                unsigned value = static_cast<unsigned>(e - '0');
                for (int k = 0;
                     k < 2 && i + 1 < body.size() && body[i + 1] >= '0' && body[i + 1] <= '7';
                     ++k) {
                    value = value * 8 + static_cast<unsigned>(body[++i] - '0');
                }
                if (value > 0xFF) {
                    return "found an octal escape above \\377 in a byte string";
                }
                out.push_back(value);
                break;
            }
        }
    }
    return {};
}

bool isWrapper(std::string_view word) {
    return word == "bytes" || word == "bytearray" || word == "array" || word == "tuple" ||
           word == "list" || word == "const";
}

bool isDirective(std::string_view word) {
    if (word.size() > 1 && word[0] == '.') {
        return true;
    }
    static constexpr std::array<std::string_view, 12> kWords = {
        "db", "dw", "dd", "defb", "defw", "byte", "word", "fcb", "fdb", "data", "dc.b", "dc.w"};
    const std::string lower = lowerCase(word);
    return std::find(kWords.begin(), kWords.end(), lower) != kWords.end();
}

char closerOf(char open) {
    return open == '{' ? '}' : open == '[' ? ']' : ')';
}

struct Node {
    bool list = false;
    std::uint64_t value = 0;
    std::vector<Node> items;
};

class Parser {
  public:
    Parser(std::string_view text, std::size_t start, std::size_t line, bool assembly,
           bool severalLines)
        : lexer_(text, start, line), assembly_(assembly), severalLines_(severalLines) {}

    // The items of the whole text, or false with `error` set.
    bool parse(std::vector<Node>& items) {
        bool comma = false;
        return parseItems(items, '\0', '\0', 0, 0, comma);
    }

    std::string error;

  private:
    Token take() {
        if (peeked_) {
            Token token = std::move(*peeked_);
            peeked_.reset();
            return token;
        }
        return lexer_.next();
    }

    const Token& peek() {
        if (!peeked_) {
            peeked_ = lexer_.next();
        }
        return *peeked_;
    }

    bool fail(std::size_t line, std::string message) {
        error = severalLines_ ? "line " + std::to_string(line) + ": " + message : message;
        return false;
    }

    bool count(std::size_t line, std::size_t values) {
        values_ += values;
        ++nodes_;
        if (values_ > kMaxPastedValues || nodes_ > 2 * kMaxPastedValues) {
            return fail(line, "found more than " + std::to_string(kMaxPastedValues) + " values");
        }
        return true;
    }

    // Items up to the bracket that closes `open` (or the end of the text for '\0').
    bool parseItems(std::vector<Node>& items, char open, char close, std::size_t openLine,
                    int depth, bool& sawComma) {
        bool afterComma = false;
        bool lastWasBytes = false;
        for (;;) {
            Token token = take();
            const bool wasBytes = lastWasBytes;
            lastWasBytes = false;
            switch (token.kind) {
                case Kind::End:
                    if (close != '\0') {
                        return fail(token.line, "found no '" + std::string(1, close) +
                                                    "' to close the '" + std::string(1, open) +
                                                    "' of line " + std::to_string(openLine));
                    }
                    return true;
                case Kind::Close:
                    if (close == '\0') {
                        return fail(token.line,
                                    "found " + quoted(token.text) + " without an opening bracket");
                    }
                    if (token.text[0] != close) {
                        return fail(token.line, "found " + quoted(token.text) + " where '" +
                                                    std::string(1, close) + "' should close the '" +
                                                    std::string(1, open) + "' of line " +
                                                    std::to_string(openLine));
                    }
                    return true;
                case Kind::Comma:
                    if (items.empty() && !afterComma) {
                        return fail(token.line, "found a comma before the first value");
                    }
                    if (afterComma) {
                        return fail(token.line, "found two commas in a row");
                    }
                    afterComma = true;
                    sawComma = true;
                    continue;
                case Kind::Number:
                    if (!count(token.line, 1)) {
                        return false;
                    }
                    items.push_back(Node{false, token.value, {}});
                    break;
                case Kind::BadNumber:
                    return fail(token.line, token.problem);
                case Kind::Bytes: {
                    if (!token.problem.empty()) {
                        return fail(token.line, token.problem);
                    }
                    // Adjacent byte strings are one: b'\x18' b'\x3c'.
                    if (!(wasBytes && !afterComma)) {
                        items.push_back(Node{true, 0, {}});
                    }
                    std::vector<std::uint64_t> bytes;
                    const std::string problem = decodeBytes(token.text, bytes);
                    if (!problem.empty()) {
                        return fail(token.line, problem);
                    }
                    if (!count(token.line, bytes.size())) {
                        return false;
                    }
                    for (const std::uint64_t b : bytes) {
                        items.back().items.push_back(Node{false, b, {}});
                    }
                    lastWasBytes = true;
                    break;
                }
                case Kind::Open: {
                    if (depth >= kMaxDepth) {
                        return fail(token.line, "found lists nested more than " +
                                                    std::to_string(kMaxDepth) + " deep");
                    }
                    Node list{true, 0, {}};
                    bool comma = false;
                    if (!count(token.line, 0) ||
                        !parseItems(list.items, token.text[0], closerOf(token.text[0]), token.line,
                                    depth + 1, comma)) {
                        return false;
                    }
                    // Python: (x) only groups; a tuple needs a comma, (x,).
                    if (token.text[0] == '(' && list.items.size() == 1 && !comma) {
                        items.push_back(std::move(list.items[0]));
                    } else {
                        items.push_back(std::move(list));
                    }
                    break;
                }
                case Kind::Word:
                    if (isWrapper(token.text) && peek().kind == Kind::Open &&
                        peek().text[0] == '(') {
                        if (depth >= kMaxDepth) {
                            return fail(token.line, "found lists nested more than " +
                                                        std::to_string(kMaxDepth) + " deep");
                        }
                        if (!parseCall(items, token, depth)) {
                            return false;
                        }
                        break;
                    }
                    // A directive, or a label without a colon in front of one (NASM).
                    if (assembly_ && close == '\0' &&
                        (isDirective(token.text) ||
                         (peek().kind == Kind::Word && isDirective(peek().text)))) {
                        continue;
                    }
                    return fail(token.line,
                                "found " + quoted(token.text) + " where a value should be");
                case Kind::Label:
                    if (assembly_ && close == '\0') {
                        continue;
                    }
                    return fail(token.line,
                                "found " + quoted(token.text) + " where a value should be");
                case Kind::String:
                    if (!token.problem.empty()) {
                        return fail(token.line, token.problem);
                    }
                    return fail(token.line, "found the text " + clipped(token.text) +
                                                " where a value should be");
                case Kind::Equals:
                    return fail(token.line, "found an '=' where a value should be");
                case Kind::Other:
                    if (token.text == "&") {  // Rust: &[...]
                        continue;
                    }
                    if (token.text == ";") {
                        return fail(token.line, "found ';' inside a list");
                    }
                    return fail(token.line,
                                "found " + quoted(token.text) + " where a value should be");
            }
            afterComma = false;
        }
    }

    // bytes(...), array('B', ...) and the like: the one list (or, for const, value) inside.
    bool parseCall(std::vector<Node>& items, const Token& word, int depth) {
        const Token open = take();
        if (word.text == "array" && peek().kind == Kind::String) {
            const Token code = take();
            if (!code.problem.empty()) {
                return fail(code.line, code.problem);
            }
            const Token comma = take();
            if (comma.kind != Kind::Comma) {
                return fail(comma.line, "found no ',' after the type code of array(...)");
            }
        }
        std::vector<Node> arguments;
        bool comma = false;
        if (!parseItems(arguments, '(', ')', open.line, depth + 1, comma)) {
            return false;
        }
        const bool wantsList = word.text != "const";
        if (arguments.size() != 1 || arguments[0].list != wantsList) {
            return fail(open.line, "found " + quoted(std::string(word.text) + "(...)") +
                                       (wantsList ? " without one list of values inside"
                                                  : " without one value inside"));
        }
        items.push_back(std::move(arguments[0]));
        return true;
    }

    Lexer lexer_;
    std::optional<Token> peeked_;
    bool assembly_;
    bool severalLines_;
    std::size_t values_ = 0;
    std::size_t nodes_ = 0;
};

// Where the values begin: after the first '=' outside brackets, or for a text that begins
// with a declaration's words and has no '=', at its first '{'.
struct Start {
    std::size_t pos = 0;
    std::size_t line = 1;
    bool assembly = true;  // no declaration: labels and directives may separate values
    std::string error;
};

Start findStart(std::string_view text, bool severalLines) {
    const auto where = [severalLines](std::size_t line) {
        return severalLines ? "line " + std::to_string(line) + ": " : std::string{};
    };
    Lexer lexer(text);
    Start start;
    bool haveEquals = false;
    std::optional<Token> first;
    std::optional<Token> second;
    std::optional<Start> brace;
    for (;;) {
        const int depth = lexer.depth();
        Token token = lexer.next();
        if (token.kind == Kind::End) {
            break;
        }
        if (!first) {
            first = token;
        } else if (!second) {
            second = token;
        }
        if (depth != 0) {
            continue;
        }
        if (token.kind == Kind::Equals) {
            if (haveEquals) {
                start.error =
                    where(token.line) + "found a second '=': paste one declaration at a time";
                return start;
            }
            haveEquals = true;
            start.pos = static_cast<std::size_t>(token.text.data() + 1 - text.data());
            start.line = token.line;
            start.assembly = false;
        } else if (token.kind == Kind::Open && token.text[0] == '{' && !brace) {
            brace = Start{
                static_cast<std::size_t>(token.text.data() - text.data()), token.line, false, {}};
        }
    }
    const bool call = second && second->kind == Kind::Open && second->text[0] == '(';
    if (haveEquals || !first || first->kind != Kind::Word || (isWrapper(first->text) && call) ||
        isDirective(first->text) ||
        (second && second->kind == Kind::Word && isDirective(second->text))) {
        return start;
    }
    if (brace) {
        return *brace;
    }
    start.error = where(first->line) + "found " + quoted(first->text) +
                  " but no '=' or '{' before the values";
    return start;
}

std::string display(DisplayKind kind) {
    switch (kind) {
        case DisplayKind::Digit2:
            return "the fifteen-segment digit";
        case DisplayKind::Matrix:
            return "the matrix";
        case DisplayKind::Digit1:
        default:
            return "the seven-segment digit";
    }
}

std::string plural(std::size_t n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

std::string hex(std::uint64_t value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    do {
        out.insert(out.begin(), kDigits[value & 0xFu]);
        value >>= 4;
    } while (value != 0);
    return "0x" + out;
}

}  // namespace

PasteResult readPastedCode(std::string_view text) {
    const bool severalLines = text.find_first_of("\r\n") != std::string_view::npos;
    const Start start = findStart(text, severalLines);
    if (!start.error.empty()) {
        return {std::nullopt, start.error};
    }
    Parser parser(text, start.pos, start.line, start.assembly, severalLines);
    std::vector<Node> items;
    if (!parser.parse(items)) {
        return {std::nullopt, parser.error};
    }
    // The outer brackets of a declaration hold the list: {1, 2} is the list 1, 2.
    const std::vector<Node>& content = items.size() == 1 && items[0].list ? items[0].items : items;
    if (content.empty()) {
        return {std::nullopt, items.empty() ? "found no values" : "found an empty list"};
    }
    const bool anyList =
        std::any_of(content.begin(), content.end(), [](const Node& n) { return n.list; });
    const bool allLists =
        std::all_of(content.begin(), content.end(), [](const Node& n) { return n.list; });
    PastedCode code;
    if (!anyList) {
        for (const Node& n : content) {
            code.values.push_back(n.value);
        }
        return {std::move(code), {}};
    }
    if (!allLists) {
        return {std::nullopt, "found single values mixed with lists"};
    }
    code.grouped = true;
    for (const Node& group : content) {
        std::vector<std::uint64_t> values;
        for (const Node& n : group.items) {
            if (n.list) {
                return {std::nullopt, "found lists nested three deep"};
            }
            values.push_back(n.value);
        }
        code.groups.push_back(std::move(values));
    }
    return {std::move(code), {}};
}

PasteFit fitPaste(const PasteResult& read, DisplayKind kind, PasteUse use) {
    PasteFit fit;
    if (!read.code) {
        fit.error = read.error.empty() ? "found no values" : read.error;
        return fit;
    }
    const PastedCode& code = *read.code;
    const bool matrix = kind == DisplayKind::Matrix;
    const std::size_t per = matrix ? 8 : 1;
    const std::uint64_t max = kind == DisplayKind::Digit2 ? 0x7FFF : 0xFF;
    const std::string name = display(kind);

    std::vector<std::vector<std::uint64_t>> entries;
    if (use == PasteUse::Pattern) {
        if (code.grouped && code.groups.size() != 1) {
            fit.error = "found " + plural(code.groups.size(), "group", "groups") + " of values; " +
                        name + " needs " + plural(per, "value", "values");
            return fit;
        }
        const auto& values = code.grouped ? code.groups[0] : code.values;
        if (values.size() != per) {
            fit.error = "found " + plural(values.size(), "value", "values") + "; " + name +
                        " needs " + std::to_string(per);
            return fit;
        }
        entries.push_back(values);
    } else if (code.grouped) {
        for (std::size_t e = 0; e < code.groups.size(); ++e) {
            if (code.groups[e].size() != per) {
                fit.error = "entry " + std::to_string(e + 1) + " has " +
                            plural(code.groups[e].size(), "value", "values") + "; each entry for " +
                            name + " needs " + std::to_string(per);
                return fit;
            }
        }
        entries = code.groups;
    } else {
        if (code.values.size() % per != 0) {
            fit.error = "found " + plural(code.values.size(), "value", "values") +
                        "; a matrix set needs 8 per entry";
            return fit;
        }
        for (std::size_t at = 0; at < code.values.size(); at += per) {
            entries.emplace_back(code.values.begin() + static_cast<std::ptrdiff_t>(at),
                                 code.values.begin() + static_cast<std::ptrdiff_t>(at + per));
        }
    }

    for (std::size_t e = 0; e < entries.size(); ++e) {
        std::vector<std::uint32_t> numbers;
        for (const std::uint64_t value : entries[e]) {
            if (value > max) {
                fit.error = (use == PasteUse::Set ? "entry " + std::to_string(e + 1) + ": " : "") +
                            hex(value) + " (" + std::to_string(value) +
                            ") is out of range: " + name + " takes 0 to " + hex(max);
                fit.patterns.clear();
                return fit;
            }
            numbers.push_back(static_cast<std::uint32_t>(value));
        }
        fit.patterns.push_back(std::move(numbers));
    }
    return fit;
}

}  // namespace quorvane
