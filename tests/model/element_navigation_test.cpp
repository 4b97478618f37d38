#include "element_navigation.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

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
        EXPECT_EQ(nextElement(DisplayKind::Digit1, indexOf(kDigit1Names, m.from), m.direction),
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
        EXPECT_EQ(nextElement(DisplayKind::Digit2, indexOf(kDigit2Names, m.from), m.direction),
                  indexOf(kDigit2Names, m.to));
    }
}

TEST(ElementNavigation, EveryDigitElementCanBeReached) {
    for (const DisplayKind display : {DisplayKind::Digit1, DisplayKind::Digit2}) {
        const int count = elementCount(display);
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
        EXPECT_EQ(nextElement(DisplayKind::Matrix, matrixElement(m.i, m.j), m.direction),
                  matrixElement(m.toI, m.toJ));
    }
}

TEST(ElementNavigation, FocusStartAndBadInput) {
    EXPECT_EQ(firstElement(DisplayKind::Digit1), indexOf(kDigit1Names, "a"));
    EXPECT_EQ(firstElement(DisplayKind::Digit2), indexOf(kDigit2Names, "a"));
    EXPECT_EQ(firstElement(DisplayKind::Matrix), matrixElement(0, 0));
    for (const int bad : {-1, 8, 1000}) {
        EXPECT_EQ(nextElement(DisplayKind::Digit1, bad, R), 0);
    }
    EXPECT_EQ(nextElement(DisplayKind::Digit2, 15, D), 0);
    EXPECT_EQ(nextElement(DisplayKind::Matrix, 64, U), 0);
    EXPECT_EQ(nextElement(static_cast<DisplayKind>(9), 0, U), 0);
    EXPECT_EQ(nextElement(DisplayKind::Matrix, 10, static_cast<Direction>(7)), 10);
}

}  // namespace
}  // namespace quorvane
