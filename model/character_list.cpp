#include "character_list.h"

#include <algorithm>
#include <unordered_set>

#include "pattern_set.h"
#include "utf8.h"

namespace quorvane {

namespace {

constexpr char32_t kLastCodePoint = 0x10FFFF;

bool isSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

bool isControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

}  // namespace

std::vector<char32_t> printableAscii() {
    return characterRange(0x20, 0x7E);
}

std::vector<char32_t> characterRange(char32_t first, char32_t last) {
    last = std::min(last, kLastCodePoint);
    std::vector<char32_t> out;
    if (first > last) {
        return out;
    }
    out.reserve(last - first + 1);
    for (char32_t c = first;; ++c) {
        if (!isSurrogate(c)) {
            out.push_back(c);
        }
        if (c == last) {
            break;
        }
    }
    return out;
}

CharacterList charactersFromText(std::string_view utf8) {
    CharacterList list;
    std::unordered_set<char32_t> seen;
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t start = at;
        const std::optional<char32_t> c = decodeUtf8(utf8, at);
        if (!c) {
            return {{},
                    "The character list is not valid UTF-8 (at byte " + std::to_string(start + 1) +
                        ")."};
        }
        if (!isControl(*c) && seen.insert(*c).second) {
            list.characters.push_back(*c);
        }
    }
    if (list.characters.empty()) {
        list.error = "The character list is empty.";
    }
    return list;
}

std::string utf8Text(char32_t c) {
    std::string out;
    if (isSurrogate(c) || c > kLastCodePoint) {
        return out;
    }
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

std::string glyphEntryName(char32_t c) {
    if (c == U' ') {
        return "blank";
    }
    const std::string text = utf8Text(c);
    NameResult cleaned = cleanEntryName(text);
    // Trimming whitespace changes the name; such a character cannot stand for itself.
    if (!cleaned.name || *cleaned.name != text) {
        return {};
    }
    return std::move(*cleaned.name);
}

}  // namespace quorvane
