#include "bit_pattern.h"

#include <algorithm>
#include <bit>

namespace quorvane {

namespace {
constexpr int kWordBits = 64;
}

BitPattern::BitPattern(int size)
    : size_(std::max(size, 0)),
      words_(static_cast<std::size_t>((size_ + kWordBits - 1) / kWordBits), 0) {}

bool BitPattern::test(int element) const {
    if (!inRange(element)) {
        return false;
    }
    return ((words_[static_cast<std::size_t>(element / kWordBits)] >> (element % kWordBits)) &
            1u) != 0;
}

void BitPattern::set(int element, bool lit) {
    if (!inRange(element)) {
        return;
    }
    std::uint64_t& word = words_[static_cast<std::size_t>(element / kWordBits)];
    const std::uint64_t bit = std::uint64_t{1} << (element % kWordBits);
    word = lit ? (word | bit) : (word & ~bit);
}

void BitPattern::flip(int element) {
    set(element, !test(element));
}

void BitPattern::fill(bool lit) {
    std::fill(words_.begin(), words_.end(), lit ? ~std::uint64_t{0} : 0);
    if (lit && size_ % kWordBits != 0) {
        words_.back() &= (std::uint64_t{1} << (size_ % kWordBits)) - 1;
    }
}

namespace {

constexpr std::uint64_t lowBits(int count) {
    return count >= kWordBits ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
}

// The part of first ... first + count - 1 that lies in 0 ... size - 1, as [low, high).
struct Span {
    int low = 0;
    int high = 0;
};

Span clipped(int first, int count, int size) {
    count = std::clamp(count, 0, kWordBits);
    const auto low = std::max<std::int64_t>(first, 0);
    const auto high = std::min<std::int64_t>(std::int64_t{first} + count, size);
    return low < high ? Span{static_cast<int>(low), static_cast<int>(high)} : Span{};
}

}  // namespace

std::uint64_t BitPattern::bits(int first, int count) const {
    // A whole word, as the history and the change lists read patterns.
    if (count == kWordBits && first >= 0 && first % kWordBits == 0 && first < size_) {
        return words_[static_cast<std::size_t>(first / kWordBits)];
    }
    const Span span = clipped(first, count, size_);
    std::uint64_t out = 0;
    for (int e = span.low; e < span.high;) {
        const int offset = e % kWordBits;
        const int take = std::min(kWordBits - offset, span.high - e);
        const std::uint64_t chunk =
            (words_[static_cast<std::size_t>(e / kWordBits)] >> offset) & lowBits(take);
        out |= chunk << (e - first);
        e += take;
    }
    return out;
}

void BitPattern::setBits(int first, int count, std::uint64_t bits) {
    const Span span = clipped(first, count, size_);
    for (int e = span.low; e < span.high;) {
        const int offset = e % kWordBits;
        const int take = std::min(kWordBits - offset, span.high - e);
        const std::uint64_t mask = lowBits(take) << offset;
        std::uint64_t& word = words_[static_cast<std::size_t>(e / kWordBits)];
        word = (word & ~mask) | (((bits >> (e - first)) << offset) & mask);
        e += take;
    }
}

int BitPattern::count() const {
    int lit = 0;
    for (const std::uint64_t word : words_) {
        lit += std::popcount(word);
    }
    return lit;
}

}  // namespace quorvane
