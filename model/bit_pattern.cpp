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

template <typename Visit>
void BitPattern::forEachRun(int first, int count, Visit visit) const {
    if (count <= 0 || count > kWordBits) {
        return;
    }
    // The elements inside the pattern lie in at most two words: one visit per word.
    for (int k = 0; k < count;) {
        const int element = first + k;
        if (!inRange(element)) {
            ++k;
            continue;
        }
        const int offset = element % kWordBits;
        const int take = std::min({count - k, kWordBits - offset, size_ - element});
        const std::uint64_t mask =
            take >= kWordBits ? ~std::uint64_t{0} : (std::uint64_t{1} << take) - 1;
        visit(static_cast<std::size_t>(element / kWordBits), offset, mask, k);
        k += take;
    }
}

std::uint64_t BitPattern::bits(int first, int count) const {
    std::uint64_t out = 0;
    forEachRun(first, count, [&](std::size_t word, int offset, std::uint64_t mask, int k) {
        out |= ((words_[word] >> offset) & mask) << k;
    });
    return out;
}

void BitPattern::setBits(int first, int count, std::uint64_t bits) {
    forEachRun(first, count, [&](std::size_t word, int offset, std::uint64_t mask, int k) {
        words_[word] = (words_[word] & ~(mask << offset)) | (((bits >> k) & mask) << offset);
    });
}

int BitPattern::count() const {
    int lit = 0;
    for (const std::uint64_t word : words_) {
        lit += std::popcount(word);
    }
    return lit;
}

}  // namespace quorvane
