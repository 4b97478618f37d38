#include "set_merge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "set_test_util.h"

namespace {

using quorvane::DisplayDescription;
using quorvane::Pattern;
using quorvane::PatternSet;
using quorvane::test::namesOf;

// A seven-segment set from names: each name's first letter picks the pattern, so "B" and "B2"
// have one pattern under two names (a rename) and "b" another pattern.
PatternSet set(const std::vector<std::string>& names) {
    PatternSet result(DisplayDescription::sevenSegmentDigit());
    for (const std::string& name : names) {
        result.add(Pattern::digit1(static_cast<std::uint8_t>(name.front())), name);
    }
    return result;
}

TEST(SetMerge, TheOtherWindowsEntriesStayAndThisWindowsEditGoesOnTop) {
    using Names = std::vector<std::string>;
    struct Case {
        const char* what;
        Names base, theirs, mine, merged;
    };
    const Case cases[] = {
        {"both add at the end", {"A"}, {"A", "B"}, {"A", "C"}, {"A", "B", "C"}},
        {"both add the same entry", {"A"}, {"A", "B"}, {"A", "B"}, {"A", "B"}},
        {"here removed, there added", {"A", "B"}, {"A", "B", "C"}, {"A"}, {"A", "C"}},
        {"there removed, here added", {"A", "B"}, {"A"}, {"A", "B", "C"}, {"A", "C"}},
        {"here renamed, there added",
         {"A", "B", "C"},
         {"A", "B", "C", "D"},
         {"A", "B2", "C"},
         {"A", "B2", "C", "D"}},
        {"here a new pattern, there added first",
         {"A", "B"},
         {"X", "A", "B"},
         {"A", "b"},
         {"X", "A", "b"}},
        {"here added first", {"A"}, {"A", "B"}, {"X", "A"}, {"X", "A", "B"}},
        {"both added first", {"A"}, {"Y", "A"}, {"X", "A"}, {"Y", "X", "A"}},
        {"here added two between",
         {"A", "B"},
         {"A", "B", "C"},
         {"A", "P", "Q", "B"},
         {"A", "P", "Q", "B", "C"}},
        {"here moved, there added",
         {"A", "B", "C"},
         {"A", "B", "C", "D"},
         {"A", "C", "B"},
         {"A", "C", "B", "D"}},
        {"there renamed what here removed", {"A", "B"}, {"A", "B2"}, {"A"}, {"A", "B2"}},
        {"there removed what here renamed", {"A", "B"}, {"A"}, {"A", "B2"}, {"A", "B2"}},
        {"nothing there", {"A"}, {"A"}, {"A", "B"}, {"A", "B"}},
        {"nothing here", {"A"}, {"A", "B"}, {"A"}, {"A", "B"}},
        {"the other window emptied it", {"A", "B"}, {}, {"A", "B", "C"}, {"C"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(namesOf(quorvane::mergeSetEdits(set(c.base), set(c.theirs), set(c.mine))),
                  c.merged)
            << c.what;
    }
}

TEST(SetMerge, AMergeStaysWithinTheLimitAndTheDescription) {
    std::vector<std::string> theirs, mine;
    for (std::size_t k = 0; k < quorvane::kMaxSetEntries; ++k) {
        theirs.push_back("T" + std::to_string(k));
        mine.push_back("M" + std::to_string(k));
    }
    const PatternSet merged = quorvane::mergeSetEdits(set({}), set(theirs), set(mine));
    EXPECT_EQ(merged.size(), quorvane::kMaxSetEntries);
    EXPECT_EQ(merged.entries().front().name, "T0");

    PatternSet matrix(DisplayDescription::matrix8x8());
    EXPECT_EQ(quorvane::mergeSetEdits(matrix, set({"A"}), set({"B"})), set({"B"}))
        << "sets of another description: this window's";
}

}  // namespace
