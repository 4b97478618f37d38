#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quorvane {

// The element sets of segment digits. Each digit's elements are numbered as listed by
// segmentNames(); element k of a digit is bit k of that digit's value in the built-in wiring.
enum class SegmentSet : std::uint8_t {
    Seven,     // a-g and the point: the window's first digit
    Fourteen,  // a-f, g1 g2, the diagonals and centre bars h j k l m n, and the point
    Fifteen,   // a-f, g1 g2, h i j, k l m and the point: the window's second digit
    Sixteen,   // a1 a2 b c d1 d2 e f, g1 g2, h i j k l m and the point
};

// The element letters of one digit of `set`, in element order.
std::span<const std::string_view> segmentNames(SegmentSet set);
// What a screen reader says for them: "segment a" ... "decimal point".
std::span<const std::string_view> segmentSpokenNames(SegmentSet set);
// The set's number of segments in words: "seven", "fourteen", "fifteen", "sixteen".
std::string_view segmentSetWord(SegmentSet set);

// What a display is: segment digits of one set side by side, or a grid of LEDs. A description
// is a value; displays of the same description behave the same everywhere (texts, imports,
// wiring, code, strokes, navigation, sets, geometry).
//
// Elements are numbered digit by digit (digit d's element k is d * elementsPerDigit() + k,
// digit 0 at the left) or, on a grid, row by row (row * columns() + column, 0 the top left).
// A display's pattern is a sequence of values: one per digit (its segment bits), or one per
// row of the grid (column 0 the most significant bit), top row or left digit first.
class DisplayDescription {
  public:
    enum class Kind : std::uint8_t { Segments, Grid };

    static constexpr int kMaxDigits = 16;
    static constexpr int kMaxGridSide = 64;

    // Nothing for a digit count outside 1-16 or a side outside 1-64.
    static std::optional<DisplayDescription> segments(SegmentSet set, int digits = 1);
    static std::optional<DisplayDescription> grid(int columns, int rows);

    // The main window's three displays.
    static const DisplayDescription& sevenSegmentDigit();
    static const DisplayDescription& fifteenElementDigit();
    static const DisplayDescription& matrix8x8();

    Kind kind() const { return kind_; }
    bool isGrid() const { return kind_ == Kind::Grid; }
    SegmentSet segmentSet() const { return set_; }  // Segments only
    int digits() const { return isGrid() ? 0 : digits_; }
    int columns() const { return isGrid() ? columns_ : 0; }
    int rows() const { return isGrid() ? rows_ : 0; }

    int elementCount() const;
    int elementsPerDigit() const;  // 0 on a grid

    // Element numbering, as above; -1 for what lies outside.
    int element(int digitOrColumn, int segmentOrRow) const;
    int digitOf(int element) const;    // Segments
    int segmentOf(int element) const;  // Segments
    int columnOf(int element) const;   // Grid
    int rowOf(int element) const;      // Grid

    // "a" ... "dp" (the digit's letter; the same on every digit), "row 3, column 5" on a grid
    // (counted from 1); empty outside the display.
    std::string elementName(int element) const;
    // What a screen reader says: "segment a", "decimal point"; on a display of several digits
    // prefixed with the digit ("digit 2, segment a"); on a grid as elementName.
    std::string spokenName(int element) const;

    // Values: one per digit or grid row, each of valueBits() bits (the digit's elements, or
    // the grid's columns), written with valueTextBits() binary digits and in an integer type
    // of that size (8, 16, 32 or 64).
    int valueCount() const;
    int valueBits() const;
    int valueTextBits() const;

    bool operator==(const DisplayDescription&) const = default;

  private:
    DisplayDescription() = default;

    Kind kind_ = Kind::Segments;
    SegmentSet set_ = SegmentSet::Seven;
    int digits_ = 1;
    int columns_ = 0;
    int rows_ = 0;
};

// The smallest of 8, 16, 32 and 64 that holds `bits` (at most 64).
int textBitsFor(int bits);

}  // namespace quorvane
