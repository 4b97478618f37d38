#include "history.h"

#include <gtest/gtest.h>

#include "model_test_util.h"

namespace quorvane {
namespace {

// A distinct state per number: its bits light digit-1 elements, so states are told apart by
// d1bm alone.
DisplayState numbered(int n) {
    DisplayState s;
    for (int k = 0; k < kDigit1Elements; ++k) {
        s.d1bm[k] = (n >> k) & 1;
    }
    s.mtbm[n % 8][(n / 8) % 8] = 1;
    return s;
}

void expectState(const std::optional<DisplayState>& got, const DisplayState& want) {
    ASSERT_TRUE(got);
    EXPECT_TRUE(sameLitElements(*got, want));
}

TEST(History, UndoAndRedoWalkTheSteps) {
    History h;
    EXPECT_FALSE(h.canUndo());
    EXPECT_FALSE(h.undo());
    EXPECT_FALSE(h.redo());
    ASSERT_TRUE(h.record(numbered(0), numbered(1)));
    ASSERT_TRUE(h.record(numbered(1), numbered(2)));
    ASSERT_TRUE(h.record(numbered(2), numbered(3)));

    expectState(h.undo(), numbered(2));
    expectState(h.undo(), numbered(1));
    EXPECT_TRUE(h.canRedo());
    expectState(h.redo(), numbered(2));
    expectState(h.undo(), numbered(1));
    expectState(h.undo(), numbered(0));
    EXPECT_FALSE(h.canUndo());
    EXPECT_FALSE(h.undo());
    expectState(h.redo(), numbered(1));
    expectState(h.redo(), numbered(2));
    expectState(h.redo(), numbered(3));
    EXPECT_FALSE(h.canRedo());
    EXPECT_FALSE(h.redo());
    EXPECT_EQ(h.undoCount(), 3u);
}

TEST(History, NewStepClearsRedoButNoStepDoesNot) {
    History h;
    ASSERT_TRUE(h.record(numbered(0), numbered(1)));
    ASSERT_TRUE(h.record(numbered(1), numbered(2)));
    expectState(h.undo(), numbered(1));

    // Same lit elements before and after (2 is dark like 0): no step, redo survives.
    DisplayState darkTwo = numbered(1);
    darkTwo.d2bm[3] = 2;
    EXPECT_FALSE(h.record(numbered(1), darkTwo));
    EXPECT_FALSE(h.record(numbered(1), numbered(1)));
    EXPECT_TRUE(h.canRedo());
    EXPECT_EQ(h.undoCount(), 1u);

    // A change in any display counts: here only one matrix LED.
    DisplayState matrixOnly = numbered(1);
    matrixOnly.mtbm[7][7] = 1;
    ASSERT_TRUE(h.record(numbered(1), matrixOnly));
    EXPECT_FALSE(h.canRedo());
    EXPECT_FALSE(h.redo());
    expectState(h.undo(), numbered(1));
    expectState(h.undo(), numbered(0));
}

TEST(History, KeepsTheNewestThousandSteps) {
    History h;
    EXPECT_GE(h.capacity(), 1000u);
    const int steps = static_cast<int>(h.capacity()) + 25;
    for (int n = 0; n < steps; ++n) {
        ASSERT_TRUE(h.record(numbered(n), numbered(n + 1)));
    }
    EXPECT_EQ(h.undoCount(), h.capacity());
    int undone = 0;
    std::optional<DisplayState> last;
    while (h.canUndo()) {
        last = h.undo();
        ++undone;
    }
    EXPECT_EQ(undone, static_cast<int>(h.capacity()));
    // The oldest 25 steps were dropped: the earliest reachable state is the one after them.
    expectState(last, numbered(25));
    EXPECT_EQ(h.redoCount(), h.capacity());

    History tiny(0);
    EXPECT_EQ(tiny.capacity(), 1u);
    ASSERT_TRUE(tiny.record(numbered(0), numbered(1)));
    ASSERT_TRUE(tiny.record(numbered(1), numbered(2)));
    expectState(tiny.undo(), numbered(1));
    EXPECT_FALSE(tiny.canUndo());
}

}  // namespace
}  // namespace quorvane
