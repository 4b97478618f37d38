#include "set_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builtin_sets.h"
#include "description_fixtures.h"
#include "set_test_util.h"

namespace quorvane {
namespace {

using test::namesOf;

PatternSet digitSet(std::initializer_list<std::pair<const char*, std::uint8_t>> entries) {
    PatternSet set(DisplayDescription::sevenSegmentDigit());
    for (const auto& [name, mask] : entries) {
        EXPECT_TRUE(set.add(Pattern::digit1(mask), name));
    }
    return set;
}

TEST(AddMissingEntries, AppendsOnlyNamesNotThereAndKeepsTheUsersPatterns) {
    PatternSet mine = digitSet({{"7", 0x01}, {"x", 0x40}});
    const PatternSet from = digitSet({{"1", 0x06}, {"7", 0x07}, {"8", 0x7F}, {"1", 0x02}});
    EXPECT_EQ(addMissingEntries(mine, from), (MergeResult{2, 2, 0}));
    EXPECT_EQ(namesOf(mine), (std::vector<std::string>{"7", "x", "1", "8"}));
    EXPECT_EQ(mine.get(0)->pattern, Pattern::digit1(0x01)) << "the user's 7 was overwritten";
    EXPECT_EQ(mine.get(2)->pattern, Pattern::digit1(0x06)) << "the first of two equal names wins";
    // Names are compared exactly: "b" and "B" are different characters.
    PatternSet lower = digitSet({{"b", 0x7C}});
    EXPECT_EQ(addMissingEntries(lower, digitSet({{"B", 0x7F}})).added, 1u);
}

TEST(AddMissingEntries, StopsAtTheCapacityAndRefusesAnotherDisplay) {
    PatternSet nearlyFull(DisplayDescription::sevenSegmentDigit());
    for (std::size_t k = 0; k + 2 < kMaxSetEntries; ++k) {
        std::string name = "n";
        name += std::to_string(k);
        ASSERT_TRUE(nearlyFull.add(Pattern::digit1(0), name));
    }
    const PatternSet builtin = builtinDigit1Set();
    const MergeResult result = addMissingEntries(nearlyFull, builtin);
    EXPECT_EQ(result, (MergeResult{2, 0, builtin.size() - 2}));
    EXPECT_EQ(nearlyFull.size(), kMaxSetEntries);
    EXPECT_EQ(nearlyFull.entries().back(), builtin.entries()[1]);

    PatternSet matrix(DisplayDescription::matrix8x8());
    EXPECT_EQ(addMissingEntries(matrix, builtin), MergeResult{});
    EXPECT_TRUE(matrix.empty());
}

TEST(SetMessages, Sentences) {
    struct Case {
        std::string actual;
        std::string expected;
    };
    const Case cases[] = {
        {mergeMessage(DisplayDescription::sevenSegmentDigit(), {27, 0, 0}),
         "Added 27 entries of the built-in seven-segment set."},
        {mergeMessage(DisplayDescription::fifteenElementDigit(), {1, 36, 0}),
         "Added 1 entry of the built-in fifteen-segment set; 36 were there already."},
        {mergeMessage(DisplayDescription::matrix8x8(), {2, 1, 8}),
         "Added 2 entries of the built-in matrix set; 1 was there already; 8 did not fit (at "
         "most 256)."},
        {mergeMessage(DisplayDescription::matrix8x8(), {0, 11, 0}),
         "The matrix set already has every entry of the built-in set."},
        {mergeMessage(DisplayDescription::sevenSegmentDigit(), {0, 3, 1}),
         "The seven-segment set is full: none of the 1 entry missing from it fit."},
        {noEntryMessage(DisplayDescription::sevenSegmentDigit(), "Q"),
         "The seven-segment set has no entry for \u201CQ\u201D."},
        {noEntryMessage(DisplayDescription::fifteenElementDigit(), " "),
         "The fifteen-segment set has no entry for a space."},
        {unreadableSetsMessage(std::vector<std::pair<DisplayDescription, std::string>>{}), ""},
        {unreadableSetsMessage({{DisplayDescription::matrix8x8(), "bad value in entry 3"}}),
         "The stored matrix set is unreadable (bad value in entry 3) and was left out."},
        {unreadableSetsMessage({{DisplayDescription::fifteenElementDigit(), ""}}),
         "The stored fifteen-segment set is unreadable and was left out."},
        {unreadableSetsMessage({{DisplayDescription::sevenSegmentDigit(), "a"},
                                {DisplayDescription::matrix8x8(), "b"}}),
         "The stored seven-segment and matrix sets are unreadable and were left out."},
        {unreadableSetsMessage({{DisplayDescription::sevenSegmentDigit(), "a"},
                                {DisplayDescription::fifteenElementDigit(), "b"},
                                {DisplayDescription::matrix8x8(), "c"}}),
         "The stored seven-segment, fifteen-segment and matrix sets are unreadable and were left "
         "out."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.actual, c.expected);
    }
}

TEST(SetCommands, OtherDescriptions) {
    const std::pair<DisplayDescription, std::string> nouns[] = {
        {test::kFourDigitSeven, "4-digit seven-segment"},
        {test::kSixteenDigitSixteen, "16-digit sixteen-segment"},
        {test::kOneDigitFourteen, "fourteen-segment"},
        {test::kGrid32x8, "32 \u00D7 8 matrix"},
        {test::kGrid64x64, "64 \u00D7 64 matrix"},
        {DisplayDescription::matrix8x8(), "matrix"},
        {DisplayDescription::fifteenElementDigit(), "fifteen-segment"},
    };
    for (const auto& [desc, noun] : nouns) {
        EXPECT_EQ(setNoun(desc), noun);
    }
    EXPECT_EQ(displayPhrase(test::kFourDigitSeven), "the 4-digit seven-segment display");
    EXPECT_EQ(displayPhrase(test::kOneDigitFourteen), "the fourteen-segment digit");
    EXPECT_EQ(displayPhrase(test::kGrid5x8), "the 5 \u00D7 8 matrix");
    EXPECT_EQ(article("8 \u00D7 8 matrix"), "an");
    EXPECT_EQ(article("11-digit seven-segment"), "an");
    EXPECT_EQ(article("1 \u00D7 8 matrix"), "a");
    EXPECT_EQ(article("matrix"), "a");

    // Merging needs the same description, not only the same kind of display.
    PatternSet narrow(*DisplayDescription::grid(6, 7));
    EXPECT_EQ(addMissingEntries(narrow, builtinSet(*DisplayDescription::grid(7, 7))),
              MergeResult{});
    EXPECT_EQ(addMissingEntries(narrow, builtinSet(*DisplayDescription::grid(6, 7))).added, 11u);
    EXPECT_EQ(mergeMessage(test::kGrid32x8, {3, 1, 0}),
              "Added 3 entries of the built-in 32 \u00D7 8 matrix set; 1 was there already.");
    EXPECT_EQ(noEntryMessage(test::kFourDigitSeven, "Q"),
              "The 4-digit seven-segment set has no entry for \u201CQ\u201D.");
    EXPECT_EQ(
        unreadableSetsMessage(std::vector<std::pair<DisplayDescription, std::string>>{
            {test::kGrid32x8, "bad value in entry 2"}, {DisplayDescription::matrix8x8(), ""}}),
        "The stored 32 \u00D7 8 matrix and matrix sets are unreadable and were left out.");
}

// Several entries at once: removed in one go, moved as a block, a range of a set.
TEST(SetCommands, SeveralEntriesAreRemovedMovedAndTakenAsARange) {
    const auto named = [](std::initializer_list<const char*> names) {
        PatternSet set(DisplayDescription::sevenSegmentDigit());
        std::uint32_t mask = 0;
        for (const char* name : names) {
            set.add(Pattern::digit1(++mask), name);
        }
        return set;
    };
    const auto names = [](const PatternSet& set) {
        std::string out;
        for (const PatternEntry& entry : set.entries()) {
            out += entry.name;
        }
        return out;
    };
    struct Move {
        std::vector<std::size_t> rows;
        bool up;
        bool moved;
        std::string order;
        std::vector<std::size_t> after;
    };
    const Move moves[] = {
        {{1, 3}, true, true, "badcef", {0, 2}},  {{3, 1}, false, true, "acbedf", {2, 4}},
        {{1, 2}, false, true, "adbcef", {2, 3}}, {{0, 2}, true, false, "abcdef", {0, 2}},
        {{5}, false, false, "abcdef", {5}},      {{2, 9}, true, false, "abcdef", {2, 9}},
        {{}, true, false, "abcdef", {}},
    };
    for (const Move& m : moves) {
        PatternSet set = named({"a", "b", "c", "d", "e", "f"});
        std::vector<std::size_t> rows = m.rows;
        EXPECT_EQ(moveEntries(set, rows, m.up), m.moved) << m.order;
        EXPECT_EQ(names(set), m.order);
        if (m.moved) {
            EXPECT_EQ(rows, m.after) << m.order;
        }
    }
    PatternSet set = named({"a", "b", "c", "d", "e", "f"});
    EXPECT_EQ(removeEntries(set, {4, 0, 4, 2, 17}), 3u);
    EXPECT_EQ(names(set), "bdf");
    // The patterns go with their names.
    EXPECT_EQ(set.get(1)->pattern, Pattern::digit1(4));

    const PatternSet builtin = builtinSet(DisplayDescription::sevenSegmentDigit());
    const std::optional<PatternSet> digits = entryRange(builtin, 1, 10);
    ASSERT_TRUE(digits);
    EXPECT_EQ(names(*digits), "0123456789");
    EXPECT_EQ(digits->get(0)->pattern, builtin.get(1)->pattern);
    EXPECT_FALSE(entryRange(builtin, 3, 2));
    EXPECT_FALSE(entryRange(builtin, 0, builtin.size()));
}

}  // namespace
}  // namespace quorvane
