#include "text_change.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

TEST(TextChange, OnlyWhatDiffersIsReplaced) {
    struct Case {
        std::u16string before;
        std::u16string after;
        std::optional<TextChange> change;
    };
    const Case cases[] = {
        {u"0x18, 0x3C", u"0x18, 0x3C", std::nullopt},
        {u"0x18, 0x3C, 0x7E", u"0x18, 0x3D, 0x7E", TextChange{9, 1, u"D"}},
        {u"", u"abc", TextChange{0, 0, u"abc"}},
        {u"abc", u"", TextChange{0, 3, u""}},
        {u"aXa", u"aa", TextChange{1, 1, u""}},
        // Repeats at the join: the shorter common end is taken, and the result is still right.
        {u"aaa", u"aaaa", TextChange{3, 0, u"a"}},
        // A changed character outside the BMP is replaced whole, never half a pair.
        {u"x\U0001F600y", u"x\U0001F601y", TextChange{1, 2, u"\U0001F601"}},
    };
    for (const Case& c : cases) {
        const std::optional<TextChange> change = textChange(c.before, c.after);
        EXPECT_EQ(change, c.change);
        if (change) {
            std::u16string applied = c.before;
            applied.replace(change->start, change->removed, change->inserted);
            EXPECT_EQ(applied, c.after);
        }
    }
}

}  // namespace
}  // namespace quorvane
