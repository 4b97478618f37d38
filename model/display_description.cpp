#include "display_description.h"

#include <array>

namespace quorvane {

namespace {

constexpr std::array<std::string_view, 8> kSevenNames = {"a", "b", "c", "d", "e", "f", "g", "dp"};
constexpr std::array<std::string_view, 15> kFourteenNames = {
    "a", "b", "c", "d", "e", "f", "g1", "g2", "h", "j", "k", "l", "m", "n", "dp"};
constexpr std::array<std::string_view, 15> kFifteenNames = {
    "a", "b", "c", "d", "e", "f", "g1", "g2", "h", "i", "j", "k", "l", "m", "dp"};
constexpr std::array<std::string_view, 17> kSixteenNames = {
    "a1", "a2", "b", "c", "d1", "d2", "e", "f", "g1", "g2", "h", "i", "j", "k", "l", "m", "dp"};

constexpr std::array<std::string_view, 8> kSevenSpoken = {"segment a", "segment b",    "segment c",
                                                          "segment d", "segment e",    "segment f",
                                                          "segment g", "decimal point"};
constexpr std::array<std::string_view, 15> kFourteenSpoken = {
    "segment a", "segment b",  "segment c",  "segment d", "segment e",
    "segment f", "segment g1", "segment g2", "segment h", "segment j",
    "segment k", "segment l",  "segment m",  "segment n", "decimal point"};
constexpr std::array<std::string_view, 15> kFifteenSpoken = {
    "segment a", "segment b",  "segment c",  "segment d", "segment e",
    "segment f", "segment g1", "segment g2", "segment h", "segment i",
    "segment j", "segment k",  "segment l",  "segment m", "decimal point"};
constexpr std::array<std::string_view, 17> kSixteenSpoken = {
    "segment a1", "segment a2", "segment b",  "segment c",  "segment d1",   "segment d2",
    "segment e",  "segment f",  "segment g1", "segment g2", "segment h",    "segment i",
    "segment j",  "segment k",  "segment l",  "segment m",  "decimal point"};

}  // namespace

std::span<const std::string_view> segmentNames(SegmentSet set) {
    switch (set) {
        case SegmentSet::Seven:
            return kSevenNames;
        case SegmentSet::Fourteen:
            return kFourteenNames;
        case SegmentSet::Fifteen:
            return kFifteenNames;
        case SegmentSet::Sixteen:
            return kSixteenNames;
    }
    return {};
}

std::span<const std::string_view> segmentSpokenNames(SegmentSet set) {
    switch (set) {
        case SegmentSet::Seven:
            return kSevenSpoken;
        case SegmentSet::Fourteen:
            return kFourteenSpoken;
        case SegmentSet::Fifteen:
            return kFifteenSpoken;
        case SegmentSet::Sixteen:
            return kSixteenSpoken;
    }
    return {};
}

std::string_view segmentSetWord(SegmentSet set) {
    // Indexed by the enumeration's values, which run from 0 in this order.
    constexpr std::array<std::string_view, 4> kWords = {"seven", "fourteen", "fifteen", "sixteen"};
    const auto index = static_cast<std::size_t>(set);
    return index < kWords.size() ? kWords[index] : std::string_view{};
}

int textBitsFor(int bits) {
    for (const int size : {8, 16, 32}) {
        if (bits <= size) {
            return size;
        }
    }
    return 64;
}

std::optional<DisplayDescription> DisplayDescription::segments(SegmentSet set, int digits) {
    if (digits < 1 || digits > kMaxDigits || segmentNames(set).empty()) {
        return std::nullopt;
    }
    DisplayDescription desc;
    desc.kind_ = Kind::Segments;
    desc.set_ = set;
    desc.digits_ = digits;
    return desc;
}

std::optional<DisplayDescription> DisplayDescription::grid(int columns, int rows) {
    if (columns < 1 || columns > kMaxGridSide || rows < 1 || rows > kMaxGridSide) {
        return std::nullopt;
    }
    DisplayDescription desc;
    desc.kind_ = Kind::Grid;
    desc.columns_ = columns;
    desc.rows_ = rows;
    return desc;
}

const DisplayDescription& DisplayDescription::sevenSegmentDigit() {
    static const DisplayDescription desc = *segments(SegmentSet::Seven, 1);
    return desc;
}

const DisplayDescription& DisplayDescription::fifteenElementDigit() {
    static const DisplayDescription desc = *segments(SegmentSet::Fifteen, 1);
    return desc;
}

const DisplayDescription& DisplayDescription::matrix8x8() {
    static const DisplayDescription desc = *grid(8, 8);
    return desc;
}

int DisplayDescription::elementsPerDigit() const {
    return isGrid() ? 0 : static_cast<int>(segmentNames(set_).size());
}

int DisplayDescription::elementCount() const {
    return isGrid() ? columns_ * rows_ : digits_ * elementsPerDigit();
}

int DisplayDescription::element(int digitOrColumn, int segmentOrRow) const {
    if (isGrid()) {
        if (digitOrColumn < 0 || digitOrColumn >= columns_ || segmentOrRow < 0 ||
            segmentOrRow >= rows_) {
            return -1;
        }
        return segmentOrRow * columns_ + digitOrColumn;
    }
    const int perDigit = elementsPerDigit();
    if (digitOrColumn < 0 || digitOrColumn >= digits_ || segmentOrRow < 0 ||
        segmentOrRow >= perDigit) {
        return -1;
    }
    return digitOrColumn * perDigit + segmentOrRow;
}

int DisplayDescription::digitOf(int element) const {
    if (isGrid() || element < 0 || element >= elementCount()) {
        return -1;
    }
    return element / elementsPerDigit();
}

int DisplayDescription::segmentOf(int element) const {
    if (isGrid() || element < 0 || element >= elementCount()) {
        return -1;
    }
    return element % elementsPerDigit();
}

int DisplayDescription::columnOf(int element) const {
    if (!isGrid() || element < 0 || element >= elementCount()) {
        return -1;
    }
    return element % columns_;
}

int DisplayDescription::rowOf(int element) const {
    if (!isGrid() || element < 0 || element >= elementCount()) {
        return -1;
    }
    return element / columns_;
}

std::string DisplayDescription::elementName(int element) const {
    if (element < 0 || element >= elementCount()) {
        return {};
    }
    if (isGrid()) {
        return "row " + std::to_string(rowOf(element) + 1) + ", column " +
               std::to_string(columnOf(element) + 1);
    }
    return std::string(segmentNames(set_)[static_cast<std::size_t>(segmentOf(element))]);
}

std::string DisplayDescription::spokenName(int element) const {
    if (isGrid() || element < 0 || element >= elementCount()) {
        return elementName(element);
    }
    std::string spoken(segmentSpokenNames(set_)[static_cast<std::size_t>(segmentOf(element))]);
    if (digits_ > 1) {
        spoken = "digit " + std::to_string(digitOf(element) + 1) + ", " + spoken;
    }
    return spoken;
}

int DisplayDescription::valueCount() const {
    return isGrid() ? rows_ : digits_;
}

int DisplayDescription::valueBits() const {
    return isGrid() ? columns_ : elementsPerDigit();
}

int DisplayDescription::valueTextBits() const {
    return textBitsFor(valueBits());
}

}  // namespace quorvane
