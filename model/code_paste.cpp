#include "code_paste.h"

#include <algorithm>
#include <array>

#include "code_text.h"
#include "mask_text.h"
#include "paste_lexer.h"
#include "pattern.h"
#include "set_commands.h"

namespace quorvane {

namespace {

using paste::clipped;
using paste::decodeBytes;
using paste::Kind;
using paste::Lexer;
using paste::lowerCase;
using paste::quoted;
using paste::Token;

constexpr int kMaxDepth = 8;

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

// Directives that give values, as against those that place or name them (.section, .global).
bool isDataDirective(std::string_view word) {
    static constexpr std::array<std::string_view, 13> kData = {
        ".byte",  ".hword", ".word",  ".short", ".long", ".int", ".quad",
        ".2byte", ".4byte", ".8byte", ".dc.b",  ".dc.w", ".dc.l"};
    const std::string lower = lowerCase(word);
    return lower.empty() || lower[0] != '.' ||
           std::find(kData.begin(), kData.end(), lower) != kData.end();
}

char closerOf(char open) {
    return open == '{' ? '}' : open == '[' ? ']' : ')';
}

struct Node {
    bool list = false;
    std::uint64_t value = 0;
    std::vector<Node> items;
    PasteSpan span;
};

class Parser {
  public:
    Parser(std::string_view text, std::size_t start, std::size_t line, bool assembly,
           bool severalLines)
        : text_(text), lexer_(text, start, line), assembly_(assembly), severalLines_(severalLines) {
        lexer_.recordComments(&comments);
    }

    // The items of the whole text, or false with `error` set.
    bool parse(std::vector<Node>& items) {
        bool comma = false;
        PasteSpan end;
        return parseItems(items, '\0', '\0', 0, 0, comma, end);
    }

    std::string error;
    std::vector<paste::Comment> comments;

  private:
    std::size_t offset(const Token& token) const {
        return static_cast<std::size_t>(token.text.data() - text_.data());
    }

    PasteSpan spanOf(const Token& token) const {
        const std::size_t begin = offset(token);
        return {begin, begin + token.text.size(), token.line, token.line};
    }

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
    // `closing` is where the closing bracket stands.
    bool parseItems(std::vector<Node>& items, char open, char close, std::size_t openLine,
                    int depth, bool& sawComma, PasteSpan& closing) {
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
                    closing = spanOf(token);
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
                    items.push_back(Node{false, token.value, {}, spanOf(token)});
                    break;
                case Kind::BadNumber:
                    return fail(token.line, token.problem);
                case Kind::Bytes: {
                    if (!token.problem.empty()) {
                        return fail(token.line, token.problem);
                    }
                    // Adjacent byte strings are one: b'\x18' b'\x3c'.
                    if (!(wasBytes && !afterComma)) {
                        items.push_back(Node{true, 0, {}, spanOf(token)});
                    }
                    items.back().span.end = spanOf(token).end;
                    items.back().span.endLine = token.line;
                    std::vector<std::uint64_t> bytes;
                    const std::string problem = decodeBytes(token.text, bytes);
                    if (!problem.empty()) {
                        return fail(token.line, problem);
                    }
                    if (!count(token.line, bytes.size())) {
                        return false;
                    }
                    for (const std::uint64_t b : bytes) {
                        items.back().items.push_back(Node{false, b, {}, spanOf(token)});
                    }
                    lastWasBytes = true;
                    break;
                }
                case Kind::Open: {
                    if (depth >= kMaxDepth) {
                        return fail(token.line, "found lists nested more than " +
                                                    std::to_string(kMaxDepth) + " deep");
                    }
                    Node list{true, 0, {}, spanOf(token)};
                    bool comma = false;
                    PasteSpan end;
                    if (!count(token.line, 0) ||
                        !parseItems(list.items, token.text[0], closerOf(token.text[0]), token.line,
                                    depth + 1, comma, end)) {
                        return false;
                    }
                    list.span.end = end.end;
                    list.span.endLine = end.endLine;
                    // Python: (x) only groups; a tuple needs a comma, (x,).
                    if (token.text[0] == '(' && list.items.size() == 1 && !comma) {
                        if (list.items[0].list) {
                            list.items[0].span = list.span;  // the brackets hold its values
                        }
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
                    // .section .rodata, .global name, .balign 2: nothing of that line is a value.
                    if (assembly_ && close == '\0' && isDirective(token.text) &&
                        !isDataDirective(token.text)) {
                        while (peek().kind != Kind::End && peek().line == token.line) {
                            take();
                        }
                        continue;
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
        PasteSpan end;
        if (!parseItems(arguments, '(', ')', open.line, depth + 1, comma, end)) {
            return false;
        }
        const bool wantsList = word.text != "const";
        if (arguments.size() != 1 || arguments[0].list != wantsList) {
            return fail(open.line, "found " + quoted(std::string(word.text) + "(...)") +
                                       (wantsList ? " without one list of values inside"
                                                  : " without one value inside"));
        }
        // The call is the item: its brackets hold the list.
        arguments[0].span = {offset(word), end.end, word.line, end.endLine};
        items.push_back(std::move(arguments[0]));
        return true;
    }

    std::string_view text_;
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

std::string plural(std::size_t n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// "0x" and as many upper-case hexadecimal digits as the value needs.
std::string hex(std::uint64_t value) {
    return valueText(value, 1, Notation::Hex);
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
    const bool bracketed = items.size() == 1 && items[0].list;
    const std::vector<Node>& content = bracketed ? items[0].items : items;
    if (content.empty()) {
        return {std::nullopt, items.empty() ? "found no values" : "found an empty list"};
    }
    PastedCode code;
    for (const Node& n : content) {
        code.spans.push_back(n.span);
    }
    if (bracketed) {
        code.list = items[0].span;
    }
    for (const paste::Comment& comment : parser.comments) {
        code.comments.push_back({std::string(comment.text),
                                 {comment.begin, comment.end, comment.line, comment.endLine},
                                 comment.block});
    }
    const bool anyList =
        std::any_of(content.begin(), content.end(), [](const Node& n) { return n.list; });
    const bool allLists =
        std::all_of(content.begin(), content.end(), [](const Node& n) { return n.list; });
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

PasteFit fitPaste(const PasteResult& read, const DisplayDescription& desc, PasteUse use,
                  MatrixLines lines) {
    PasteFit fit;
    if (!read.code) {
        fit.error = read.error.empty() ? "found no values" : read.error;
        return fit;
    }
    const PastedCode& code = *read.code;
    const ValueShape shape = valueShape(desc, lines);
    const std::size_t per = static_cast<std::size_t>(shape.count);
    const std::uint64_t max =
        shape.bits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << shape.bits) - 1;
    const std::string name = displayPhrase(desc);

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
            const std::string noun = setNoun(desc);
            fit.error = "found " + plural(code.values.size(), "value", "values") + "; " +
                        std::string(article(noun)) + " " + noun + " set needs " +
                        std::to_string(per) + " per entry";
            return fit;
        }
        for (std::size_t at = 0; at < code.values.size(); at += per) {
            entries.emplace_back(code.values.begin() + static_cast<std::ptrdiff_t>(at),
                                 code.values.begin() + static_cast<std::ptrdiff_t>(at + per));
        }
    }

    for (std::size_t e = 0; e < entries.size(); ++e) {
        for (const std::uint64_t value : entries[e]) {
            if (value > max) {
                fit.error = (use == PasteUse::Set ? "entry " + std::to_string(e + 1) + ": " : "") +
                            hex(value) + " (" + std::to_string(value) +
                            ") is out of range: " + name + " takes 0 to " + hex(max);
                fit.patterns.clear();
                return fit;
            }
        }
        fit.patterns.push_back(std::move(entries[e]));
    }
    return fit;
}

}  // namespace quorvane
