#include "paste_names.h"

#include <algorithm>
#include <limits>

#include "pattern_set.h"

namespace quorvane {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The name a comment gives: its text without doc-comment marks, blanks and leading binary
// digits; empty when that is no valid entry name.
std::string nameOf(std::string_view text) {
    const auto trim = [&text] {
        while (!text.empty() && isBlank(text.front())) {
            text.remove_prefix(1);
        }
        while (!text.empty() && isBlank(text.back())) {
            text.remove_suffix(1);
        }
    };
    // "///", "//!", "/** ... */" and ";;" leave marks of their own.
    while (!text.empty() && (text.front() == '/' || text.front() == '*' || text.front() == '!' ||
                             text.front() == ';' || text.front() == '#')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == '*') {
        text.remove_suffix(1);
    }
    trim();
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'b' || text[1] == 'B')) {
        std::size_t end = 2;
        while (end < text.size() && (text[end] == '0' || text[end] == '1')) {
            ++end;
        }
        if (end > 2 && (end == text.size() || isBlank(text[end]))) {
            text.remove_prefix(end);
            trim();
        }
    }
    if (text.empty()) {
        return {};
    }
    const NameResult cleaned = cleanEntryName(text);
    return cleaned.name.value_or(std::string{});
}

struct Entry {
    std::size_t begin;
    std::size_t end;
    std::size_t line;     // where the entry begins
    std::size_t endLine;  // where it ends
};

}  // namespace

std::vector<std::string> pastedEntryNames(const PastedCode& code, std::size_t perEntry) {
    if (perEntry == 0 || code.spans.empty() || code.spans.size() % perEntry != 0 ||
        code.comments.empty()) {
        return {};
    }
    std::vector<Entry> entries;
    for (std::size_t at = 0; at < code.spans.size(); at += perEntry) {
        const PasteSpan& first = code.spans[at];
        const PasteSpan& last = code.spans[at + perEntry - 1];
        entries.push_back({first.begin, last.end, first.line, last.endLine});
    }
    // Comments outside the list's brackets belong to the statement, not to an entry.
    const std::size_t listBegin = code.list ? code.list->begin : 0;
    const std::size_t listEnd =
        code.list ? code.list->end - 1 : std::numeric_limits<std::size_t>::max();

    const std::size_t n = entries.size();
    // Filled by push_back: GCC 12 at -O2 misreads a vector of n strings built at once
    // (-Wfree-nonheap-object).
    std::vector<std::string> after;
    std::vector<std::string> before;
    for (std::size_t e = 0; e < n; ++e) {
        after.emplace_back();
        before.emplace_back();
    }
    std::size_t afterCount = 0;
    std::size_t beforeCount = 0;
    std::size_t c = 0;
    const auto& comments = code.comments;
    for (std::size_t e = 0; e < n; ++e) {
        const std::size_t from = e == 0 ? listBegin : entries[e - 1].end;
        const std::size_t to = e + 1 < n ? entries[e + 1].begin : listEnd;
        while (c < comments.size() && comments[c].span.begin < from) {
            ++c;
        }
        // Before the entry: the last block comment ending on the line where it begins.
        for (std::size_t k = c; k < comments.size() && comments[k].span.end <= entries[e].begin;
             ++k) {
            const PasteSpan& s = comments[k].span;
            if (comments[k].block && s.endLine == entries[e].line) {
                before[e] = nameOf(comments[k].text);
            }
        }
        // An entry of several values or lines may carry its name on the line above it, as
        // assembler writes one: "/* arrow */" then ".byte ...".
        if (before[e].empty() && (perEntry > 1 || entries[e].endLine > entries[e].line)) {
            const std::size_t previousLine = e == 0 ? 0 : entries[e - 1].endLine;
            for (std::size_t k = c; k < comments.size() && comments[k].span.end <= entries[e].begin;
                 ++k) {
                const PasteSpan& s = comments[k].span;
                if (s.line > previousLine && s.endLine + 1 == entries[e].line) {
                    before[e] = nameOf(comments[k].text);
                }
            }
        }
        // A list over several lines may carry its name after its opening bracket: "{  // arrow".
        if (before[e].empty() && entries[e].endLine > entries[e].line) {
            for (std::size_t k = c; k < comments.size() && comments[k].span.begin < entries[e].end;
                 ++k) {
                const PasteSpan& s = comments[k].span;
                if (s.begin > entries[e].begin && s.line == entries[e].line) {
                    before[e] = nameOf(comments[k].text);
                    break;
                }
            }
        }
        // After it: the first comment that begins on the line where it ends.
        for (std::size_t k = c; k < comments.size() && comments[k].span.begin < to; ++k) {
            const PasteSpan& s = comments[k].span;
            if (s.begin >= entries[e].end) {
                if (s.line == entries[e].endLine) {
                    after[e] = nameOf(comments[k].text);
                }
                break;
            }
        }
        afterCount += after[e].empty() ? 0 : 1;
        beforeCount += before[e].empty() ? 0 : 1;
    }
    if (afterCount == 0 && beforeCount == 0) {
        return {};
    }
    if (afterCount >= beforeCount) {
        return after;
    }
    return before;
}

std::string_view characterOrderLabel(CharacterOrder order) {
    switch (order) {
        case CharacterOrder::Digits:
            return "0\u20139";
        case CharacterOrder::HexDigits:
            return "0\u2013F";
        case CharacterOrder::Ascii:
            return "printable ASCII from the space";
    }
    return {};
}

std::optional<std::vector<std::string>> characterOrderNames(CharacterOrder order,
                                                            std::size_t count) {
    std::vector<std::string> names;
    switch (order) {
        case CharacterOrder::Digits:
        case CharacterOrder::HexDigits: {
            const std::string_view digits = "0123456789ABCDEF";
            const std::size_t size = order == CharacterOrder::Digits ? 10 : 16;
            for (std::size_t k = 0; k < size; ++k) {
                names.emplace_back(1, digits[k]);
            }
            break;
        }
        case CharacterOrder::Ascii:
            names.emplace_back("blank");
            for (char ch = '!'; ch <= '~'; ++ch) {
                names.emplace_back(1, ch);
            }
            names.emplace_back("DEL");
            break;
    }
    if (count > names.size()) {
        return std::nullopt;
    }
    names.resize(count);
    return names;
}

std::vector<CharacterOrder> characterOrdersFor(std::size_t count) {
    std::vector<CharacterOrder> orders;
    if (count < 2) {
        return orders;
    }
    for (const CharacterOrder order : kCharacterOrders) {
        if (characterOrderNames(order, count)) {
            orders.push_back(order);
        }
    }
    return orders;
}

}  // namespace quorvane
