#include "element_navigation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "display_description.h"
#include "element_names.h"

namespace quorvane {
namespace {

template <std::size_t N>
int indexOf(const std::array<std::string_view, N>& names, std::string_view name) {
    for (std::size_t k = 0; k < N; ++k) {
        if (names[k] == name) {
            return static_cast<int>(k);
        }
    }
    ADD_FAILURE() << "no element " << name;
    return -1;
}

struct Move {
    const char* from;
    Direction direction;
    const char* to;
};

constexpr Direction U = Direction::Up;
constexpr Direction D = Direction::Down;
constexpr Direction L = Direction::Left;
constexpr Direction R = Direction::Right;

TEST(ElementNavigation, SevenSegmentMoves) {
    const Move moves[] = {
        {"a", D, "g"}, {"g", D, "d"}, {"d", U, "g"},  {"g", U, "a"},  {"a", L, "f"},
        {"a", R, "b"}, {"f", R, "b"}, {"b", L, "f"},  {"e", R, "c"},  {"b", D, "c"},
        {"c", U, "b"}, {"f", D, "e"}, {"d", R, "dp"}, {"dp", L, "d"}, {"dp", U, "c"},
        {"a", U, "a"}, {"d", D, "d"}, {"f", L, "f"},  {"b", R, "b"},  {"dp", R, "dp"},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(std::string(m.from) + " -> " + m.to);
        EXPECT_EQ(nextElement(DisplayDescription::sevenSegmentDigit(),
                              indexOf(kDigit1Names, m.from), m.direction),
                  indexOf(kDigit1Names, m.to));
    }
}

TEST(ElementNavigation, FifteenElementMoves) {
    const Move moves[] = {
        {"a", D, "i"},   {"i", D, "l"},   {"l", D, "d"},  {"l", U, "i"},   {"f", R, "h"},
        {"h", R, "i"},   {"i", R, "j"},   {"j", R, "b"},  {"b", L, "j"},   {"h", D, "g1"},
        {"g1", R, "g2"}, {"g2", L, "g1"}, {"g1", L, "f"}, {"g2", R, "b"},  {"g1", D, "k"},
        {"g2", U, "j"},  {"e", R, "k"},   {"k", R, "l"},  {"m", R, "c"},   {"a", L, "f"},
        {"d", R, "dp"},  {"a", U, "a"},   {"e", L, "e"},  {"dp", D, "dp"},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(std::string(m.from) + " -> " + m.to);
        EXPECT_EQ(nextElement(DisplayDescription::fifteenElementDigit(),
                              indexOf(kDigit2Names, m.from), m.direction),
                  indexOf(kDigit2Names, m.to));
    }
}

// Every element of `display` is reached from the first one by arrow moves, which never leave
// the display.
template <typename Display>
void expectEveryElementReached(const Display& display, int count) {
    std::vector<bool> reached(static_cast<std::size_t>(count), false);
    std::vector<int> todo = {firstElement(display)};
    while (!todo.empty()) {
        const int e = todo.back();
        todo.pop_back();
        if (reached[static_cast<std::size_t>(e)]) {
            continue;
        }
        reached[static_cast<std::size_t>(e)] = true;
        for (const Direction d : {U, D, L, R}) {
            const int next = nextElement(display, e, d);
            ASSERT_GE(next, 0);
            ASSERT_LT(next, count);
            todo.push_back(next);
        }
    }
    for (int e = 0; e < count; ++e) {
        EXPECT_TRUE(reached[static_cast<std::size_t>(e)]) << "element " << e;
    }
}

TEST(ElementNavigation, EveryDigitElementCanBeReached) {
    for (const DisplayDescription& display :
         {DisplayDescription::sevenSegmentDigit(), DisplayDescription::fifteenElementDigit()}) {
        expectEveryElementReached(display, display.elementCount());
    }
}

TEST(ElementNavigation, MatrixMovesOneLedAndStopsAtEdges) {
    struct MatrixMove {
        int i, j;
        Direction direction;
        int toI, toJ;
    };
    const MatrixMove moves[] = {
        {3, 4, U, 3, 3}, {3, 4, D, 3, 5}, {3, 4, L, 2, 4}, {3, 4, R, 4, 4},
        {0, 0, U, 0, 0}, {0, 0, L, 0, 0}, {7, 7, D, 7, 7}, {7, 7, R, 7, 7},
        {7, 0, R, 7, 0}, {0, 7, D, 0, 7}, {7, 3, L, 6, 3}, {0, 5, R, 1, 5},
    };
    for (const MatrixMove& m : moves) {
        SCOPED_TRACE(testing::Message() << m.i << "," << m.j);
        EXPECT_EQ(
            nextElement(DisplayDescription::matrix8x8(), matrixElement(m.i, m.j), m.direction),
            matrixElement(m.toI, m.toJ));
    }
}

TEST(ElementNavigation, FocusStartAndBadInput) {
    EXPECT_EQ(firstElement(DisplayDescription::sevenSegmentDigit()), indexOf(kDigit1Names, "a"));
    EXPECT_EQ(firstElement(DisplayDescription::fifteenElementDigit()), indexOf(kDigit2Names, "a"));
    EXPECT_EQ(firstElement(DisplayDescription::matrix8x8()), matrixElement(0, 0));
    for (const int bad : {-1, 8, 1000}) {
        EXPECT_EQ(nextElement(DisplayDescription::sevenSegmentDigit(), bad, R), 0);
    }
    EXPECT_EQ(nextElement(DisplayDescription::fifteenElementDigit(), 15, D), 0);
    EXPECT_EQ(nextElement(DisplayDescription::matrix8x8(), 64, U), 0);
    EXPECT_EQ(nextElement(DisplayDescription::matrix8x8(), 10, static_cast<Direction>(7)), 10);
}

// Element `segment` (a letter of the set) of digit `digit` of `desc`.
int elementOf(const DisplayDescription& desc, int digit, std::string_view segment) {
    const auto names = segmentNames(desc.segmentSet());
    const auto at = std::find(names.begin(), names.end(), segment);
    if (at == names.end()) {
        ADD_FAILURE() << "no element " << segment;
        return -1;
    }
    return desc.element(digit, static_cast<int>(at - names.begin()));
}

TEST(ElementNavigation, MovesGoOnAcrossTheDigitsOfAModule) {
    const DisplayDescription module = *DisplayDescription::segments(SegmentSet::Seven, 4);
    struct DigitMove {
        int digit;
        const char* from;
        Direction direction;
        int toDigit;
        const char* to;
    };
    const DigitMove moves[] = {
        // Off the right edge of a digit into the next one, and back; the middle bar leads
        // straight on to the next middle bar.
        {0, "b", R, 1, "f"},
        {0, "c", R, 1, "e"},
        {1, "f", L, 0, "b"},
        {1, "e", L, 0, "c"},
        {0, "dp", R, 1, "d"},
        {1, "d", L, 0, "dp"},
        {2, "g", R, 3, "g"},
        {2, "b", R, 3, "f"},
        // Up and down stay within the digit; the module's outer edges hold the focus.
        {2, "a", D, 2, "g"},
        {3, "d", U, 3, "g"},
        {3, "b", R, 3, "b"},
        {3, "dp", R, 3, "dp"},
        {0, "f", L, 0, "f"},
        {0, "e", L, 0, "e"},
        {1, "a", U, 1, "a"},
    };
    for (const DigitMove& m : moves) {
        SCOPED_TRACE(testing::Message() << m.digit << m.from << " -> " << m.toDigit << m.to);
        EXPECT_EQ(nextElement(module, elementOf(module, m.digit, m.from), m.direction),
                  elementOf(module, m.toDigit, m.to));
    }
    // A one-digit description moves as the window's digit does.
    for (int e = 0; e < 8; ++e) {
        for (const Direction d : {U, D, L, R}) {
            EXPECT_EQ(nextElement(*DisplayDescription::segments(SegmentSet::Seven), e, d),
                      nextElement(DisplayDescription::sevenSegmentDigit(), e, d));
        }
    }
}

TEST(ElementNavigation, EveryElementOfEverySetAndModuleCanBeReached) {
    for (const SegmentSet set :
         {SegmentSet::Seven, SegmentSet::Fourteen, SegmentSet::Fifteen, SegmentSet::Sixteen}) {
        for (const int digits : {1, 4, 16}) {
            SCOPED_TRACE(testing::Message() << static_cast<int>(set) << " x " << digits);
            const DisplayDescription desc = *DisplayDescription::segments(set, digits);
            expectEveryElementReached(desc, desc.elementCount());
        }
    }
}

TEST(ElementNavigation, AWideGridMovesOneLedAndStopsAtItsEdges) {
    const DisplayDescription grid = *DisplayDescription::grid(32, 8);
    struct GridMove {
        int column, row;
        Direction direction;
        int toColumn, toRow;
    };
    const GridMove moves[] = {
        {7, 0, R, 8, 0},   {8, 0, L, 7, 0}, {30, 3, R, 31, 3}, {31, 3, R, 31, 3}, {31, 7, D, 31, 7},
        {31, 0, U, 31, 0}, {0, 7, L, 0, 7}, {16, 6, D, 16, 7}, {16, 1, U, 16, 0},
    };
    for (const GridMove& m : moves) {
        SCOPED_TRACE(testing::Message() << m.column << "," << m.row);
        EXPECT_EQ(nextElement(grid, grid.element(m.column, m.row), m.direction),
                  grid.element(m.toColumn, m.toRow));
    }
    EXPECT_EQ(nextElement(grid, 256, L), firstElement(grid));
    EXPECT_EQ(nextElement(grid, -1, R), firstElement(grid));
    const DisplayDescription single = *DisplayDescription::grid(1, 1);
    for (const Direction d : {U, D, L, R}) {
        EXPECT_EQ(nextElement(single, 0, d), 0);
    }
}

}  // namespace
}  // namespace quorvane
