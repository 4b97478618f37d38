#include "mask_text.h"

#include <algorithm>
#include <charconv>

#include "state_patterns.h"

namespace quorvane {

namespace {

constexpr int kMaxValueBits = 64;

// Appends `value` in base 2^shift with at least `digits` digits (more only if it does not fit).
void appendDigits(std::string& out, std::uint64_t value, int digits, int shift) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const std::uint64_t digitMaskBits = (std::uint64_t{1} << shift) - 1;
    int needed = 1;
    while (needed * shift < kMaxValueBits && (value >> (needed * shift)) != 0) {
        ++needed;
    }
    for (int d = std::max(digits, needed) - 1; d >= 0; --d) {
        const int at = d * shift;
        out.push_back(at < kMaxValueBits ? kDigits[(value >> at) & digitMaskBits] : '0');
    }
}

void appendValueText(std::string& out, std::uint64_t value, int bits, Notation notation) {
    bits = std::clamp(bits, 1, kMaxValueBits);
    switch (notation) {
        case Notation::Bin:
            out += "0b";
            appendDigits(out, value, bits, 1);
            break;
        case Notation::Hex:
            out += "0x";
            appendDigits(out, value, (bits + 3) / 4, 4);
            break;
        case Notation::Dec:
        default: {
            char buffer[24];
            const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
            out.append(buffer, end);
            break;
        }
    }
}

// Room for one value of `bits` bits in the widest notation and its separator.
std::size_t valueRoom(int bits) {
    return static_cast<std::size_t>(std::clamp(bits, 1, kMaxValueBits)) + 4;
}

}  // namespace

int valueElement(const DisplayDescription& desc, int value, int bit) {
    if (bit < 0 || bit >= desc.valueBits()) {
        return -1;
    }
    if (desc.isGrid()) {
        return desc.element(desc.columns() - 1 - bit, value);
    }
    return desc.element(value, bit);
}

std::uint64_t reversedBits(std::uint64_t value, int n) {
    value = ((value >> 1) & 0x5555555555555555u) | ((value & 0x5555555555555555u) << 1);
    value = ((value >> 2) & 0x3333333333333333u) | ((value & 0x3333333333333333u) << 2);
    value = ((value >> 4) & 0x0F0F0F0F0F0F0F0Fu) | ((value & 0x0F0F0F0F0F0F0F0Fu) << 4);
    value = ((value >> 8) & 0x00FF00FF00FF00FFu) | ((value & 0x00FF00FF00FF00FFu) << 8);
    value = ((value >> 16) & 0x0000FFFF0000FFFFu) | ((value & 0x0000FFFF0000FFFFu) << 16);
    value = (value >> 32) | (value << 32);
    if (n <= 0) {
        return 0;
    }
    return n >= kMaxValueBits ? value : value >> (kMaxValueBits - n);
}

// A value's elements are consecutive: a digit's from segment 0 (bit 0) up, a row's from column
// 0 (the most significant bit) on. So each value is one read or write of the pattern's bits,
// turned round for a row; valueElement says the same element by element.
namespace {

std::uint64_t valueAt(const BitPattern& pattern, int value, int width, bool grid) {
    const std::uint64_t bits = pattern.bits(value * width, width);
    return grid ? reversedBits(bits, width) : bits;
}

}  // namespace

std::uint64_t patternValue(const DisplayDescription& desc, const BitPattern& pattern, int value) {
    if (value < 0 || value >= desc.valueCount()) {
        return 0;
    }
    return valueAt(pattern, value, desc.valueBits(), desc.isGrid());
}

void setPatternValue(const DisplayDescription& desc, BitPattern& pattern, int value,
                     std::uint64_t bits) {
    if (value < 0 || value >= desc.valueCount()) {
        return;
    }
    const int width = desc.valueBits();
    pattern.setBits(value * width, width, desc.isGrid() ? reversedBits(bits, width) : bits);
}

std::vector<std::uint64_t> patternValues(const DisplayDescription& desc,
                                         const BitPattern& pattern) {
    std::vector<std::uint64_t> values(static_cast<std::size_t>(desc.valueCount()));
    for (std::size_t v = 0; v < values.size(); ++v) {
        values[v] = patternValue(desc, pattern, static_cast<int>(v));
    }
    return values;
}

std::optional<BitPattern> patternFromValues(const DisplayDescription& desc,
                                            std::span<const std::uint64_t> values) {
    if (values.size() != static_cast<std::size_t>(desc.valueCount())) {
        return std::nullopt;
    }
    BitPattern pattern(desc.elementCount());
    for (std::size_t v = 0; v < values.size(); ++v) {
        setPatternValue(desc, pattern, static_cast<int>(v), values[v]);
    }
    return pattern;
}

std::string valueText(std::uint64_t value, int bits, Notation notation) {
    std::string out;
    appendValueText(out, value, bits, notation);
    return out;
}

std::string valuesText(std::span<const std::uint64_t> values, int bits, Notation notation) {
    std::string out;
    out.reserve(values.size() * valueRoom(bits));
    for (std::size_t v = 0; v < values.size(); ++v) {
        if (v > 0) {
            out += ", ";
        }
        appendValueText(out, values[v], bits, notation);
    }
    return out;
}

std::string patternText(const DisplayDescription& desc, const BitPattern& pattern,
                        Notation notation) {
    const int bits = desc.valueTextBits();
    const int width = desc.valueBits();
    const int count = desc.valueCount();
    const bool grid = desc.isGrid();
    std::string out;
    out.reserve(static_cast<std::size_t>(count) * valueRoom(bits));
    for (int v = 0; v < count; ++v) {
        if (v > 0) {
            out += ", ";
        }
        appendValueText(out, valueAt(pattern, v, width, grid), bits, notation);
    }
    return out;
}

std::uint8_t d1Mask(const DisplayState& state) {
    const DisplayDescription& kDigit = DisplayDescription::sevenSegmentDigit();
    return static_cast<std::uint8_t>(patternValue(kDigit, patternOf(state, kDigit), 0));
}

std::uint16_t d2Mask(const DisplayState& state) {
    const DisplayDescription& kDigit = DisplayDescription::fifteenElementDigit();
    return static_cast<std::uint16_t>(patternValue(kDigit, patternOf(state, kDigit), 0));
}

std::uint8_t rowMask(const MatrixState& mtbm, int row) {
    return static_cast<std::uint8_t>(
        patternValue(DisplayDescription::matrix8x8(), matrixPattern(mtbm), row));
}

std::array<std::uint8_t, kMatrixSize> rowMasks(const MatrixState& mtbm) {
    const BitPattern pattern = matrixPattern(mtbm);
    std::array<std::uint8_t, kMatrixSize> masks{};
    for (int j = 0; j < kMatrixSize; ++j) {
        masks[static_cast<std::size_t>(j)] =
            static_cast<std::uint8_t>(patternValue(DisplayDescription::matrix8x8(), pattern, j));
    }
    return masks;
}

std::string d1Text(const DisplayState& state, Notation notation) {
    const DisplayDescription& kDigit = DisplayDescription::sevenSegmentDigit();
    return patternText(kDigit, patternOf(state, kDigit), notation);
}

std::string d2Text(const DisplayState& state, Notation notation) {
    const DisplayDescription& kDigit = DisplayDescription::fifteenElementDigit();
    return patternText(kDigit, patternOf(state, kDigit), notation);
}

std::string mtText(const MatrixState& mtbm, Notation notation) {
    return patternText(DisplayDescription::matrix8x8(), matrixPattern(mtbm), notation);
}

}  // namespace quorvane
