#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "display_description.h"

namespace quorvane {

enum class BitOrder : std::uint8_t {
    BuiltIn,   // element k is bit k (a = bit 0)
    Reversed,  // element k is bit n-1-k (a = the most significant bit)
    Custom,    // any order, typed as the element names from bit 0 upward
};

// Which digit of a module of several digits the first value stands for.
enum class DigitOrder : std::uint8_t { LeftFirst, RightFirst };

struct SegmentWiringResult;

// How the digits of one segment set are wired to the firmware: which bit of a digit's number
// drives which segment (the same on every digit), whether a 0 bit lights it (active low), and
// on a module of several digits whether the numbers run from the left digit or the right one.
class SegmentWiring {
  public:
    // The built-in wiring of the seven-segment digit.
    SegmentWiring();
    static SegmentWiring builtIn(SegmentSet set, bool activeLow = false);
    static SegmentWiring reversed(SegmentSet set, bool activeLow = false);
    // `names`: every segment name of the set (segmentNames) exactly once, from bit 0 upward,
    // in any letter case, separated by spaces and/or commas ("dp g f e d c b a").
    static SegmentWiringResult custom(SegmentSet set, std::string_view names,
                                      bool activeLow = false);

    SegmentSet segmentSet() const { return set_; }
    BitOrder order() const { return order_; }
    bool activeLow() const { return activeLow_; }
    DigitOrder digitOrder() const { return digitOrder_; }
    SegmentWiring withActiveLow(bool activeLow) const;
    SegmentWiring withDigitOrder(DigitOrder order) const;
    // Bits in a digit's number: the segments of one digit.
    int width() const;
    // The segment that `bit` drives; -1 outside.
    int elementAtBit(int bit) const;
    // True for segment digits of this wiring's set, of any number of digits.
    bool fits(const DisplayDescription& desc) const;
    // The digit (0 = left) that number `value` of a module of `digits` digits drives; -1
    // outside.
    int digitOfValue(int value, int digits) const;

    // One digit's number for its lit segments `mask` (bit k = segment k), and back. Bits at or
    // above width() are ignored.
    std::uint64_t toNumber(std::uint64_t mask) const;
    std::uint64_t toMask(std::uint64_t number) const;

    // True when the numbers are those of the built-in wiring (also for a custom order that
    // names the segments in the built-in order).
    bool isDefault() const;
    // The segment names from bit 0 upward, lower case, separated by spaces: what a custom
    // order field shows ("a b c d e f g dp" for the built-in seven-segment digit).
    std::string orderText() const;
    // For a tooltip: "bit order dp g f e d c b a, right digit first, active low".
    std::string description() const;

    // Stable text for the preferences file: "builtin", "reversed" or
    // "custom:dp,g,f,e,d,c,b,a", then " right-digit-first" when the numbers start at the
    // right digit, then " active-low" when active low.
    std::string toText() const;
    // The wiring of `set` from toText()'s form; nothing for any other text.
    static std::optional<SegmentWiring> fromText(SegmentSet set, std::string_view text);

    bool operator==(const SegmentWiring&) const = default;

  private:
    static constexpr std::size_t kMaxWidth = 17;
    using Order = std::array<std::uint8_t, kMaxWidth>;

    SegmentWiring(SegmentSet set, BitOrder order, const Order& elementAtBit, bool activeLow);

    SegmentSet set_;
    BitOrder order_;
    // elementAtBit_[b] is the segment of bit b; entries at or above width() are 0.
    Order elementAtBit_;
    bool activeLow_;
    DigitOrder digitOrder_ = DigitOrder::LeftFirst;
};

// The outcome of reading a custom order: a wiring, or a message that says what is wrong.
struct SegmentWiringResult {
    std::optional<SegmentWiring> wiring;
    std::string error;  // e.g. "missing: dp", "repeated: a", "unknown: z"; parts joined by "; "
};

}  // namespace quorvane
