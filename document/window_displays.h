#pragma once

#include <cstdint>
#include <optional>

#include "display_description.h"
#include "display_state.h"

namespace quorvane {

// Display selectors: all three displays, or one of them.
inline constexpr std::int64_t kAllDisplays = 0;
inline constexpr std::int64_t kDigit1 = 1;
inline constexpr std::int64_t kDigit2 = 2;
inline constexpr std::int64_t kMatrix = 3;

// True when `which` (0 = all) names `display` (1, 2 or 3).
constexpr bool selects(std::int64_t which, std::int64_t display) {
    return which == kAllDisplays || which == display;
}

// One of the window's three displays; the values are the display selectors above.
enum class DisplayKind : std::uint8_t { Digit1 = 1, Digit2 = 2, Matrix = 3 };

constexpr std::int64_t selectorOf(DisplayKind display) {
    return static_cast<std::int64_t>(display);
}

// The display a selector names; nothing for 0 (all), the store mode or any other value.
constexpr std::optional<DisplayKind> displayKindOf(std::int64_t selector) {
    if (selector == kDigit1 || selector == kDigit2 || selector == kMatrix) {
        return static_cast<DisplayKind>(selector);
    }
    return std::nullopt;
}

// The description of each of the three displays.
inline const DisplayDescription& descriptionOf(DisplayKind display) {
    switch (display) {
        case DisplayKind::Digit2:
            return DisplayDescription::fifteenElementDigit();
        case DisplayKind::Matrix:
            return DisplayDescription::matrix8x8();
        case DisplayKind::Digit1:
            break;
    }
    return DisplayDescription::sevenSegmentDigit();
}

// The window's display of a description; nothing for a description the window does not show.
inline std::optional<DisplayKind> windowDisplayOf(const DisplayDescription& desc) {
    for (const DisplayKind display :
         {DisplayKind::Digit1, DisplayKind::Digit2, DisplayKind::Matrix}) {
        if (descriptionOf(display) == desc) {
            return display;
        }
    }
    return std::nullopt;
}

// Number of elements: 8, 15 or 64; 0 for a value outside the enumeration.
inline int elementCount(DisplayKind display) {
    if (!displayKindOf(selectorOf(display))) {
        return 0;
    }
    return descriptionOf(display).elementCount();
}

}  // namespace quorvane
