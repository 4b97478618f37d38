#include "pattern.h"

#include "mask_text.h"
#include "state_patterns.h"

namespace quorvane {

namespace {

constexpr std::uint64_t lowBits(int bits) {
    return bits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
}

}  // namespace

Pattern::Pattern(const DisplayDescription& desc) : desc_(desc), bits_(desc.elementCount()) {}

std::optional<Pattern> Pattern::fromValues(const DisplayDescription& desc,
                                           std::span<const std::uint64_t> values) {
    if (values.size() != static_cast<std::size_t>(desc.valueCount())) {
        return std::nullopt;
    }
    const int width = desc.valueBits();
    Pattern p(desc);
    for (int v = 0; v < desc.valueCount(); ++v) {
        const std::uint64_t value = values[static_cast<std::size_t>(v)];
        if ((value & ~lowBits(width)) != 0) {
            return std::nullopt;
        }
        // A value's elements are consecutive: a digit's segments, or a grid row with column 0
        // in the most significant bit.
        p.bits_.setBits(v * width, width, desc.isGrid() ? reversedBits(value, width) : value);
    }
    return p;
}

std::optional<Pattern> Pattern::fromBits(const DisplayDescription& desc, const BitPattern& bits) {
    if (bits.size() != desc.elementCount()) {
        return std::nullopt;
    }
    Pattern p(desc);
    p.bits_ = bits;
    return p;
}

std::uint64_t Pattern::value(int index) const {
    if (index < 0 || index >= desc_.valueCount()) {
        return 0;
    }
    const int width = desc_.valueBits();
    const std::uint64_t bits = bits_.bits(index * width, width);
    return desc_.isGrid() ? reversedBits(bits, width) : bits;
}

std::vector<std::uint64_t> Pattern::values() const {
    std::vector<std::uint64_t> out(static_cast<std::size_t>(desc_.valueCount()));
    for (std::size_t v = 0; v < out.size(); ++v) {
        out[v] = value(static_cast<int>(v));
    }
    return out;
}

Pattern Pattern::digit1(std::uint8_t mask) {
    return *fromPacked(DisplayDescription::sevenSegmentDigit(), mask);
}

Pattern Pattern::digit2(std::uint16_t mask) {
    return *fromPacked(DisplayDescription::fifteenElementDigit(), mask & 0x7FFFu);
}

Pattern Pattern::matrix(const std::array<std::uint8_t, kMatrixSize>& rows) {
    const std::array<std::uint64_t, kMatrixSize> values = {rows[0], rows[1], rows[2], rows[3],
                                                           rows[4], rows[5], rows[6], rows[7]};
    return *fromValues(DisplayDescription::matrix8x8(), values);
}

Pattern Pattern::fromState(const DisplayState& state, const DisplayDescription& desc) {
    Pattern pattern(desc);
    pattern.bits_ = patternOf(state, desc);
    return pattern;
}

void Pattern::applyTo(DisplayState& state) const {
    applyPattern(state, desc_, bits_);
}

std::optional<Pattern> Pattern::fromPacked(const DisplayDescription& desc, std::uint64_t packed) {
    const int width = desc.valueBits();
    std::vector<std::uint64_t> values(static_cast<std::size_t>(desc.valueCount()));
    for (auto it = values.rbegin(); it != values.rend(); ++it) {
        *it = packed & lowBits(width);
        packed = width >= 64 ? 0 : packed >> width;
    }
    if (packed != 0) {
        return std::nullopt;
    }
    return fromValues(desc, values);
}

std::uint64_t Pattern::packed() const {
    if (!isStateDisplay(desc_)) {
        return 0;
    }
    std::uint64_t packed = 0;
    for (int v = 0; v < desc_.valueCount(); ++v) {
        packed = (packed << desc_.valueBits()) | value(v);
    }
    return packed;
}

std::uint8_t Pattern::digit1Mask() const {
    return desc_ == DisplayDescription::sevenSegmentDigit() ? static_cast<std::uint8_t>(value(0))
                                                            : 0;
}

std::uint16_t Pattern::digit2Mask() const {
    return desc_ == DisplayDescription::fifteenElementDigit() ? static_cast<std::uint16_t>(value(0))
                                                              : 0;
}

std::array<std::uint8_t, kMatrixSize> Pattern::matrixRows() const {
    std::array<std::uint8_t, kMatrixSize> rows{};
    if (desc_ == DisplayDescription::matrix8x8()) {
        for (int j = 0; j < kMatrixSize; ++j) {
            rows[static_cast<std::size_t>(j)] = static_cast<std::uint8_t>(value(j));
        }
    }
    return rows;
}

}  // namespace quorvane
