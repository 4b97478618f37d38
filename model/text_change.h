#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quorvane {

// The smallest replacement that turns one text into another: what they begin and end with in
// common stays. Positions count UTF-16 code units, as text widgets do.
struct TextChange {
    std::size_t start = 0;
    std::size_t removed = 0;
    std::u16string inserted;
    bool operator==(const TextChange&) const = default;
};

// Nothing when the texts are the same.
std::optional<TextChange> textChange(std::u16string_view before, std::u16string_view after);

}  // namespace quorvane
