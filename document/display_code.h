#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "code_text.h"

namespace quorvane {

// The code of one display's numbers of any width (8, 16, 32 or 64 bits each): one value is
// a scalar constant, several an array, in the forms of code_text.h; for one 8- or 16-bit
// value and for eight 8-bit values the text is exactly digitCode's and matrixCode's. A name
// that `style`'s language refuses is replaced by `fallback`.
std::string valuesCode(const CodeStyle& style, std::string_view name, std::string_view fallback,
                       int bits, std::span<const std::uint64_t> values);

}  // namespace quorvane
