#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace quorvane {

// Reads the UTF-8 sequence that starts at text[at] (at < text.size()) and moves `at` past it.
// Nothing, with `at` moved past that one byte only, for a malformed, cut-off, overlong or
// surrogate sequence or one beyond U+10FFFF.
std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t& at);

}  // namespace quorvane
