#include "wiring.h"

#include <span>
#include <vector>

#include "element_names.h"
#include "text_import.h"

namespace quorvane {

namespace {

constexpr DisplayKind digitOf(DisplayKind kind) {
    return kind == DisplayKind::Digit2 ? DisplayKind::Digit2 : DisplayKind::Digit1;
}

std::span<const std::string_view> namesOf(DisplayKind digit) {
    if (digitOf(digit) == DisplayKind::Digit2) {
        return kDigit2Names;
    }
    return kDigit1Names;
}

constexpr std::uint32_t widthMask(int width) {
    return (std::uint32_t{1} << width) - 1;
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

}  // namespace

int digitWidth(DisplayKind digit) {
    return digitOf(digit) == DisplayKind::Digit2 ? kDigit2Elements : kDigit1Elements;
}

int digitTextBits(DisplayKind digit) {
    return digitOf(digit) == DisplayKind::Digit2 ? 16 : 8;
}

DigitWiring::DigitWiring() : DigitWiring(builtIn(DisplayKind::Digit1)) {}

DigitWiring::DigitWiring(DisplayKind digit, BitOrder order,
                         const std::array<std::uint8_t, kDigit2Elements>& elementAtBit,
                         bool activeLow)
    : digit_(digitOf(digit)), order_(order), elementAtBit_(elementAtBit), activeLow_(activeLow) {}

DigitWiring DigitWiring::builtIn(DisplayKind digit, bool activeLow) {
    std::array<std::uint8_t, kDigit2Elements> order{};
    const int n = digitWidth(digit);
    for (int b = 0; b < n; ++b) {
        order[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(b);
    }
    return DigitWiring(digit, BitOrder::BuiltIn, order, activeLow);
}

DigitWiring DigitWiring::reversed(DisplayKind digit, bool activeLow) {
    std::array<std::uint8_t, kDigit2Elements> order{};
    const int n = digitWidth(digit);
    for (int b = 0; b < n; ++b) {
        order[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(n - 1 - b);
    }
    return DigitWiring(digit, BitOrder::Reversed, order, activeLow);
}

DigitWiringResult DigitWiring::custom(DisplayKind digit, std::string_view names, bool activeLow) {
    const auto known = namesOf(digit);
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
    // Every element once and nothing else: exactly one element per bit.
    std::array<std::uint8_t, kDigit2Elements> order{};
    for (std::size_t b = 0; b < elements.size(); ++b) {
        order[b] = static_cast<std::uint8_t>(elements[b]);
    }
    return {DigitWiring(digit, BitOrder::Custom, order, activeLow), {}};
}

DigitWiring DigitWiring::withActiveLow(bool activeLow) const {
    DigitWiring copy = *this;
    copy.activeLow_ = activeLow;
    return copy;
}

int DigitWiring::elementAtBit(int bit) const {
    if (bit < 0 || bit >= width()) {
        return -1;
    }
    return elementAtBit_[static_cast<std::size_t>(bit)];
}

std::uint32_t DigitWiring::toNumber(std::uint32_t mask) const {
    const int n = width();
    std::uint32_t number = 0;
    for (int b = 0; b < n; ++b) {
        if ((mask >> elementAtBit_[static_cast<std::size_t>(b)]) & 1u) {
            number |= std::uint32_t{1} << b;
        }
    }
    return activeLow_ ? number ^ widthMask(n) : number;
}

std::uint32_t DigitWiring::toMask(std::uint32_t number) const {
    const int n = width();
    number &= widthMask(n);
    if (activeLow_) {
        number ^= widthMask(n);
    }
    std::uint32_t mask = 0;
    for (int b = 0; b < n; ++b) {
        if ((number >> b) & 1u) {
            mask |= std::uint32_t{1} << elementAtBit_[static_cast<std::size_t>(b)];
        }
    }
    return mask;
}

bool DigitWiring::isDefault() const {
    return !activeLow_ && elementAtBit_ == builtIn(digit_).elementAtBit_;
}

std::string DigitWiring::orderText() const {
    const auto names = namesOf(digit_);
    std::string out;
    for (int b = 0; b < width(); ++b) {
        if (b > 0) {
            out += ' ';
        }
        out += names[elementAtBit_[static_cast<std::size_t>(b)]];
    }
    return out;
}

std::string DigitWiring::description() const {
    return "bit order " + orderText() + (activeLow_ ? ", active low" : "");
}

std::string DigitWiring::toText() const {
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
    if (activeLow_) {
        out += " active-low";
    }
    return out;
}

std::optional<DigitWiring> DigitWiring::fromText(DisplayKind digit, std::string_view text) {
    constexpr std::string_view kActiveLow = " active-low";
    const bool activeLow = text.ends_with(kActiveLow);
    if (activeLow) {
        text.remove_suffix(kActiveLow.size());
    }
    if (text == "builtin") {
        return builtIn(digit, activeLow);
    }
    if (text == "reversed") {
        return reversed(digit, activeLow);
    }
    constexpr std::string_view kCustom = "custom:";
    if (!text.starts_with(kCustom)) {
        return std::nullopt;
    }
    text.remove_prefix(kCustom.size());
    // Exactly the written form: lower-case names, one comma between two, nothing else.
    const auto known = namesOf(digit);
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
    DigitWiringResult result = custom(digit, text, activeLow);
    return result.wiring;
}

std::uint32_t digitNumber(const DisplayState& state, const DigitWiring& wiring) {
    const std::uint32_t mask =
        wiring.digit() == DisplayKind::Digit2 ? d2Mask(state) : d1Mask(state);
    return wiring.toNumber(mask);
}

void setDigitNumber(DisplayState& state, const DigitWiring& wiring, std::uint32_t number) {
    const std::uint32_t mask = wiring.toMask(number);
    const auto set = [mask](auto& elements) {
        for (std::size_t k = 0; k < elements.size(); ++k) {
            elements[k] = (mask >> k) & 1u;
        }
    };
    if (wiring.digit() == DisplayKind::Digit2) {
        set(state.d2bm);
    } else {
        set(state.d1bm);
    }
}

std::string digitText(const DisplayState& state, const DigitWiring& wiring, Notation notation) {
    return valueText(digitNumber(state, wiring), digitTextBits(wiring.digit()), notation);
}

void importDigit(DisplayState& state, const DigitWiring& wiring, std::string_view text) {
    setDigitNumber(state, wiring, litBitsFromValue(readDigitValue(text), wiring.width()));
}

namespace {

struct Led {
    int column;
    int row;
};

// The LED that bit `bit` (0 = least significant) of value `value` drives.
Led ledOf(const MatrixWiring& wiring, int value, int bit) {
    const int line = wiring.order == ValueOrder::Forward ? value : kMatrixSize - 1 - value;
    const int along = wiring.msb == MsbSide::Start ? kMatrixSize - 1 - bit : bit;
    if (wiring.lines == MatrixLines::Rows) {
        return {along, line};
    }
    return {line, along};
}

}  // namespace

MatrixNumbers MatrixWiring::toNumbers(const MatrixNumbers& rows) const {
    MatrixNumbers numbers{};
    for (int v = 0; v < kMatrixSize; ++v) {
        unsigned number = 0;
        for (int bit = 0; bit < kMatrixSize; ++bit) {
            const Led led = ledOf(*this, v, bit);
            if ((rows[static_cast<std::size_t>(led.row)] >> (kMatrixSize - 1 - led.column)) & 1u) {
                number |= 1u << bit;
            }
        }
        numbers[static_cast<std::size_t>(v)] =
            static_cast<std::uint8_t>(activeLow ? number ^ 0xFFu : number);
    }
    return numbers;
}

MatrixNumbers MatrixWiring::toRows(const MatrixNumbers& numbers) const {
    MatrixNumbers rows{};
    for (int v = 0; v < kMatrixSize; ++v) {
        const unsigned number = activeLow ? numbers[static_cast<std::size_t>(v)] ^ 0xFFu
                                          : numbers[static_cast<std::size_t>(v)];
        for (int bit = 0; bit < kMatrixSize; ++bit) {
            if ((number >> bit) & 1u) {
                const Led led = ledOf(*this, v, bit);
                auto& row = rows[static_cast<std::size_t>(led.row)];
                row = static_cast<std::uint8_t>(row | (0x80u >> led.column));
            }
        }
    }
    return rows;
}

namespace {

struct MatrixWords {
    std::string_view lines, msbStart, msbEnd, forward, backward;
};

constexpr MatrixWords kRowWords{"rows", "left", "right", "top to bottom", "bottom to top"};
constexpr MatrixWords kColumnWords{"columns", "top", "bottom", "left to right", "right to left"};

const MatrixWords& wordsOf(MatrixLines lines) {
    return lines == MatrixLines::Columns ? kColumnWords : kRowWords;
}

// "top to bottom" -> "top-to-bottom": the stored form has no spaces inside a word.
std::string dashed(std::string_view words) {
    std::string out(words);
    for (char& c : out) {
        c = c == ' ' ? '-' : c;
    }
    return out;
}

}  // namespace

std::string MatrixWiring::description() const {
    const MatrixWords& words = wordsOf(lines);
    std::string out(words.lines);
    out += ", MSB ";
    out += msb == MsbSide::Start ? words.msbStart : words.msbEnd;
    out += ", ";
    out += order == ValueOrder::Forward ? words.forward : words.backward;
    if (activeLow) {
        out += ", active low";
    }
    return out;
}

std::string MatrixWiring::toText() const {
    const MatrixWords& words = wordsOf(lines);
    std::string out(words.lines);
    out += " msb-";
    out += msb == MsbSide::Start ? words.msbStart : words.msbEnd;
    out += ' ';
    out += dashed(order == ValueOrder::Forward ? words.forward : words.backward);
    if (activeLow) {
        out += " active-low";
    }
    return out;
}

std::optional<MatrixWiring> MatrixWiring::fromText(std::string_view text) {
    // Every wiring has one text: compare with each of the sixteen.
    for (const MatrixLines lines : {MatrixLines::Rows, MatrixLines::Columns}) {
        for (const MsbSide msb : {MsbSide::Start, MsbSide::End}) {
            for (const ValueOrder order : {ValueOrder::Forward, ValueOrder::Backward}) {
                for (const bool activeLow : {false, true}) {
                    const MatrixWiring wiring{lines, msb, order, activeLow};
                    if (wiring.toText() == text) {
                        return wiring;
                    }
                }
            }
        }
    }
    return std::nullopt;
}

MatrixNumbers matrixNumbers(const MatrixState& mtbm, const MatrixWiring& wiring) {
    return wiring.toNumbers(rowMasks(mtbm));
}

void setMatrixNumbers(MatrixState& mtbm, const MatrixWiring& wiring, const MatrixNumbers& numbers) {
    const MatrixNumbers rows = wiring.toRows(numbers);
    for (int j = 0; j < kMatrixSize; ++j) {
        setRowFromValue(mtbm, j, rows[static_cast<std::size_t>(j)]);
    }
}

std::string matrixText(const MatrixState& mtbm, const MatrixWiring& wiring, Notation notation) {
    const MatrixNumbers numbers = matrixNumbers(mtbm, wiring);
    std::string out;
    out.reserve(kMatrixSize * 12);
    for (std::size_t v = 0; v < numbers.size(); ++v) {
        if (v > 0) {
            out += ", ";
        }
        out += valueText(numbers[v], 8, notation);
    }
    return out;
}

bool importMatrix(MatrixState& mtbm, const MatrixWiring& wiring, std::string_view text) {
    const auto values = readMatrixValues(text);
    if (!values) {
        return false;
    }
    MatrixNumbers numbers{};
    for (std::size_t v = 0; v < numbers.size(); ++v) {
        numbers[v] = static_cast<std::uint8_t>(litBitsFromValue((*values)[v], kMatrixSize));
    }
    setMatrixNumbers(mtbm, wiring, numbers);
    return true;
}

}  // namespace quorvane
