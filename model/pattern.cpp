#include "pattern.h"

#include "mask_text.h"
#include "state_patterns.h"

namespace quorvane {

namespace {

constexpr std::uint64_t lowBits(int bits) {
    return bits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
}

}  // namespace

Pattern::Pattern(const DisplaySpec& spec) : spec_(spec), bits_(spec.elementCount()) {}

std::optional<Pattern> Pattern::fromValues(const DisplaySpec& spec,
                                           std::span<const std::uint64_t> values) {
    if (values.size() != static_cast<std::size_t>(spec.valueCount())) {
        return std::nullopt;
    }
    const int width = spec.valueBits();
    Pattern p(spec);
    for (int v = 0; v < spec.valueCount(); ++v) {
        const std::uint64_t value = values[static_cast<std::size_t>(v)];
        if ((value & ~lowBits(width)) != 0) {
            return std::nullopt;
        }
        // A value's elements are consecutive: a digit's segments, or a grid row with column 0
        // in the most significant bit.
        p.bits_.setBits(v * width, width, spec.isGrid() ? reversedBits(value, width) : value);
    }
    return p;
}

std::optional<Pattern> Pattern::fromBits(const DisplaySpec& spec, const BitPattern& bits) {
    if (bits.size() != spec.elementCount()) {
        return std::nullopt;
    }
    Pattern p(spec);
    p.bits_ = bits;
    return p;
}

std::uint64_t Pattern::value(int index) const {
    if (index < 0 || index >= spec_.valueCount()) {
        return 0;
    }
    const int width = spec_.valueBits();
    const std::uint64_t bits = bits_.bits(index * width, width);
    return spec_.isGrid() ? reversedBits(bits, width) : bits;
}

std::vector<std::uint64_t> Pattern::values() const {
    std::vector<std::uint64_t> out(static_cast<std::size_t>(spec_.valueCount()));
    for (std::size_t v = 0; v < out.size(); ++v) {
        out[v] = value(static_cast<int>(v));
    }
    return out;
}

Pattern Pattern::digit1(std::uint8_t mask) {
    return *fromPacked(DisplaySpec::sevenSegmentDigit(), mask);
}

Pattern Pattern::digit2(std::uint16_t mask) {
    return *fromPacked(DisplaySpec::fifteenElementDigit(), mask & 0x7FFFu);
}

Pattern Pattern::matrix(const std::array<std::uint8_t, kMatrixSize>& rows) {
    const std::array<std::uint64_t, kMatrixSize> values = {rows[0], rows[1], rows[2], rows[3],
                                                           rows[4], rows[5], rows[6], rows[7]};
    return *fromValues(DisplaySpec::matrix8x8(), values);
}

Pattern Pattern::fromState(const DisplayState& state, const DisplaySpec& spec) {
    Pattern pattern(spec);
    pattern.bits_ = patternOf(state, spec);
    return pattern;
}

void Pattern::applyTo(DisplayState& state) const {
    applyPattern(state, spec_, bits_);
}

std::optional<Pattern> Pattern::fromPacked(const DisplaySpec& spec, std::uint64_t packed) {
    const int width = spec.valueBits();
    std::vector<std::uint64_t> values(static_cast<std::size_t>(spec.valueCount()));
    for (auto it = values.rbegin(); it != values.rend(); ++it) {
        *it = packed & lowBits(width);
        packed = width >= 64 ? 0 : packed >> width;
    }
    if (packed != 0) {
        return std::nullopt;
    }
    return fromValues(spec, values);
}

std::uint64_t Pattern::packed() const {
    if (!isStateDisplay(spec_)) {
        return 0;
    }
    std::uint64_t packed = 0;
    for (int v = 0; v < spec_.valueCount(); ++v) {
        packed = (packed << spec_.valueBits()) | value(v);
    }
    return packed;
}

std::uint8_t Pattern::digit1Mask() const {
    return spec_ == DisplaySpec::sevenSegmentDigit() ? static_cast<std::uint8_t>(value(0)) : 0;
}

std::uint16_t Pattern::digit2Mask() const {
    return spec_ == DisplaySpec::fifteenElementDigit() ? static_cast<std::uint16_t>(value(0)) : 0;
}

std::array<std::uint8_t, kMatrixSize> Pattern::matrixRows() const {
    std::array<std::uint8_t, kMatrixSize> rows{};
    if (spec_ == DisplaySpec::matrix8x8()) {
        for (int j = 0; j < kMatrixSize; ++j) {
            rows[static_cast<std::size_t>(j)] = static_cast<std::uint8_t>(value(j));
        }
    }
    return rows;
}

}  // namespace quorvane
