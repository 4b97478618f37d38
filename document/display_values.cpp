#include "display_values.h"

#include <algorithm>

#include "text_import.h"

namespace quorvane {

namespace {

std::uint64_t widthMask(int bits) {
    return bits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
}

// The elements lit by `value` over `bits` elements, as litBitsFromValue reads them: values
// above the largest light all, negative values none.
std::uint64_t litBits(std::int64_t value, int bits) {
    if (bits <= 32) {
        return litBitsFromValue(value, bits);
    }
    if (value < 0) {
        return 0;
    }
    return static_cast<std::uint64_t>(value) & widthMask(bits);
}

// A grid's numbers: `count` values of `bits` bits; value v's bit b drives the LED at
// (column, row).
struct GridLines {
    int count;
    int bits;
};

GridLines gridLines(const DisplaySpec& spec, const MatrixWiring& wiring) {
    return wiring.lines == MatrixLines::Rows ? GridLines{spec.rows(), spec.columns()}
                                             : GridLines{spec.columns(), spec.rows()};
}

int gridElement(const DisplaySpec& spec, const MatrixWiring& wiring, int value, int bit) {
    const GridLines lines = gridLines(spec, wiring);
    const int line = wiring.order == ValueOrder::Forward ? value : lines.count - 1 - value;
    const int along = wiring.msb == MsbSide::Start ? lines.bits - 1 - bit : bit;
    return wiring.lines == MatrixLines::Rows ? spec.element(along, line)
                                             : spec.element(line, along);
}

// Skips the blanks and one '{' or '[' in front of a list's first value.
std::string_view withoutOpening(std::string_view field) {
    std::size_t pos = 0;
    while (pos < field.size() &&
           std::string_view(" \t\r\n\v\f").find(field[pos]) != std::string_view::npos) {
        ++pos;
    }
    if (pos < field.size() && (field[pos] == '{' || field[pos] == '[')) {
        return field.substr(pos + 1);
    }
    return field;
}

}  // namespace

std::optional<DisplayKind> digitKindOf(SegmentSet set) {
    switch (set) {
        case SegmentSet::Seven:
            return DisplayKind::Digit1;
        case SegmentSet::Fifteen:
            return DisplayKind::Digit2;
        case SegmentSet::Fourteen:
        case SegmentSet::Sixteen:
            break;
    }
    return std::nullopt;
}

std::optional<DocWiring> builtInDocWiring(const DisplaySpec& spec) {
    if (spec.isGrid()) {
        return MatrixWiring{};
    }
    if (const auto kind = digitKindOf(spec.segmentSet())) {
        return DigitWiring::builtIn(*kind);
    }
    return std::nullopt;
}

bool docWiringFits(const DisplaySpec& spec, const DocWiring& wiring) {
    if (spec.isGrid()) {
        return std::holds_alternative<MatrixWiring>(wiring);
    }
    const auto* digit = std::get_if<DigitWiring>(&wiring);
    return digit != nullptr && digitKindOf(spec.segmentSet()) == digit->digit();
}

WiredNumbers docWiredNumbers(const DisplaySpec& spec, const DocWiring& wiring,
                             const BitPattern& pattern) {
    WiredNumbers out;
    if (!docWiringFits(spec, wiring)) {
        return out;
    }
    if (const auto* digit = std::get_if<DigitWiring>(&wiring)) {
        out.bits = digit->width();
        out.textBits = digitTextBits(digit->digit());
        for (int d = 0; d < spec.digits(); ++d) {
            std::uint32_t mask = 0;
            for (int k = 0; k < spec.elementsPerDigit(); ++k) {
                mask |= pattern.test(spec.element(d, k)) ? 1u << k : 0u;
            }
            out.values.push_back(digit->toNumber(mask));
        }
        return out;
    }
    const auto& matrix = std::get<MatrixWiring>(wiring);
    const GridLines lines = gridLines(spec, matrix);
    out.bits = lines.bits;
    out.textBits = textBitsFor(lines.bits);
    for (int v = 0; v < lines.count; ++v) {
        std::uint64_t number = 0;
        for (int bit = 0; bit < lines.bits; ++bit) {
            number |= pattern.test(gridElement(spec, matrix, v, bit)) ? std::uint64_t{1} << bit : 0;
        }
        out.values.push_back(matrix.activeLow ? number ^ widthMask(lines.bits) : number);
    }
    return out;
}

BitPattern patternFromNumbers(const DisplaySpec& spec, const DocWiring& wiring,
                              const std::vector<std::uint64_t>& numbers) {
    BitPattern pattern(spec.elementCount());
    if (!docWiringFits(spec, wiring)) {
        return pattern;
    }
    auto number = [&numbers](int v) {
        return static_cast<std::size_t>(v) < numbers.size() ? numbers[static_cast<std::size_t>(v)]
                                                            : 0;
    };
    if (const auto* digit = std::get_if<DigitWiring>(&wiring)) {
        for (int d = 0; d < spec.digits(); ++d) {
            const std::uint32_t mask =
                digit->toMask(static_cast<std::uint32_t>(number(d) & widthMask(digit->width())));
            for (int k = 0; k < spec.elementsPerDigit(); ++k) {
                pattern.set(spec.element(d, k), ((mask >> k) & 1u) != 0);
            }
        }
        return pattern;
    }
    const auto& matrix = std::get<MatrixWiring>(wiring);
    const GridLines lines = gridLines(spec, matrix);
    for (int v = 0; v < lines.count; ++v) {
        std::uint64_t value = number(v) & widthMask(lines.bits);
        if (matrix.activeLow) {
            value ^= widthMask(lines.bits);
        }
        for (int bit = 0; bit < lines.bits; ++bit) {
            if (((value >> bit) & 1u) != 0) {
                pattern.set(gridElement(spec, matrix, v, bit));
            }
        }
    }
    return pattern;
}

std::string wideValueText(std::uint64_t value, int bits, Notation notation) {
    if (bits <= 32) {
        return valueText(static_cast<std::uint32_t>(value), bits, notation);
    }
    if (notation == Notation::Dec) {
        return std::to_string(value);
    }
    const int shift = notation == Notation::Bin ? 1 : 4;
    std::string out = notation == Notation::Bin ? "0b" : "0x";
    for (int digit = 64 / shift - 1; digit >= 0; --digit) {
        out += "0123456789ABCDEF"[(value >> (digit * shift)) & ((1u << shift) - 1)];
    }
    return out;
}

std::string fieldText(const DisplaySpec& spec, const DocWiring& wiring, const BitPattern& pattern,
                      Notation notation) {
    const WiredNumbers numbers = docWiredNumbers(spec, wiring, pattern);
    std::string out;
    for (std::size_t v = 0; v < numbers.values.size(); ++v) {
        if (v > 0) {
            out += ", ";
        }
        out += wideValueText(numbers.values[v], numbers.textBits, notation);
    }
    return out;
}

std::string storedText(const DisplaySpec& spec, const BitPattern& pattern) {
    const std::optional<DocWiring> builtIn = builtInDocWiring(spec);
    return builtIn ? fieldText(spec, *builtIn, pattern, Notation::Dec) : std::string();
}

TextImport importText(const DisplaySpec& spec, const DocWiring& wiring, std::string_view text) {
    if (!docWiringFits(spec, wiring)) {
        return {std::nullopt, "ERROR - this wiring does not fit the display"};
    }
    const int bits = docWiredNumbers(spec, wiring, BitPattern(spec.elementCount())).bits;
    const int count =
        spec.isGrid() ? gridLines(spec, std::get<MatrixWiring>(wiring)).count : spec.digits();
    std::vector<std::uint64_t> numbers;
    if (!spec.isGrid() && count == 1) {
        numbers.push_back(litBits(readDigitValue(text), bits));
        return {patternFromNumbers(spec, wiring, numbers), {}};
    }
    if (std::ranges::count(text, ',') != count - 1) {
        return {std::nullopt, listImportError(count)};
    }
    std::size_t start = 0;
    for (int v = 0; v < count; ++v) {
        const std::size_t comma = text.find(',', start);
        std::string_view field = text.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        numbers.push_back(litBits(readDigitValue(v == 0 ? withoutOpening(field) : field), bits));
        start = comma == std::string_view::npos ? text.size() : comma + 1;
    }
    return {patternFromNumbers(spec, wiring, numbers), {}};
}

}  // namespace quorvane
