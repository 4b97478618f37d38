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

TEST(History, PatternChangesReplayBothWaysAndStaySmall) {
    const auto with = [](int size, int from, int to) {
        BitPattern pattern(size);
        for (int e = from; e < to; ++e) {
            pattern.set(e);
        }
        return pattern;
    };
    struct Case {
        const char* what;
        BitPattern before;
        BitPattern after;
        std::size_t heapAtMost;
    };
    const Case cases[] = {
        {"a digit", with(8, 0, 3), with(8, 2, 5), 0},
        {"the 8 x 8 matrix", with(64, 0, 64), with(64, 0, 1), 0},
        {"one LED of 64 x 64", with(4096, 100, 200), with(4096, 100, 201), 2},
        {"a row of 64 x 64", with(4096, 0, 0), with(4096, 64, 128), 128},
        {"inverting 64 x 64", with(4096, 0, 10), with(4096, 10, 4096), 512},
        {"just past a mask's worth of flips", with(200, 0, 0), with(200, 0, 13), 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PatternChange change(3, c.before, c.after);
        EXPECT_EQ(change.display(), 3);
        EXPECT_TRUE(change.changes());
        EXPECT_EQ(change.before(c.after), c.before);
        EXPECT_EQ(change.after(c.before), c.after);
        EXPECT_LE(change.heapBytes(), c.heapAtMost);
        EXPECT_FALSE(PatternChange(0, c.after, c.after).changes());
    }
    // A large pattern of another size than the one changed is left as it is.
    const PatternChange large(0, with(4096, 0, 0), with(4096, 0, 1));
    EXPECT_EQ(large.before(with(100, 0, 1)), with(100, 0, 1));
    EXPECT_FALSE(PatternChange(0, with(8, 0, 1), with(9, 0, 1)).changes());
}

// A step that says it holds this many bytes.
struct Sized final : StructureChange {
    explicit Sized(std::size_t size) : size(size) {}
    std::size_t bytes() const override { return size; }
    std::size_t size;
};

TEST(History, DropsTheOldestStepsPastTheMemoryBudget) {
    constexpr std::size_t kStep = 1000;
    History h(100, 10 * kStep);
    for (int n = 0; n < 25; ++n) {
        ASSERT_TRUE(h.record({std::make_shared<Sized>(kStep)}));
    }
    EXPECT_LT(h.undoCount(), 10u);
    EXPECT_GT(h.undoCount(), 5u) << "the budget is used, not given away";
    EXPECT_LE(h.bytes(), 10 * kStep);
    const std::size_t held = h.bytes();
    ASSERT_TRUE(h.undoStep());
    EXPECT_EQ(h.bytes(), held) << "undone steps still count";
    // A step larger than the whole budget is still kept, alone; the next one makes it go.
    ASSERT_TRUE(h.record({std::make_shared<Sized>(100 * kStep)}));
    EXPECT_EQ(h.undoCount(), 1u);
    EXPECT_FALSE(h.canRedo());
    BitPattern lit(8);
    lit.set(0);
    ASSERT_TRUE(h.record({PatternChange(0, BitPattern(8), lit)}));
    EXPECT_EQ(h.undoCount(), 1u) << "the large one made room";
}

}  // namespace
}  // namespace quorvane
