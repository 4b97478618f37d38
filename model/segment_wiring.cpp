#include "segment_wiring.h"

#include <span>
#include <vector>

namespace quorvane {

namespace {

constexpr std::uint64_t widthMask(int width) {
    return width >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << width) - 1;
}

constexpr char toLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

std::string lowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = toLower(c);
    }
    return out;
}

int elementNamed(std::span<const std::string_view> names, std::string_view name) {
    for (std::size_t e = 0; e < names.size(); ++e) {
        if (names[e] == name) {
            return static_cast<int>(e);
        }
    }
    return -1;
}

// A typed name as the message quotes it: at most 12 bytes (not cutting a UTF-8 sequence),
// control characters as '?'.
std::string quotedToken(std::string_view token) {
    constexpr std::size_t kMax = 12;
    std::size_t cut = token.size();
    if (cut > kMax) {
        cut = kMax;
        while (cut > 0 && (static_cast<unsigned char>(token[cut]) & 0xC0u) == 0x80u) {
            --cut;
        }
    }
    std::string out(token.substr(0, cut));
    for (char& c : out) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            c = '?';
        }
    }
    if (cut < token.size()) {
        out += "...";
    }
    return out;
}

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        if (k > 0) {
            out += separator;
        }
        out += parts[k];
    }
    return out;
}

constexpr bool isOrderSeparator(char c) {
    return c == ' ' || c == ',' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

constexpr std::string_view kActiveLowWord = " active-low";
constexpr std::string_view kRightFirstWord = " right-digit-first";

}  // namespace

SegmentWiring::SegmentWiring() : SegmentWiring(builtIn(SegmentSet::Seven)) {}

SegmentWiring::SegmentWiring(SegmentSet set, BitOrder order, const Order& elementAtBit,
                             bool activeLow)
    : set_(set), order_(order), elementAtBit_(elementAtBit), activeLow_(activeLow) {}

SegmentWiring SegmentWiring::builtIn(SegmentSet set, bool activeLow) {
    Order order{};
    const auto n = segmentNames(set).size();
    for (std::size_t b = 0; b < n; ++b) {
        order[b] = static_cast<std::uint8_t>(b);
    }
    return SegmentWiring(set, BitOrder::BuiltIn, order, activeLow);
}

SegmentWiring SegmentWiring::reversed(SegmentSet set, bool activeLow) {
    Order order{};
    const auto n = segmentNames(set).size();
    for (std::size_t b = 0; b < n; ++b) {
        order[b] = static_cast<std::uint8_t>(n - 1 - b);
    }
    return SegmentWiring(set, BitOrder::Reversed, order, activeLow);
}

SegmentWiringResult SegmentWiring::custom(SegmentSet set, std::string_view names, bool activeLow) {
    const auto known = segmentNames(set);
    std::vector<int> elements;  // of the known names, in the order typed
    std::vector<std::string> unknown;
    std::size_t unknownCount = 0;
    for (std::size_t pos = 0; pos < names.size();) {
        if (isOrderSeparator(names[pos])) {
            ++pos;
            continue;
        }
        std::size_t end = pos;
        while (end < names.size() && !isOrderSeparator(names[end])) {
            ++end;
        }
        const std::string_view token = names.substr(pos, end - pos);
        pos = end;
        const int element = elementNamed(known, lowerCase(token));
        if (element >= 0) {
            elements.push_back(element);
        } else if (++unknownCount <= 5) {
            unknown.push_back(quotedToken(token));
        }
    }
    if (unknownCount > unknown.size()) {
        unknown.push_back("...");
    }

    std::vector<int> seen(known.size(), 0);
    std::vector<std::string> repeated;
    for (const int e : elements) {
        if (++seen[static_cast<std::size_t>(e)] == 2) {
            repeated.emplace_back(known[static_cast<std::size_t>(e)]);
        }
    }
    std::vector<std::string> missing;
    for (std::size_t e = 0; e < known.size(); ++e) {
        if (seen[e] == 0) {
            missing.emplace_back(known[e]);
        }
    }

    std::vector<std::string> problems;
    if (!missing.empty()) {
        problems.push_back("missing: " + joined(missing, ", "));
    }
    if (!repeated.empty()) {
        problems.push_back("repeated: " + joined(repeated, ", "));
    }
    if (!unknown.empty()) {
        problems.push_back("unknown: " + joined(unknown, ", "));
    }
    if (!problems.empty()) {
        return {std::nullopt, joined(problems, "; ")};
    }
    // Every segment once and nothing else: exactly one segment per bit.
    Order order{};
    for (std::size_t b = 0; b < elements.size(); ++b) {
        order[b] = static_cast<std::uint8_t>(elements[b]);
    }
    return {SegmentWiring(set, BitOrder::Custom, order, activeLow), {}};
}

SegmentWiring SegmentWiring::withActiveLow(bool activeLow) const {
    SegmentWiring copy = *this;
    copy.activeLow_ = activeLow;
    return copy;
}

SegmentWiring SegmentWiring::withDigitOrder(DigitOrder order) const {
    SegmentWiring copy = *this;
    copy.digitOrder_ = order;
    return copy;
}

int SegmentWiring::width() const {
    return static_cast<int>(segmentNames(set_).size());
}

int SegmentWiring::elementAtBit(int bit) const {
    if (bit < 0 || bit >= width()) {
        return -1;
    }
    return elementAtBit_[static_cast<std::size_t>(bit)];
}

bool SegmentWiring::fits(const DisplayDescription& desc) const {
    return !desc.isGrid() && desc.segmentSet() == set_;
}

int SegmentWiring::digitOfValue(int value, int digits) const {
    if (value < 0 || value >= digits) {
        return -1;
    }
    return digitOrder_ == DigitOrder::LeftFirst ? value : digits - 1 - value;
}

std::uint64_t SegmentWiring::toNumber(std::uint64_t mask) const {
    const int n = width();
    std::uint64_t number = 0;
    for (int b = 0; b < n; ++b) {
        if ((mask >> elementAtBit_[static_cast<std::size_t>(b)]) & 1u) {
            number |= std::uint64_t{1} << b;
        }
    }
    return activeLow_ ? number ^ widthMask(n) : number;
}

std::uint64_t SegmentWiring::toMask(std::uint64_t number) const {
    const int n = width();
    number &= widthMask(n);
    if (activeLow_) {
        number ^= widthMask(n);
    }
    std::uint64_t mask = 0;
    for (int b = 0; b < n; ++b) {
        if ((number >> b) & 1u) {
            mask |= std::uint64_t{1} << elementAtBit_[static_cast<std::size_t>(b)];
        }
    }
    return mask;
}

bool SegmentWiring::isDefault() const {
    return !activeLow_ && digitOrder_ == DigitOrder::LeftFirst &&
           elementAtBit_ == builtIn(set_).elementAtBit_;
}

std::string SegmentWiring::orderText() const {
    const auto names = segmentNames(set_);
    std::string out;
    for (int b = 0; b < width(); ++b) {
        if (b > 0) {
            out += ' ';
        }
        out += names[elementAtBit_[static_cast<std::size_t>(b)]];
    }
    return out;
}

std::string SegmentWiring::description() const {
    return "bit order " + orderText() +
           (digitOrder_ == DigitOrder::RightFirst ? ", right digit first" : "") +
           (activeLow_ ? ", active low" : "");
}

std::string SegmentWiring::toText() const {
    std::string out;
    switch (order_) {
        case BitOrder::BuiltIn:
            out = "builtin";
            break;
        case BitOrder::Reversed:
            out = "reversed";
            break;
        case BitOrder::Custom: {
            out = "custom:";
            std::string names = orderText();
            for (char& c : names) {
                c = c == ' ' ? ',' : c;
            }
            out += names;
            break;
        }
    }
    if (digitOrder_ == DigitOrder::RightFirst) {
        out += kRightFirstWord;
    }
    if (activeLow_) {
        out += kActiveLowWord;
    }
    return out;
}

std::optional<SegmentWiring> SegmentWiring::fromText(SegmentSet set, std::string_view text) {
    const bool activeLow = text.ends_with(kActiveLowWord);
    if (activeLow) {
        text.remove_suffix(kActiveLowWord.size());
    }
    const DigitOrder digitOrder =
        text.ends_with(kRightFirstWord) ? DigitOrder::RightFirst : DigitOrder::LeftFirst;
    if (digitOrder == DigitOrder::RightFirst) {
        text.remove_suffix(kRightFirstWord.size());
    }
    if (text == "builtin") {
        return builtIn(set, activeLow).withDigitOrder(digitOrder);
    }
    if (text == "reversed") {
        return reversed(set, activeLow).withDigitOrder(digitOrder);
    }
    constexpr std::string_view kCustom = "custom:";
    if (!text.starts_with(kCustom)) {
        return std::nullopt;
    }
    text.remove_prefix(kCustom.size());
    // Exactly the written form: lower-case names, one comma between two, nothing else.
    const auto known = segmentNames(set);
    std::size_t count = 0;
    for (std::size_t pos = 0;; ++count) {
        const std::size_t comma = text.find(',', pos);
        const std::string_view name = text.substr(
            pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos);
        if (elementNamed(known, name) < 0) {
            return std::nullopt;
        }
        if (comma == std::string_view::npos) {
            break;
        }
        pos = comma + 1;
    }
    if (count + 1 != known.size()) {
        return std::nullopt;
    }
    const SegmentWiringResult result = custom(set, text, activeLow);
    if (!result.wiring) {
        return std::nullopt;
    }
    return result.wiring->withDigitOrder(digitOrder);
}

}  // namespace quorvane
