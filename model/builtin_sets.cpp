#include "builtin_sets.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "fifteen_bits.h"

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

// Fifteen elements, one bit each (fifteen_bits.h).
namespace seg {
using namespace fifteen_bits;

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

// The matrix glyphs use the box of columns 1-6 and rows 0-6 of their 8 x 8 rows.
constexpr int kBoxColumns = 6;
constexpr int kBoxRows = 7;
constexpr int kBoxLeft = 1;

constexpr bool boxHoldsEveryGlyph() {
    for (const MatrixGlyph& glyph : kMatrixGlyphs) {
        for (int row = 0; row < kMatrixSize; ++row) {
            for (int col = 0; col < kMatrixSize; ++col) {
                const bool inBox =
                    row < kBoxRows && col >= kBoxLeft && col < kBoxLeft + kBoxColumns;
                if (!inBox &&
                    glyph.rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] ==
                        '#') {
                    return false;
                }
            }
        }
    }
    return true;
}
static_assert(boxHoldsEveryGlyph(), "a matrix glyph lights an LED outside its 6 x 7 box");

int elementNamed(SegmentSet set, std::string_view name) {
    const auto names = segmentNames(set);
    for (std::size_t k = 0; k < names.size(); ++k) {
        if (names[k] == name) {
            return static_cast<int>(k);
        }
    }
    return -1;
}

// The elements of `set` that stand where the fifteen-element digit's element `name` does:
// the fourteen-segment digit names its inner bars h j k / l m n where the fifteen-element one
// says h i j / k l m; the sixteen-segment digit splits the top and bottom bars in two.
std::vector<std::string_view> counterparts(SegmentSet set, std::string_view name) {
    if (set == SegmentSet::Fourteen) {
        static constexpr std::string_view kFrom = "hijklm";
        static constexpr std::string_view kTo[] = {"h", "j", "k", "l", "m", "n"};
        if (name.size() == 1 && kFrom.find(name[0]) != std::string_view::npos) {
            return {kTo[kFrom.find(name[0])]};
        }
    } else if (set == SegmentSet::Sixteen) {
        if (name == "a") {
            return {"a1", "a2"};
        }
        if (name == "d") {
            return {"d1", "d2"};
        }
    }
    return {name};
}

Pattern fifteenGlyphOn(const DisplayDescription& desc, std::uint16_t mask) {
    Pattern pattern(desc);
    const auto fifteen = segmentNames(SegmentSet::Fifteen);
    for (std::size_t bit = 0; bit < fifteen.size(); ++bit) {
        if ((mask >> bit) & 1u) {
            for (const std::string_view name : counterparts(desc.segmentSet(), fifteen[bit])) {
                pattern.set(elementNamed(desc.segmentSet(), name));
            }
        }
    }
    return pattern;
}

PatternSet digitGlyphSet(const DisplayDescription& desc, std::span<const DigitGlyph> glyphs) {
    PatternSet set(desc);
    for (const DigitGlyph& g : glyphs) {
        set.add(fifteenGlyphOn(desc, g.mask), g.name);
    }
    return set;
}

PatternSet gridGlyphSet(const DisplayDescription& desc) {
    PatternSet set(desc);
    if (desc.columns() < kBoxColumns || desc.rows() < kBoxRows) {
        return set;
    }
    const int left = (desc.columns() - kBoxColumns) / 2;
    const int top = (desc.rows() - kBoxRows) / 2;
    for (const MatrixGlyph& g : kMatrixGlyphs) {
        Pattern pattern(desc);
        for (int row = 0; row < kBoxRows; ++row) {
            for (int col = 0; col < kBoxColumns; ++col) {
                if (g.rows[static_cast<std::size_t>(row)]
                          [static_cast<std::size_t>(kBoxLeft + col)] == '#') {
                    pattern.set(desc.element(left + col, top + row));
                }
            }
        }
        set.add(pattern, g.name);
    }
    return set;
}

}  // namespace

std::optional<Pattern> glyphFromFifteen(SegmentSet set, std::uint16_t mask) {
    if (set == SegmentSet::Seven) {
        return std::nullopt;
    }
    return fifteenGlyphOn(*DisplayDescription::segments(set, 1), mask);
}

PatternSet builtinDigit1Set() {
    return builtinSet(DisplayDescription::sevenSegmentDigit());
}

PatternSet builtinDigit2Set() {
    return builtinSet(DisplayDescription::fifteenElementDigit());
}

PatternSet builtinMatrixSet() {
    return builtinSet(DisplayDescription::matrix8x8());
}

PatternSet builtinSet(const DisplayDescription& desc) {
    if (desc.isGrid()) {
        return gridGlyphSet(desc);
    }
    if (desc.digits() != 1) {
        return PatternSet(desc);
    }
    if (desc.segmentSet() == SegmentSet::Seven) {
        PatternSet set(desc);
        for (const DigitGlyph& g : kDigit1Glyphs) {
            set.add(*Pattern::fromValues(desc, std::array<std::uint64_t, 1>{g.mask}), g.name);
        }
        return set;
    }
    return digitGlyphSet(desc, kDigit2Glyphs);
}

}  // namespace quorvane
