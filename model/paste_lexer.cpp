/*
 * Turns text into tokens one call at a time: skipBlanks moves the cursor past blanks and comments,
 * the next character picks the kind of token, and a helper takes the rest. Position, line and
 * bracket depth carry over between calls; the depth decides whether a ';' starts a comment, and
 * line breaks are passed only by code that calls countBreak. A number is first taken as one run
 * and then judged by numberToken, so a malformed one gives a single BadNumber with its message.
 * Byte strings are only delimited by the lexer; decodeBytes turns their text into values.
 */
#include "paste_lexer.h"

#include <algorithm>
#include <array>
#include <limits>

namespace quorvane::paste {

namespace {

constexpr std::array<std::string_view, 12> kRustSuffixes = {
    "u8", "u16", "u32", "u64", "u128", "usize", "i8", "i16", "i32", "i64", "i128", "isize"};
constexpr std::array<std::string_view, 7> kCSuffixes = {"u", "l", "ul", "lu", "ll", "ull", "llu"};

// No suffix at all counts as valid. C suffixes match in any case but Rust ones only in lower case,
// so 1UL and 1u8 pass while 1U8 does not.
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
            // Tested before multiplying, as value * b + d would wrap around. After an overflow the
            // scan goes on, so that `pos` still ends behind the digits and the caller sees the
            // right suffix.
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
    // `run` must not be empty, since its first character is read unconditionally.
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
        // The whole body has to be digits, without separators; otherwise the run falls through to
        // the general reading below. The body is not empty here, so `any` needs no check.
        if (run.size() > 1 && last == 'h' &&
            std::all_of(body.begin(), body.end(), [](char c) { return digitOf(c, 16) >= 0; })) {
            std::size_t at = 0;
            bool any = false;
            if (!readDigits(body, at, 16, token.value, any)) {
                return bad(", which is too large");
            }
            return token;
        }
        // Only runs without a prefix get here: 0b1 was taken as binary above, while 101b is read
        // as 5. With another digit, as in 12b, the b ends up as an invalid suffix.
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
    // Comes before the suffix check so that 1.5 and 1e3 are reported as fractions or exponents and
    // not as malformed numbers. The e counts only in base 10; in base 16 it is a digit and never
    // starts the suffix.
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

// A capital B with one to eight binary digits, B0 to B11111111, so the value fits a byte. B102 or
// a longer run stays a word.
bool isArduinoLiteral(std::string_view word) {
    return word.size() >= 2 && word.size() <= 9 && word[0] == 'B' &&
           std::all_of(word.begin() + 1, word.end(), [](char c) { return c == '0' || c == '1'; });
}

}  // namespace

int digitOf(char c, int base) {
    // Above every base up to 36, so a character that is neither digit nor letter yields -1.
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

std::string clipped(std::string_view text) {
    constexpr std::size_t kMax = 24;
    std::string out(text.substr(0, kMax));
    // Works byte by byte, so a two-byte UTF-8 character shows as two question marks.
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

Token Lexer::next() {
    skipBlanks();
    Token token;
    // Taken after the blanks are skipped, so it is the line where the token itself begins.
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
        // A stray closing bracket must not take the depth below 0: a ';' is a comment or statement
        // end only at exactly 0.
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
    // Has to come before the word branch, which would take the b as a word and leave the quoted
    // part as a String.
    if ((c == 'b' || c == 'B') && (after == '\'' || after == '"')) {
        return quotedLiteral(token, Kind::Bytes, start, pos_ + 2);
    }
    // The digits are taken along with the sign, so the message shows the whole value and no valid
    // number is left over for the next call.
    if (c == '-' && isDigit(after)) {
        ++pos_;
        takeNumberRun();
        token.kind = Kind::BadNumber;
        token.text = text_.substr(start, pos_ - start);
        token.problem = "found a negative value: " + quoted(token.text);
        return token;
    }
    // '$' and '%' are number prefixes only with a fitting digit behind them; otherwise they end up
    // as Other.
    if (isDigit(c) || (c == '$' && digitOf(after, 16) >= 0) ||
        (c == '%' && (after == '0' || after == '1'))) {
        ++pos_;
        takeNumberRun();
        Token number = numberToken(text_.substr(start, pos_ - start));
        // numberToken knows nothing of positions, and its token still has the default line.
        number.line = token.line;
        return number;
    }
    if (isLetter(c) || c == '_' || c == '.') {
        while (pos_ < text_.size() && (isAlnum(text_[pos_]) || text_[pos_] == '_' ||
                                       text_[pos_] == '.' || text_[pos_] == '$')) {
            ++pos_;
        }
        token.text = text_.substr(start, pos_ - start);
        // Checked before the label test, so B101 is a number even with a colon behind it.
        if (isArduinoLiteral(token.text)) {
            token.kind = Kind::Number;
            std::size_t from = 1;
            bool any = false;
            readDigits(token.text, from, 2, token.value, any);
            return token;
        }
        token.kind = Kind::Word;
        // A double colon makes no label: std::array gives the word std, two Other tokens and the
        // word array.
        if (at(pos_) == ':' && at(pos_ + 1) != ':') {
            ++pos_;
            token.kind = Kind::Label;
            token.text = text_.substr(start, pos_ - start);
        }
        return token;
    }
    // Anything else: one character (a whole UTF-8 sequence, for the message).
    ++pos_;
    // Continuation bytes have 10 as their top two bits; at most three follow the first byte.
    while (pos_ < text_.size() && pos_ - start < 4 &&
           (static_cast<unsigned char>(text_[pos_]) & 0xC0u) == 0x80u) {
        ++pos_;
    }
    token.kind = Kind::Other;
    token.text = text_.substr(start, pos_ - start);
    return token;
}

Token& Lexer::single(Token& token, Kind kind) {
    token.kind = kind;
    token.text = text_.substr(pos_, 1);
    ++pos_;
    return token;
}

// For a CR LF nothing is counted at the CR, only at the LF, so a caller has to pass the LF as
// well.
void Lexer::countBreak(std::size_t pos) {
    // CR LF is one line break, as are a lone CR and a lone LF.
    if (text_[pos] == '\n' || (text_[pos] == '\r' && at(pos + 1) != '\n')) {
        ++line_;
    }
}

void Lexer::skipToLineEnd() {
    while (pos_ < text_.size() && text_[pos_] != '\n' && text_[pos_] != '\r') {
        ++pos_;
    }
}

// Call it once the cursor is past the comment: the end position and end line are taken from the
// lexer's current state.
void Lexer::record(std::size_t begin, std::size_t textBegin, std::size_t textEnd, std::size_t line,
                   bool block) {
    if (comments_ != nullptr) {
        comments_->push_back(
            Comment{text_.substr(textBegin, textEnd - textBegin), begin, pos_, line, line_, block});
    }
}

void Lexer::skipBlanks() {
    while (pos_ < text_.size()) {
        const char c = text_[pos_];
        const char after = at(pos_ + 1);
        const std::size_t begin = pos_;
        const std::size_t line = line_;
        if (c == '\n' || c == '\r') {
            countBreak(pos_++);
        } else if (c == ' ' || c == '\t' || c == '\v' || c == '\f') {
            ++pos_;
        } else if (c == '/' && after == '/') {
            skipToLineEnd();
            record(begin, begin + 2, pos_, line, false);
        } else if (c == '/' && after == '*') {
            pos_ += 2;
            while (pos_ < text_.size() && !(text_[pos_] == '*' && at(pos_ + 1) == '/')) {
                countBreak(pos_++);
            }
            const std::size_t textEnd = pos_;
            // A comment left open has run to the end of the text, where stepping over the closing
            // mark would go too far.
            pos_ = std::min(pos_ + 2, text_.size());
            record(begin, begin + 2, textEnd, line, true);
        } else if (c == '#' && skipDefineName()) {
            continue;
        } else if (c == '#' || c == '@' || (c == ';' && depth_ == 0)) {
            skipToLineEnd();
            record(begin, begin + 1, pos_, line, false);
        } else {
            return;
        }
    }
}

bool Lexer::skipDefineName() {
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
    // Without a blank after it, "#define" is only the start of a longer word, such as "#defined".
    if (at == nameStart || at >= text_.size() || !(isLetter(text_[at]) || text_[at] == '_')) {
        return false;
    }
    while (at < text_.size() && (isAlnum(text_[at]) || text_[at] == '_')) {
        ++at;
    }
    // Only a bracket directly behind the name means parameters: "#define F(x)" is refused here,
    // "#define F (1)" is not.
    if (at < text_.size() && text_[at] == '(') {
        return false;
    }
    pos_ = at;
    return true;
}

// The caller has already stepped over the first character, which the look back at pos_ - 1 relies
// on. In "0..8" the run stops after the 0, because a point needs a letter or digit on both sides.
void Lexer::takeNumberRun() {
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

// `from` must be just behind the opening quote, which is read back to know what closes the
// literal. A literal left open keeps its kind but has `problem` set, and the cursor stays at the
// line break so that skipBlanks counts it.
Token& Lexer::quotedLiteral(Token& token, Kind kind, std::size_t start, std::size_t from) {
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
        // The character behind a backslash is stepped over unseen, so an escaped quote does not
        // close the literal. For an escaped CR LF the cursor moves to the LF first, which makes it
        // one break.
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

// Expects a closed literal, as the prefix, both quotes and nothing else are cut off by length: b''
// leaves an empty body. An empty result means success; on a message, `out` keeps the bytes
// appended before the problem.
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
            // A backslash before a line break joins the lines and adds no byte.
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
                // Exactly two digits are taken: \x41 gives 4 * 16 + 1 = 65, and in \x414 the last
                // 4 is a character of its own.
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
                // Takes up to two more octal digits and leaves `i` on the last one, as the outer
                // loop advances past it. \101 gives 65, and \08 gives 0 followed by the character
                // 8.
                for (int k = 0;
                     k < 2 && i + 1 < body.size() && body[i + 1] >= '0' && body[i + 1] <= '7';
                     ++k) {
                    value = value * 8 + static_cast<unsigned>(body[++i] - '0');
                }
                // Three octal digits can reach 511, more than a byte holds: \400 is 256 and
                // refused.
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

}  // namespace quorvane::paste
