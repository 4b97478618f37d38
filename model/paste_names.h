#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "code_paste.h"

namespace quorvane {

// The names of pasted set entries, read from the comments beside them, as code writes them:
// a comment after an entry on the line where the entry ends ("0x3F,  // 0", "{...},  # heart",
// ".byte 1, 2  ; a"), or a block comment just before an entry on the line where it begins
// ("/* A */ 0x77"), or a comment after the opening bracket of an entry written over several
// lines ("{  // arrow"). One list uses one of the two: the one that names more entries (the comment
// after, on a tie). A comment after the list's closing bracket names nothing, and binary
// digits at the start of a comment (0b00111111, written beside hexadecimal) are not part of
// the name. `perEntry` values make one entry (8 for matrix frames written as one flat list).
// One name per entry, empty where none is given (or it is no valid entry name); an empty list
// when no entry has a name.
std::vector<std::string> pastedEntryNames(const PastedCode& code, std::size_t perEntry = 1);

// The usual orders in which a digit's character table is written.
enum class CharacterOrder : std::uint8_t {
    Digits,     // 0 to 9
    HexDigits,  // 0 to 9, A to F
    Ascii,      // the printable characters from the space (named "blank") to '~', then "DEL"
};

inline constexpr CharacterOrder kCharacterOrders[] = {
    CharacterOrder::Digits, CharacterOrder::HexDigits, CharacterOrder::Ascii};

// As a choice shows it: "0–9", "0–F", "printable ASCII from the space".
std::string_view characterOrderLabel(CharacterOrder order);

// The names of the first `count` characters of the order; nothing when the order is shorter.
std::optional<std::vector<std::string>> characterOrderNames(CharacterOrder order,
                                                            std::size_t count);

// The orders that can name `count` entries, shortest first; none for fewer than two.
std::vector<CharacterOrder> characterOrdersFor(std::size_t count);

}  // namespace quorvane
