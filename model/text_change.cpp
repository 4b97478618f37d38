#include "text_change.h"

#include <algorithm>

namespace quorvane {

namespace {

constexpr bool isHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

constexpr bool isLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

}  // namespace

std::optional<TextChange> textChange(std::u16string_view before, std::u16string_view after) {
    if (before == after) {
        return std::nullopt;
    }
    const std::size_t shorter = std::min(before.size(), after.size());
    std::size_t head = 0;
    while (head < shorter && before[head] == after[head]) {
        ++head;
    }
    // Never between the two halves of a surrogate pair.
    if (head > 0 && isHighSurrogate(before[head - 1])) {
        --head;
    }
    std::size_t tail = 0;
    while (tail < shorter - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) {
        ++tail;
    }
    if (tail > 0 && isLowSurrogate(before[before.size() - tail])) {
        --tail;
    }
    return TextChange{head, before.size() - head - tail,
                      std::u16string(after.substr(head, after.size() - head - tail))};
}

}  // namespace quorvane
