#include "segment_glyphs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "builtin_sets.h"
#include "segment_test_util.h"

namespace quorvane {
namespace {

const PatternEntry* named(const PatternSet& set, const std::string& name) {
    for (const PatternEntry& entry : set.entries()) {
        if (entry.name == name) {
            return &entry;
        }
    }
    return nullptr;
}

TEST(SegmentCharacters, SevenSegmentsKeepTheBuiltInSetAndAddLetters) {
    const PatternSet set = segmentCharacterSet(SegmentSet::Seven);
    const PatternSet builtin = builtinDigit1Set();
    ASSERT_GT(set.size(), builtin.size());
    for (std::size_t k = 0; k < builtin.size(); ++k) {
        EXPECT_EQ(*set.get(k), *builtin.get(k)) << "entry " << k;
    }
    const std::pair<const char*, const char*> added[] = {
        {"c", "d e g"}, {"G", "a c d e f"}, {"h", "c e f g"}, {"J", "b c d e"},
        {"n", "c e g"}, {"o", "c d e g"},   {"r", "e g"},     {"t", "d e f g"},
        {"u", "c d e"}, {"y", "b c d f g"}, {"_", "d"},       {"S", "a c d f g"},
    };
    for (const auto& [name, letters] : added) {
        SCOPED_TRACE(name);
        const PatternEntry* entry = named(set, name);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->pattern.bits(), test::litByName(SegmentSet::Seven, letters));
    }
    std::vector<std::string> names;
    for (const PatternEntry& entry : set.entries()) {
        EXPECT_FALSE(entry.pattern.lit(7)) << "the point of " << entry.name;
        names.push_back(entry.name);
    }
    std::ranges::sort(names);
    EXPECT_EQ(std::ranges::adjacent_find(names), names.end()) << "a name twice";
}

TEST(SegmentCharacters, PrintableAsciiOnAlphanumericDigits) {
    for (const SegmentSet segments :
         {SegmentSet::Fourteen, SegmentSet::Fifteen, SegmentSet::Sixteen}) {
        SCOPED_TRACE(std::string(segmentSetWord(segments)));
        const PatternSet set = segmentCharacterSet(segments);
        const PatternSet builtin = builtinSet(*DisplayDescription::segments(segments));
        ASSERT_EQ(set.size(), 95u);
        const int point = static_cast<int>(segmentNames(segments).size()) - 1;
        std::map<std::vector<std::uint64_t>, std::string> shapes;
        for (std::size_t k = 0; k < set.size(); ++k) {
            const std::string ch(1, static_cast<char>(32 + k));
            const PatternEntry& entry = *set.get(k);
            EXPECT_EQ(entry.name, ch == " " ? "blank" : ch);
            EXPECT_EQ(entry.pattern.isBlank(), ch == " ") << ch;
            EXPECT_EQ(entry.pattern.lit(point), ch == "." || ch == "!") << ch;
            if (const PatternEntry* same = named(builtin, ch)) {
                EXPECT_EQ(entry.pattern, same->pattern) << ch << " differs from the built-in set";
            }
            const auto [at, fresh] = shapes.emplace(entry.pattern.values(), ch);
            if (!fresh) {
                // The look-alikes such displays have.
                const std::string pair = at->second + ch;
                EXPECT_TRUE(pair == "(<" || pair == ")>" || pair == "C[" || pair == "Xx")
                    << ch << " looks like " << at->second;
            }
        }
        EXPECT_EQ(shapes.size(), 91u);
    }
}

TEST(SegmentCharacters, DrawnAlikeOnEverySet) {
    struct Case {
        char character;
        const char* fourteen;
        const char* sixteen;
    };
    const Case cases[] = {
        {'_', "d", "d1 d2"},         {'+', "g1 g2 j m", "g1 g2 i l"},
        {'/', "k l", "j k"},         {'a', "d e g1 m", "d1 d2 e g1 l"},
        {'k', "j k m n", "i j l m"}, {'$', "a c d f g1 g2 j m", "a1 a2 c d1 d2 f g1 g2 i l"},
        {'.', "dp", "dp"},
    };
    const PatternSet fourteen = segmentCharacterSet(SegmentSet::Fourteen);
    const PatternSet sixteen = segmentCharacterSet(SegmentSet::Sixteen);
    for (const Case& c : cases) {
        const std::string name(1, c.character);
        EXPECT_EQ(named(fourteen, name)->pattern.bits(),
                  test::litByName(SegmentSet::Fourteen, c.fourteen))
            << name;
        EXPECT_EQ(named(sixteen, name)->pattern.bits(),
                  test::litByName(SegmentSet::Sixteen, c.sixteen))
            << name;
    }
    EXPECT_FALSE(glyphFromFifteen(SegmentSet::Seven, 1));
}

}  // namespace
}  // namespace quorvane
