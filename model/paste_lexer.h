#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The tokens of pasted source code, for the paste reader (code_paste.h).
namespace quorvane::paste {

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

// The value of `c` as a digit of `base` (up to 36), or -1.
int digitOf(char c, int base);
std::string lowerCase(std::string_view text);
// A piece of the input as a message shows it: at most 24 bytes, anything but printable ASCII
// as '?'; quoted() puts it in single quotes.
std::string clipped(std::string_view text);
std::string quoted(std::string_view text);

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

// A comment's text without its markers, and where the whole comment lies in the input.
struct Comment {
    std::string_view text;
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t line = 1;     // where it begins
    std::size_t endLine = 1;  // where it ends
    bool block = false;       // /* ... */, which a value may follow on its line
};

struct Token {
    Kind kind = Kind::End;
    std::string_view text;
    std::uint64_t value = 0;
    std::string problem;  // for BadNumber, and for a Bytes or String literal left open
    std::size_t line = 1;
};

// Splits the text into tokens. Blanks and comments are skipped; a ';' outside brackets ends
// the line (assembler comment or end of a C statement), inside brackets it is a token.
class Lexer {
  public:
    explicit Lexer(std::string_view text, std::size_t pos = 0, std::size_t line = 1)
        : text_(text), pos_(pos), line_(line) {}

    int depth() const { return depth_; }

    // The comments skipped from now on are added to `comments` (which must outlive the lexer).
    void recordComments(std::vector<Comment>* comments) { comments_ = comments; }

    // The next token; Kind::End at the end of the text (and on every call after it).
    Token next();

  private:
    char at(std::size_t pos) const { return pos < text_.size() ? text_[pos] : '\0'; }

    Token& single(Token& token, Kind kind);
    void countBreak(std::size_t pos);
    void skipToLineEnd();
    void record(std::size_t begin, std::size_t textBegin, std::size_t textEnd, std::size_t line,
                bool block);
    void skipBlanks();

    // "#define NAME" in front of a value: the value is read, the rest of the line is not a
    // comment. Only "#define" written together at the start of a line (so that a comment such
    // as "# define x" stays a comment); a macro with parameters is skipped like any '#' line.
    bool skipDefineName();

    // Letters, digits, _ and ' between two of them, and a point before a digit (so that 1.5
    // is one token, refused as a fraction).
    void takeNumberRun();

    // A '...' or "..." literal whose contents start at `from`; it may not span a line break
    // except through a backslash.
    Token& quotedLiteral(Token& token, Kind kind, std::size_t start, std::size_t from);

    std::string_view text_;
    std::size_t pos_;
    std::size_t line_;
    int depth_ = 0;
    std::vector<Comment>* comments_ = nullptr;
};

// The bytes of a b'...' literal (Python and Rust escapes), or a message.
std::string decodeBytes(std::string_view literal, std::vector<std::uint64_t>& out);

}  // namespace quorvane::paste
