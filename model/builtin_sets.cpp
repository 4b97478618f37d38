#include "builtin_sets.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace quorvane {

namespace {

struct DigitGlyph {
    std::string_view name;
    std::uint16_t mask;  // element k = bit k
};

// Seven segments: bit 0 a, 1 b, 2 c, 3 d, 4 e, 5 f, 6 g, 7 dp.
constexpr DigitGlyph kDigit1Glyphs[] = {
    {"blank", 0x00}, {"0", 0x3F}, {"1", 0x06}, {"2", 0x5B}, {"3", 0x4F},      {"4", 0x66},
    {"5", 0x6D},     {"6", 0x7D}, {"7", 0x07}, {"8", 0x7F}, {"9", 0x6F},      {"A", 0x77},
    {"b", 0x7C},     {"C", 0x39}, {"d", 0x5E}, {"E", 0x79}, {"F", 0x71},      {"-", 0x40},
    {"H", 0x76},     {"L", 0x38}, {"P", 0x73}, {"U", 0x3E}, {"\u00B0", 0x63},
};

// Fifteen elements, one bit each: a-f as on the seven-segment digit, g1 g2 the half middle
// bars, h i j the upper diagonal, centre bar and diagonal, k l m the lower ones, dp.
namespace seg {
enum : std::uint16_t {
    a = 1 << 0,
    b = 1 << 1,
    c = 1 << 2,
    d = 1 << 3,
    e = 1 << 4,
    f = 1 << 5,
    g1 = 1 << 6,
    g2 = 1 << 7,
    h = 1 << 8,
    i = 1 << 9,
    j = 1 << 10,
    k = 1 << 11,
    l = 1 << 12,
    m = 1 << 13,
};

constexpr DigitGlyph kDigit2Glyphs[] = {
    {"blank", 0},
    {"0", a | b | c | d | e | f | j | k},  // the slash tells it from O
    {"1", b | c | j},
    {"2", a | b | d | e | g1 | g2},
    {"3", a | b | c | d | g2},
    {"4", b | c | f | g1 | g2},
    {"5", a | d | f | g1 | m},
    {"6", a | c | d | e | f | g1 | g2},
    {"7", a | b | c},
    {"8", a | b | c | d | e | f | g1 | g2},
    {"9", a | b | c | d | f | g1 | g2},
    {"A", a | b | c | e | f | g1 | g2},
    {"B", a | b | c | d | g2 | i | l},
    {"C", a | d | e | f},
    {"D", a | b | c | d | i | l},
    {"E", a | d | e | f | g1 | g2},
    {"F", a | e | f | g1},
    {"G", a | c | d | e | f | g2},
    {"H", b | c | e | f | g1 | g2},
    {"I", a | d | i | l},
    {"J", b | c | d | e},
    {"K", e | f | g1 | j | m},
    {"L", d | e | f},
    {"M", b | c | e | f | h | j},
    {"N", b | c | e | f | h | m},
    {"O", a | b | c | d | e | f},
    {"P", a | b | e | f | g1 | g2},
    {"Q", a | b | c | d | e | f | m},
    {"R", a | b | e | f | g1 | g2 | m},
    {"S", a | c | d | f | g1 | g2},
    {"T", a | i | l},
    {"U", b | c | d | e | f},
    {"V", e | f | j | k},
    {"W", b | c | e | f | k | m},
    {"X", h | j | k | m},
    {"Y", h | j | l},
    {"Z", a | d | j | k},
};
}  // namespace seg
using seg::kDigit2Glyphs;

struct MatrixGlyph {
    std::string_view name;
    std::array<std::string_view, kMatrixSize> rows;  // top first; '#' lit, '.' dark
};

constexpr MatrixGlyph kMatrixGlyphs[] = {
    {"blank",
     {"........", "........", "........", "........", "........", "........", "........",
      "........"}},
    {"0",
     {"..####..", ".##..##.", ".##.###.", ".###.##.", ".##..##.", ".##..##.", "..####..",
      "........"}},
    {"1",
     {"...##...", "..###...", "...##...", "...##...", "...##...", "...##...", ".######.",
      "........"}},
    {"2",
     {"..####..", ".##..##.", ".....##.", "....##..", "...##...", "..##....", ".######.",
      "........"}},
    {"3",
     {"..####..", ".##..##.", ".....##.", "...###..", ".....##.", ".##..##.", "..####..",
      "........"}},
    {"4",
     {"....##..", "...###..", "..####..", ".##.##..", ".######.", "....##..", "....##..",
      "........"}},
    {"5",
     {".######.", ".##.....", ".#####..", ".....##.", ".....##.", ".##..##.", "..####..",
      "........"}},
    {"6",
     {"..####..", ".##.....", ".#####..", ".##..##.", ".##..##.", ".##..##.", "..####..",
      "........"}},
    {"7",
     {".######.", ".....##.", "....##..", "...##...", "..##....", "..##....", "..##....",
      "........"}},
    {"8",
     {"..####..", ".##..##.", ".##..##.", "..####..", ".##..##.", ".##..##.", "..####..",
      "........"}},
    {"9",
     {"..####..", ".##..##.", ".##..##.", "..#####.", ".....##.", "....##..", "..###...",
      "........"}},
};

// Every glyph row is exactly eight '#' or '.' characters; checked when the program is built.
constexpr bool wellFormed(const MatrixGlyph& glyph) {
    for (const std::string_view row : glyph.rows) {
        if (row.size() != kMatrixSize) {
            return false;
        }
        for (const char ch : row) {
            if (ch != '#' && ch != '.') {
                return false;
            }
        }
    }
    return true;
}

constexpr bool allWellFormed() {
    for (const MatrixGlyph& glyph : kMatrixGlyphs) {
        if (!wellFormed(glyph)) {
            return false;
        }
    }
    return true;
}
static_assert(allWellFormed(), "a matrix glyph row is not eight '#'/'.' characters");

static_assert(std::size(kDigit1Glyphs) <= kMaxSetEntries);
static_assert(std::size(kDigit2Glyphs) <= kMaxSetEntries);
static_assert(std::size(kMatrixGlyphs) <= kMaxSetEntries);

constexpr std::uint8_t rowMask(std::string_view row) {
    std::uint8_t mask = 0;
    for (int col = 0; col < kMatrixSize; ++col) {
        if (row[static_cast<std::size_t>(col)] == '#') {
            mask = static_cast<std::uint8_t>(mask | (0x80u >> col));
        }
    }
    return mask;
}

}  // namespace

PatternSet builtinDigit1Set() {
    PatternSet set(DisplayKind::Digit1);
    for (const DigitGlyph& g : kDigit1Glyphs) {
        set.add(Pattern::digit1(static_cast<std::uint8_t>(g.mask)), g.name);
    }
    return set;
}

PatternSet builtinDigit2Set() {
    PatternSet set(DisplayKind::Digit2);
    for (const DigitGlyph& g : kDigit2Glyphs) {
        set.add(Pattern::digit2(g.mask), g.name);
    }
    return set;
}

PatternSet builtinMatrixSet() {
    PatternSet set(DisplayKind::Matrix);
    for (const MatrixGlyph& g : kMatrixGlyphs) {
        std::array<std::uint8_t, kMatrixSize> rows{};
        for (int j = 0; j < kMatrixSize; ++j) {
            rows[j] = rowMask(g.rows[j]);
        }
        set.add(Pattern::matrix(rows), g.name);
    }
    return set;
}

PatternSet builtinSet(DisplayKind display) {
    switch (display) {
        case DisplayKind::Digit1:
            return builtinDigit1Set();
        case DisplayKind::Digit2:
            return builtinDigit2Set();
        case DisplayKind::Matrix:
            return builtinMatrixSet();
    }
    return PatternSet(display);
}

}  // namespace quorvane
