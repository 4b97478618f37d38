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

int BitPattern::count() const {
    int lit = 0;
    for (const std::uint64_t word : words_) {
        lit += std::popcount(word);
    }
    return lit;
}

}  // namespace quorvane
