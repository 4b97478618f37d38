#pragma once

#include <cstdint>
#include <vector>

namespace quorvane {

// The on/off state of a display's elements, one bit per element, sized by the display's
// description (display_description.h). Element numbering is the description's. Every index is
// checked: reading outside gives false, writing outside changes nothing.
class BitPattern {
  public:
    BitPattern() = default;
    // `size` elements, all dark; a negative size is taken as 0.
    explicit BitPattern(int size);

    int size() const { return size_; }
    bool test(int element) const;
    void set(int element, bool lit = true);
    void reset(int element) { set(element, false); }
    void flip(int element);
    void fill(bool lit);
    // Elements first ... first + count - 1 as bits 0 ... count - 1 (count taken in 0-64);
    // elements outside the pattern read as dark.
    std::uint64_t bits(int first, int count) const;
    // Sets those elements from the bits of `bits`; elements outside are left out.
    void setBits(int first, int count, std::uint64_t bits);

    int count() const;
    bool none() const { return count() == 0; }
    bool operator==(const BitPattern&) const = default;

  private:
    bool inRange(int element) const { return element >= 0 && element < size_; }

    int size_ = 0;
    // Bit e % 64 of word e / 64 is element e; bits past size_ are always 0.
    std::vector<std::uint64_t> words_;
};

}  // namespace quorvane
