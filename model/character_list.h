#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

// The characters a font import asks for, in order, each once; or why a typed list was refused
// (characters then empty).
struct CharacterList {
    std::vector<char32_t> characters;
    std::string error;
};

// U+0020 to U+007E, the default of a font import.
std::vector<char32_t> printableAscii();

// Every code point from `first` to `last`, both included, leaving out the surrogates; `last`
// is capped at U+10FFFF. Empty when first > last.
std::vector<char32_t> characterRange(char32_t first, char32_t last);

// The characters of a typed UTF-8 list, in the order typed, repeats dropped. Control
// characters (a tab or line break pasted with the list) are left out. Refused: text that is
// not valid UTF-8, and a list with no character left.
CharacterList charactersFromText(std::string_view utf8);

// The UTF-8 text of one code point (nothing for a surrogate or one beyond U+10FFFF).
std::string utf8Text(char32_t c);

// The set entry name of a glyph: the character itself, or "blank" for the space (entry names
// are trimmed, and a typed space finds "blank"). Empty for a character that cannot name an
// entry: a control character or other whitespace that trimming removes.
std::string glyphEntryName(char32_t c);

}  // namespace quorvane
