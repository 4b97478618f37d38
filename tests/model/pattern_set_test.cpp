/*
 * Tests the model of named display patterns, from a single pattern up to the text a whole set is
 * stored as. A Pattern holds the elements of one display, a PatternSet keeps patterns of one
 * display under cleaned names, and encodePatternSet and decodePatternSet carry the set to text and
 * back. Edits return a result with a success flag, an index and a message, so the tests can check
 * both the outcome and that a refusal changed nothing. The helpers build their inputs with fixed
 * arithmetic, so a failure repeats with the same data.
 */
#include "pattern_set.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "description_fixtures.h"
#include "mask_text.h"
#include "model_test_util.h"
#include "set_test_util.h"

namespace quorvane {
namespace {

using test::matrixFromRows;
using test::namesOf;

// A state in which all three displays show something different, so that a mix-up between them is
// visible. The digits get the masks 0x85 (elements 0, 2 and 7) and 0x4102 (elements 1, 8 and 14),
// and the matrix gets the arrow.
DisplayState sampleState() {
    DisplayState s;
    s.d1bm = test::litElements<8>({0, 2, 7});
    s.d2bm = test::litElements<15>({1, 8, 14});
    s.mtbm = matrixFromRows(test::kArrow);
    // The first index is the column and the second the row, so this is the bottom left element,
    // which is dark in the arrow. The packed value in the numbering test would gain a bit if any
    // nonzero value counted as lit.
    s.mtbm[0][7] = 2;  // not 1, so dark
    return s;
}

TEST(Pattern, TakesAndRestoresOnlyItsDisplay) {
    const DisplayState source = sampleState();
    for (const DisplayDescription& display :
         {DisplayDescription::sevenSegmentDigit(), DisplayDescription::fifteenElementDigit(),
          DisplayDescription::matrix8x8()}) {
        const Pattern p = Pattern::fromState(source, display);
        // The target starts with every element lit. A pattern that wrote only its lit elements
        // would leave the dark ones on and fail the mask comparison, and a write to either of the
        // other displays would show as a difference from the untouched copy.
        DisplayState target;
        target.d1bm.fill(1);
        target.d2bm.fill(1);
        for (auto& column : target.mtbm) {
            column.fill(1);
        }
        const DisplayState untouched = target;
        p.applyTo(target);
        EXPECT_EQ(d1Mask(target), display == DisplayDescription::sevenSegmentDigit()
                                      ? d1Mask(source)
                                      : d1Mask(untouched));
        EXPECT_EQ(d2Mask(target), display == DisplayDescription::fifteenElementDigit()
                                      ? d2Mask(source)
                                      : d2Mask(untouched));
        EXPECT_EQ(rowMasks(target.mtbm), display == DisplayDescription::matrix8x8()
                                             ? rowMasks(source.mtbm)
                                             : rowMasks(untouched.mtbm));
    }
}

// The top row is the most significant byte of the packed matrix, and column 0 is the most
// significant bit of each row. 0x18 is 00011000 in binary, so columns 3 and 4 are lit and column 2
// is dark.
TEST(Pattern, ElementNumberingAndPackedRange) {
    const Pattern m = Pattern::fromState(sampleState(), DisplayDescription::matrix8x8());
    EXPECT_EQ(m.packed(), 0x183C7EFF18181818u);  // the arrow's rows, top row first
    EXPECT_TRUE(m.lit(matrixElement(3, 0)));     // 0x18 in the top row: columns 3 and 4
    EXPECT_FALSE(m.lit(matrixElement(2, 0)));
    EXPECT_TRUE(m.lit(matrixElement(0, 3)));  // 0xFF row
    EXPECT_FALSE(m.lit(matrixElement(0, 7)));
    // Element numbers run from 0 to 63 here; one outside that range reads as dark and is not an
    // error.
    EXPECT_FALSE(m.lit(64));
    EXPECT_FALSE(m.lit(-1));
    EXPECT_EQ(m.litCount(), 2 + 4 + 6 + 8 + 2 * 4);

    const Pattern d2 = Pattern::fromState(sampleState(), DisplayDescription::fifteenElementDigit());
    EXPECT_EQ(d2.digit2Mask(), (1u << 1) | (1u << 8) | (1u << 14));
    // Asking a pattern for the mask of a display it does not belong to gives 0.
    EXPECT_EQ(d2.digit1Mask(), 0);

    // The two ways in treat excess bits differently: digit2 drops bit 15 and keeps the other
    // fifteen, while fromPacked refuses the whole value. For the matrix no 64-bit value is too
    // large, since all 64 bits are elements.
    EXPECT_EQ(Pattern::digit2(0xFFFF).digit2Mask(), 0x7FFF);
    EXPECT_TRUE(Pattern::fromPacked(DisplayDescription::sevenSegmentDigit(), 0xFF));
    EXPECT_FALSE(Pattern::fromPacked(DisplayDescription::sevenSegmentDigit(), 0x100));
    EXPECT_TRUE(Pattern::fromPacked(DisplayDescription::fifteenElementDigit(), 0x7FFF));
    EXPECT_FALSE(Pattern::fromPacked(DisplayDescription::fifteenElementDigit(), 0x8000));
    EXPECT_TRUE(Pattern::fromPacked(DisplayDescription::matrix8x8(), ~0ull));
}

// Blanks at the ends are trimmed before the control character check, so a trailing tab or newline
// is accepted while one between other characters is refused. A name of blanks alone is empty after
// trimming and gets the same message as an empty one.
TEST(EntryName, CleaningRules) {
    struct Case {
        std::string in;
        const char* out;  // nullptr: refused
        const char* message;
    };
    // The limit counts characters, not bytes: this name is 128 bytes long and still accepted, and
    // one more letter makes it 65 characters. The string must outlive the table, which keeps a
    // pointer into it.
    const std::string accents64 = [] {
        std::string s;
        for (int k = 0; k < 64; ++k) {
            s += "\xC3\xA9";  // é: two bytes, one character
        }
        return s;
    }();
    // The refused byte sequences differ in kind. C2 85 is valid UTF-8 for the control character
    // U+0085, so it fails as a control character. FF can never occur in UTF-8, C3 alone lacks its
    // second byte, C0 AF spells a slash in two bytes where one is required, and ED A0 80 encodes
    // the surrogate U+D800. The explicit length of 5 keeps the text after the NUL, where a plain
    // literal would end.
    const Case cases[] = {
        {"  Arrow\t\n", "Arrow", ""},
        {"a | b % c", "a | b % c", ""},
        {accents64, accents64.c_str(), ""},
        {accents64 + "x", nullptr, "A name can be at most 64 characters long."},
        {" \t ", nullptr, "A name cannot be empty."},
        {"", nullptr, "A name cannot be empty."},
        {"two\nlines", nullptr, "A name cannot contain control characters."},
        {std::string("nul\0x", 5), nullptr, "A name cannot contain control characters."},
        {"del\x7F", nullptr, "A name cannot contain control characters."},
        {"c1\xC2\x85", nullptr, "A name cannot contain control characters."},
        {"bad\xFF", nullptr, "A name must be valid UTF-8 text."},
        {"cut\xC3", nullptr, "A name must be valid UTF-8 text."},
        {"overlong\xC0\xAF", nullptr, "A name must be valid UTF-8 text."},
        {"surrogate\xED\xA0\x80", nullptr, "A name must be valid UTF-8 text."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        const NameResult r = cleanEntryName(c.in);
        if (c.out == nullptr) {
            EXPECT_FALSE(r.name);
            EXPECT_EQ(r.message, c.message);
        } else {
            ASSERT_TRUE(r.name);
            EXPECT_EQ(*r.name, c.out);
        }
    }
}

// Each edit works on the outcome of the one before, so the order of the steps matters. A
// successful add or move returns the index where the entry now stands, which lets a caller keep it
// selected.
TEST(PatternSet, EditsKeepOrderNamesAndPatterns) {
    PatternSet set(DisplayDescription::sevenSegmentDigit());
    DisplayState s;
    s.d1bm = test::litElements<8>({1, 2});
    EXPECT_EQ(set.add(s).index, 0u);
    s.d1bm = test::litElements<8>({0});
    EXPECT_EQ(set.add(s, "  top ").index, 1u);
    s.d1bm = test::litElements<8>({6});
    ASSERT_TRUE(set.add(s, "   "));  // blank name: the default
    EXPECT_EQ(namesOf(set), (std::vector<std::string>{"Pattern 1", "top", "Pattern 3"}));

    // Moving entry 0 down gives top, Pattern 1, Pattern 3. Moving entry 2 up then gives top,
    // Pattern 3, Pattern 1. The entry added first, with elements 1 and 2 and so mask 0x06, ends at
    // index 2 with its name and pattern still together.
    const SetEditResult down = set.moveDown(0);
    EXPECT_TRUE(down.ok);
    EXPECT_EQ(down.index, 1u);
    const SetEditResult up = set.moveUp(2);
    EXPECT_EQ(up.index, 1u);
    EXPECT_EQ(namesOf(set), (std::vector<std::string>{"top", "Pattern 3", "Pattern 1"}));
    EXPECT_EQ(set.get(2)->pattern, Pattern::digit1(0x06));

    ASSERT_TRUE(set.rename(1, " middle\t"));
    s.d1bm = test::litElements<8>({7});
    ASSERT_TRUE(set.replace(1, s));
    EXPECT_EQ(set.get(1)->name, "middle");
    EXPECT_EQ(set.get(1)->pattern, Pattern::digit1(0x80));

    ASSERT_TRUE(set.remove(0));
    EXPECT_EQ(namesOf(set), (std::vector<std::string>{"middle", "Pattern 1"}));
    // Counting goes on from the size, and "Pattern 3" is free again.
    EXPECT_EQ(set.defaultName(), "Pattern 3");
    // With two entries counting starts at 3, but that name is now taken, so the next free number
    // is used.
    ASSERT_TRUE(set.rename(0, "Pattern 3"));
    EXPECT_EQ(set.defaultName(), "Pattern 4");
}

TEST(PatternSet, RefusalsLeaveTheSetUnchanged) {
    PatternSet set(DisplayDescription::matrix8x8());
    ASSERT_TRUE(set.add(DisplayState{}, "one"));
    ASSERT_TRUE(set.add(sampleState(), "two"));
    // The copy must be taken before the table below, because the edits run while the table is
    // being built and the loop only looks at their stored results. The comparison after the loop
    // therefore covers all of them at once.
    const PatternSet before = set;
    struct Case {
        const char* what;
        SetEditResult result;
        const char* message;
    };
    // Messages count entries from 1, so index 2 is reported as number 3. For the largest
    // std::size_t adding 1 would wrap around to 0, so that case asks only for some message and
    // does not fix its wording.
    const Case cases[] = {
        {"replace past end", set.replace(2, sampleState()), "There is no entry number 3."},
        {"rename past end", set.rename(2, "x"), "There is no entry number 3."},
        {"remove huge", set.remove(static_cast<std::size_t>(-1)), nullptr},
        {"up past end", set.moveUp(5), "There is no entry number 6."},
        {"down past end", set.moveDown(2), "There is no entry number 3."},
        {"up at top", set.moveUp(0), "The entry is already at the top."},
        {"down at bottom", set.moveDown(1), "The entry is already at the bottom."},
        {"empty rename", set.rename(0, " "), "A name cannot be empty."},
        {"control in name", set.add(sampleState(), "a\tb"),
         "A name cannot contain control characters."},
        {"other display", set.add(Pattern::digit1(1), "d1"),
         "The pattern belongs to another display."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.result.ok);
        if (c.message != nullptr) {
            EXPECT_EQ(c.result.message, c.message);
        } else {
            EXPECT_FALSE(c.result.message.empty());
        }
    }
    EXPECT_EQ(set, before);
    EXPECT_EQ(set.get(2), nullptr);
    EXPECT_EQ(set.get(static_cast<std::size_t>(-1)), nullptr);
}

TEST(PatternSet, HoldsAtMost256Entries) {
    PatternSet set(DisplayDescription::fifteenElementDigit());
    for (int k = 0; k < 256; ++k) {
        ASSERT_TRUE(set.add(Pattern::digit2(static_cast<std::uint16_t>(k))));
    }
    EXPECT_TRUE(set.full());
    EXPECT_EQ(set.get(255)->name, "Pattern 256");
    // The name is valid and the display matches, so the size is the only ground for refusal. The
    // same name is accepted once an entry has been removed.
    const SetEditResult refused = set.add(DisplayState{}, "extra");
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, "The set is full: it holds at most 256 entries.");
    EXPECT_EQ(set.size(), 256u);
    ASSERT_TRUE(set.remove(0));
    EXPECT_TRUE(set.add(DisplayState{}, "extra"));
}

// The whole name is compared, first as typed and then without regard to case, and a typed space
// stands for the entry named "blank". So "B" finds index 3 although "b" comes earlier, "c" falls
// back to "C" at 2, and "1" does not match "10". Empty input finds nothing.
TEST(PatternSet, FindCharacterPrefersExactCase) {
    PatternSet set(DisplayDescription::sevenSegmentDigit());
    for (const char* name : {"blank", "b", "C", "B", "-", "\xC2\xB0", "10"}) {
        ASSERT_TRUE(set.add(Pattern::digit1(0), name));
    }
    const std::pair<const char*, std::optional<std::size_t>> cases[] = {
        {"b", 1},
        {"B", 3},
        {"c", 2},
        {"C", 2},
        {"-", 4},
        {"\xC2\xB0", 5},
        {" ", 0},
        {"10", 6},
        {"x", std::nullopt},
        {"", std::nullopt},
        {"1", std::nullopt},
        {"BLANK", 0},
    };
    for (const auto& [typed, expected] : cases) {
        SCOPED_TRACE(typed);
        EXPECT_EQ(set.findCharacter(typed), expected);
    }
    ASSERT_TRUE(set.remove(3));  // without "B", B finds "b"
    EXPECT_EQ(set.findCharacter("B"), 1u);
}

// A set for one of the window's three displays whose names are hard on the stored form: they
// contain its separators and its escape sign, text that already looks escaped, characters of two,
// three and four bytes, and a piece that looks like a whole stored set. Failures use EXPECT
// because ASSERT works only in functions that return void.
PatternSet oddlyNamedWindowSet(const DisplayDescription& display) {
    PatternSet set(display);
    const char* names[] = {"plain", "a|b",         "100%",
                           "%7C",   "x:y",         "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
                           "|",     "ends with |", "QVSET1|d1|0|"};
    std::uint64_t value = 0x0123456789ABCDEFull;
    for (const char* name : names) {
        // Unsigned arithmetic wraps modulo 2^64 by definition, so the sequence is the same on
        // every platform. The result is then cut to the width of the display, since fromPacked
        // would refuse a wider value and return nothing to dereference.
        value = value * 6364136223846793005ull + 1442695040888963407ull;
        const std::uint64_t bits = display == DisplayDescription::sevenSegmentDigit() ? value & 0xFF
                                   : display == DisplayDescription::fifteenElementDigit()
                                       ? value & 0x7FFF
                                       : value;
        EXPECT_TRUE(set.add(*Pattern::fromPacked(display, bits), name));
    }
    return set;
}

TEST(SetText, RoundTripsEveryDisplayAndName) {
    for (const DisplayDescription& display :
         {DisplayDescription::sevenSegmentDigit(), DisplayDescription::fifteenElementDigit(),
          DisplayDescription::matrix8x8()}) {
        const PatternSet set = oddlyNamedWindowSet(display);
        const SetDecodeResult back = decodePatternSet(encodePatternSet(set), display);
        ASSERT_TRUE(back.set) << back.error;
        EXPECT_EQ(*back.set, set);
    }
    // An empty set is a valid text with a count of 0, not an error. The decoded optional is
    // compared directly with the set, so a refused text counts as unequal and fails here too.
    const PatternSet empty(DisplayDescription::matrix8x8());
    EXPECT_EQ(decodePatternSet(encodePatternSet(empty), DisplayDescription::matrix8x8()).set,
              empty);

    PatternSet full(DisplayDescription::matrix8x8());
    for (int k = 0; k < 256; ++k) {
        // The lit top row sets the highest bit of every value, so the round trip would fail if
        // packed values passed through a signed or narrower type. The bottom row makes all 256
        // patterns different.
        ASSERT_TRUE(
            full.add(Pattern::matrix({0xFF, 0, 0, 0, 0, 0, 0, static_cast<std::uint8_t>(k)})));
    }
    EXPECT_EQ(decodePatternSet(encodePatternSet(full), DisplayDescription::matrix8x8()).set, full);
}

// The text is a version tag, the display's code and the entry count, then for each entry a
// hexadecimal value, a colon and the name, every field closed by a bar. In names the bar becomes
// %7C and the percent sign %25. The value has a fixed width: two digits for d1, four for d2 and
// sixteen for mt.
TEST(SetText, StoredForm) {
    // The stored form is what earlier runs wrote: it must not drift.
    PatternSet d1(DisplayDescription::sevenSegmentDigit());
    ASSERT_TRUE(d1.add(Pattern::digit1(0x3F), "0"));
    ASSERT_TRUE(d1.add(Pattern::digit1(0x80), "a|b%"));
    EXPECT_EQ(encodePatternSet(d1), "QVSET1|d1|2|3F:0|80:a%7Cb%25|");
    PatternSet mt(DisplayDescription::matrix8x8());
    ASSERT_TRUE(mt.add(sampleState(), "arrow"));
    EXPECT_EQ(encodePatternSet(mt), "QVSET1|mt|1|183C7EFF18181818:arrow|");
    PatternSet d2(DisplayDescription::fifteenElementDigit());
    ASSERT_TRUE(d2.add(Pattern::digit2(0x7FFF), "all"));
    EXPECT_EQ(encodePatternSet(d2), "QVSET1|d2|1|7FFF:all|");
    // Lower-case hex is read as well.
    EXPECT_EQ(
        decodePatternSet("QVSET1|d2|1|7fff:all|", DisplayDescription::fifteenElementDigit()).set,
        d2);
}

// Decoding is strict and all or nothing: one bad entry means no set at all, and the reason names
// the entry, counted from 1. The expected display is passed in, so a text that is well formed but
// belongs to another display is refused as well.
TEST(SetText, DamagedTextsLoadNothing) {
    struct Case {
        std::string text;
        DisplayDescription expected;
        const char* reason;
    };
    const auto d1 = DisplayDescription::sevenSegmentDigit();
    const auto d2 = DisplayDescription::fifteenElementDigit();
    // Several cases differ only in which check speaks first. A count of 257 is refused for its
    // size before the absent entries are noticed, while one too large for 64 bits is a bad count.
    // 8000 has the right width for d2 but uses a sixteenth bit, so it is out of range, where 3 and
    // 03F already fail on width. A stored name must be clean as it stands: a leading space is
    // refused here, not trimmed.
    const Case cases[] = {
        {"", d1, "empty text"},
        {"hello", d1, "not a pattern set"},
        {"QVSET2|d1|0|", d1, "unsupported version \"2\""},
        {"QVSET|d1|0|", d1, "unsupported version \"\""},
        {"QVSET1|d2|0|", d1, "set of another display"},
        {"QVSET1|mt|0|", d2, "set of another display"},
        {"QVSET1|xx|0|", d1, "unknown display"},
        {"QVSET1|d1|", d1, "text cut short"},
        {"QVSET1|d1|0", d1, "text cut short"},
        {"QVSET1|d1||", d1, "bad entry count"},
        {"QVSET1|d1|01|3F:0|", d1, "bad entry count"},
        {"QVSET1|d1|-1|", d1, "bad entry count"},
        {"QVSET1|d1|99999999999999999999|", d1, "bad entry count"},
        {"QVSET1|d1|257|", d1, "more than 256 entries"},
        {"QVSET1|d1|2|3F:0|", d1, "fewer entries than counted"},
        {"QVSET1|d1|1|3F:0|06:1|", d1, "more entries than counted"},
        {"QVSET1|d1|1|3F:0|junk", d1, "more entries than counted"},
        {"QVSET1|d1|1|3F:0", d1, "text cut short"},
        {"QVSET1|d1|1|3G:0|", d1, "bad value in entry 1"},
        {"QVSET1|d1|1|3F0|", d1, "bad value in entry 1"},
        {"QVSET1|d1|1|3:0|", d1, "bad value in entry 1"},
        {"QVSET1|d1|1|03F:0|", d1, "bad value in entry 1"},
        {"QVSET1|d2|2|0001:a|8000:b|", d2, "value out of range in entry 2"},
        {"QVSET1|d1|1|3F:|", d1, "bad name in entry 1"},
        {"QVSET1|d1|1|3F: x|", d1, "bad name in entry 1"},
        {"QVSET1|d1|1|3F:a%0Ab|", d1, "bad name in entry 1"},
        {"QVSET1|d1|1|3F:\xFF|", d1, "bad name in entry 1"},
        {"QVSET1|d1|1|3F:a%7|", d1, "bad escape in entry 1"},
        {"QVSET1|d1|1|3F:a%zz|", d1, "bad escape in entry 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const SetDecodeResult r = decodePatternSet(c.text, c.expected);
        EXPECT_FALSE(r.set);
        EXPECT_EQ(r.error, c.reason);
    }
}

// The count and the closing bar of each field make this hold. A cut inside a field loses the bar,
// and a cut right after a bar leaves fewer entries than the header promises. The loop stops one
// short of the full length, which is the only text that may load.
TEST(SetText, EveryCutShortTextIsRefused) {
    const std::string text =
        encodePatternSet(oddlyNamedWindowSet(DisplayDescription::fifteenElementDigit()));
    for (std::size_t length = 0; length < text.size(); ++length) {
        const SetDecodeResult r =
            decodePatternSet(text.substr(0, length), DisplayDescription::fifteenElementDigit());
        EXPECT_FALSE(r.set) << "length " << length;
        EXPECT_FALSE(r.error.empty());
    }
}

// A pattern of any description: its values follow the built-in wiring (a digit's element k is
// bit k, a grid row's column 0 its most significant bit) and nothing else is accepted.
TEST(Pattern, ValuesOfAnyDescription) {
    // For digits, element takes the digit and the element within it, both from 0, and values
    // returns one number per digit. Segment a is bit 0 and the point is bit 7, hence 0x01 and
    // 0x80.
    Pattern clock(test::kFourDigitSeven);
    clock.set(test::kFourDigitSeven.element(1, 0));  // digit 2, segment a
    clock.set(test::kFourDigitSeven.element(3, 7));  // digit 4, the point
    EXPECT_EQ(clock.values(), (std::vector<std::uint64_t>{0, 0x01, 0, 0x80}));

    // Digit 4 of 17 elements spans two 64-bit words of the bit vector.
    Pattern words(test::kSixteenDigitSixteen);
    // Digit index 3 starts at bit 3 * 17 = 51, so its element 12 is bit 63, the last of the first
    // word, and element 16 is bit 67, in the second. Reading the value has to join the two parts.
    words.set(test::kSixteenDigitSixteen.element(3, 12));
    words.set(test::kSixteenDigitSixteen.element(3, 16));
    EXPECT_EQ(words.value(3), (1u << 16) | (1u << 12));
    EXPECT_EQ(Pattern::fromValues(test::kSixteenDigitSixteen, words.values()), words);

    // For grids, element takes the column and then the row, and there is one value per row. The
    // left end of a 64-column row is bit 63 and the right end bit 0. A row past the last reads as
    // 0.
    Pattern wall(test::kGrid64x64);
    wall.set(test::kGrid64x64.element(0, 0));
    wall.set(test::kGrid64x64.element(63, 63));
    EXPECT_EQ(wall.value(0), 0x8000000000000000u);
    EXPECT_EQ(wall.value(63), 1u);
    EXPECT_EQ(wall.value(64), 0u);
    EXPECT_EQ(Pattern::fromValues(test::kGrid64x64, wall.values()), wall);

    // Rows narrower than a word are aligned to the right: with five columns, column 0 is bit 4. So
    // 0x1F lights the whole top row and 0x10 only the left element of the bottom row, six in all.
    const std::vector<std::uint64_t> rows = {0x1F, 0, 0, 0, 0, 0, 0, 0x10};
    const auto narrow = Pattern::fromValues(test::kGrid5x8, rows);
    ASSERT_TRUE(narrow);
    EXPECT_EQ(narrow->litCount(), 6);
    EXPECT_TRUE(narrow->lit(test::kGrid5x8.element(0, 7)));
    EXPECT_FALSE(narrow->lit(test::kGrid5x8.element(4, 7)));

    struct Refused {
        DisplayDescription desc;
        std::vector<std::uint64_t> values;
    };
    // Each case but the one with seven rows has the right number of values and sets a bit just
    // above the highest allowed: bit 5 for five columns, bit 8 for eight elements, bit 17 for
    // seventeen, bit 32 for 32 columns. The vectors are built with parentheses to mean a count and
    // a value; braces would make a list of two numbers.
    const Refused refused[] = {
        {test::kGrid5x8, {0x20, 0, 0, 0, 0, 0, 0, 0}},  // a sixth column
        {test::kGrid5x8, {0, 0, 0, 0, 0, 0, 0}},        // seven rows
        {test::kFourDigitSeven, {0, 0, 0, 0x100}},
        {test::kSixteenDigitSixteen, std::vector<std::uint64_t>(16, 0x20000)},
        {test::kGrid32x8, std::vector<std::uint64_t>(8, 0x100000000)},
    };
    for (const Refused& r : refused) {
        EXPECT_FALSE(Pattern::fromValues(r.desc, r.values));
    }
    // The bit count must match exactly: 5 * 8 = 40, and one more is refused.
    EXPECT_FALSE(Pattern::fromBits(test::kGrid5x8, BitPattern(41)));
    EXPECT_TRUE(Pattern::fromBits(test::kGrid5x8, BitPattern(40)));
    // The window's three keep their own form and no other description has one.
    EXPECT_EQ(Pattern::digit2(0x2D00).desc(), DisplayDescription::fifteenElementDigit());
    EXPECT_EQ(clock.packed(), 0u);
}

// A DisplayState covers only the window's three displays, so a set of another description cannot
// take one, whether by add or by replace. The last refusal has a different ground: the pattern
// fits, but the set has only one entry.
TEST(PatternSet, KeepsToItsDescription) {
    PatternSet set(test::kGrid32x8);
    EXPECT_FALSE(set.add(sampleState()));
    EXPECT_FALSE(set.add(Pattern(test::kGrid5x8)));
    EXPECT_FALSE(set.add(Pattern::matrix({})));
    Pattern edge(test::kGrid32x8);
    edge.set(31);
    ASSERT_TRUE(set.add(edge, "edge"));
    EXPECT_FALSE(set.replace(0, sampleState()));
    EXPECT_FALSE(set.replace(0, Pattern(test::kGrid5x8)));
    EXPECT_TRUE(set.replace(0, Pattern(test::kGrid32x8)));
    EXPECT_TRUE(set.get(0)->pattern.isBlank());
    EXPECT_FALSE(set.replace(1, edge));
}

// A set of `desc` with every name of oddlyNamedSet and pseudo-random patterns.
PatternSet oddlyNamedSet(const DisplayDescription& desc) {
    // The window's set is used only for its names; the patterns are made anew for desc, element by
    // element.
    PatternSet set(desc);
    std::uint64_t seed = 0x0123456789ABCDEFull;
    const PatternSet names = oddlyNamedWindowSet(DisplayDescription::sevenSegmentDigit());
    for (const PatternEntry& named : names.entries()) {
        Pattern pattern(desc);
        for (int e = 0; e < desc.elementCount(); ++e) {
            seed = seed * 6364136223846793005ull + 1442695040888963407ull;
            // An element is lit when the top two bits are both 0, about one time in four. The top
            // bits are used because the low bits of such a generator repeat after short periods.
            pattern.set(e, (seed >> 62) == 0);
        }
        EXPECT_TRUE(set.add(pattern, named.name));
    }
    return set;
}

TEST(SetText, RoundTripsAnyDescription) {
    // The list runs from a grid of a single element to one of 4096 and includes digits whose
    // element count is not a multiple of four, so their last hexadecimal digit is not fully used.
    // All descriptions differ, which the inner loop relies on when it expects each to refuse the
    // others' texts.
    const DisplayDescription descs[] = {test::kFourDigitSeven,
                                        test::kSixteenDigitSixteen,
                                        test::kOneDigitFourteen,
                                        test::kGrid32x8,
                                        test::kGrid5x8,
                                        test::kGrid64x64,
                                        *DisplayDescription::grid(1, 1)};
    for (const DisplayDescription& desc : descs) {
        const PatternSet set = oddlyNamedSet(desc);
        const std::string text = encodePatternSet(set);
        const SetDecodeResult back = decodePatternSet(text, desc);
        ASSERT_TRUE(back.set) << text << ": " << back.error;
        EXPECT_EQ(*back.set, set);
        // Every other description refuses it.
        for (const DisplayDescription& other : descs) {
            if (other != desc) {
                EXPECT_EQ(decodePatternSet(text, other).error, "set of another display") << text;
            }
        }
        EXPECT_EQ(decodePatternSet(text, DisplayDescription::matrix8x8()).error,
                  "set of another display");
        EXPECT_EQ(decodePatternSet(
                      encodePatternSet(PatternSet(DisplayDescription::sevenSegmentDigit())), desc)
                      .error,
                  "set of another display");
    }
}

TEST(SetText, StoredFormOfAnyDescription) {
    // The values of an entry are written one after the other without a separator, each padded to
    // the width its elements need. Four digits of eight elements take two hexadecimal digits each,
    // five columns also take two per row, and seventeen elements take five, so the reader can
    // split them by position alone.
    PatternSet clock(test::kFourDigitSeven);
    ASSERT_TRUE(clock.add(*Pattern::fromValues(test::kFourDigitSeven,
                                               std::vector<std::uint64_t>{0x3F, 0x06, 0x5B, 0x4F}),
                          "0123"));
    EXPECT_EQ(encodePatternSet(clock), "QVSET1|s7x4|1|3F065B4F:0123|");

    PatternSet narrow(test::kGrid5x8);
    ASSERT_TRUE(
        narrow.add(*Pattern::fromValues(test::kGrid5x8,
                                        std::vector<std::uint64_t>{0x1F, 1, 2, 3, 4, 5, 6, 0x10}),
                   "a|b"));
    EXPECT_EQ(encodePatternSet(narrow), "QVSET1|g5x8|1|1F01020304050610:a%7Cb|");

    PatternSet letter(*DisplayDescription::segments(SegmentSet::Sixteen));
    ASSERT_TRUE(letter.add(*Pattern::fromValues(*DisplayDescription::segments(SegmentSet::Sixteen),
                                                std::vector<std::uint64_t>{0x1FFFF}),
                           "all"));
    EXPECT_EQ(encodePatternSet(letter), "QVSET1|s16x1|1|1FFFF:all|");
    EXPECT_EQ(setDescriptionCode(test::kGrid64x64), "g64x64");
    EXPECT_EQ(setDescriptionCode(test::kOneDigitFourteen), "s14x1");
    EXPECT_EQ(setDescriptionCode(DisplayDescription::fifteenElementDigit()), "d2");

    const DisplayDescription four = test::kFourDigitSeven;
    const DisplayDescription one = *DisplayDescription::segments(SegmentSet::Sixteen);
    struct Case {
        std::string text;
        DisplayDescription expected;
        std::string error;
    };
    // Each description has exactly one code, so a second spelling is unknown even where it would
    // make sense: s7x04 has a leading zero, and s7x1 and g8x8 are already d1 and mt. The value
    // with a space in it has the right length of eight characters and fails on its content. 0x20
    // fits two hexadecimal digits but not five columns, so it is out of range.
    const Case cases[] = {
        {"QVSET1|s7x04|0|", four, "unknown display"},
        {"QVSET1|s7x17|0|", four, "unknown display"},  // no such description
        {"QVSET1|s8x4|0|", four, "unknown display"},
        {"QVSET1|s7x1|0|", four, "unknown display"},  // the seven-segment digit is d1
        {"QVSET1|g65x8|0|", four, "unknown display"},
        {"QVSET1|g8x8|0|", four, "unknown display"},  // the matrix is mt
        {"QVSET1|s7x|0|", four, "unknown display"},
        {"QVSET1|g32x8|0|", four, "set of another display"},
        {"QVSET1|s7x4|1|3F065B4:0123|", four, "bad value in entry 1"},
        {"QVSET1|s7x4|1|3F065B4F0:0123|", four, "bad value in entry 1"},
        {"QVSET1|s7x4|1|3F06 B4F:0123|", four, "bad value in entry 1"},
        {"QVSET1|g5x8|1|2001020304050610:x|", test::kGrid5x8, "value out of range in entry 1"},
        {"QVSET1|s16x1|1|20000:x|", one, "value out of range in entry 1"},
        {"QVSET1|s7x4|2|3F065B4F:0123|", four, "fewer entries than counted"},
    };
    for (const Case& c : cases) {
        const SetDecodeResult r = decodePatternSet(c.text, c.expected);
        EXPECT_FALSE(r.set) << c.text;
        EXPECT_EQ(r.error, c.error) << c.text;
    }
}

TEST(SetText, EveryCutShortTextOfAnyDescriptionIsRefused) {
    // An entry's value here is 16 * 5 = 80 hexadecimal digits, so many of the cuts fall inside a
    // value, some of them exactly between two digits of the display.
    const std::string text = encodePatternSet(oddlyNamedSet(test::kSixteenDigitSixteen));
    for (std::size_t length = 0; length < text.size(); ++length) {
        const SetDecodeResult r =
            decodePatternSet(text.substr(0, length), test::kSixteenDigitSixteen);
        EXPECT_FALSE(r.set) << "length " << length;
        EXPECT_FALSE(r.error.empty());
    }
}

TEST(PatternSet, FrameDelaysFollowTheirEntries) {
    PatternSet set(test::kGrid5x8);
    const Pattern blank = *Pattern::fromBits(test::kGrid5x8, BitPattern(40));
    ASSERT_TRUE(set.add(blank, "a"));
    ASSERT_TRUE(set.add(blank, "b"));
    EXPECT_FALSE(set.hasDelays());
    ASSERT_TRUE(set.setDelay(1, 250));
    EXPECT_TRUE(set.hasDelays());
    // Edits of the entry carry its delay along; a refused delay changes nothing.
    ASSERT_TRUE(set.moveUp(1));
    ASSERT_TRUE(set.rename(0, "c"));
    ASSERT_TRUE(set.replace(0, blank));
    EXPECT_EQ(set.get(0)->delayMs, 250);
    EXPECT_EQ(set.get(1)->delayMs, std::nullopt);
    for (const int refused : {0, -5, kMaxFrameDelayMs + 1}) {
        const SetEditResult r = set.setDelay(0, refused);
        EXPECT_FALSE(r) << refused;
        EXPECT_EQ(r.message, "A frame delay is 1 to 65535 ms.");
    }
    EXPECT_FALSE(set.setDelay(2, 100));
    EXPECT_EQ(set.get(0)->delayMs, 250);
    // Passing no value removes the delay, and with the last one gone the set counts as having
    // none.
    ASSERT_TRUE(set.setDelay(0, std::nullopt));
    EXPECT_FALSE(set.hasDelays());

    // Without a delay of its own an entry shows for the frame rate's interval.
    PatternEntry entry{"x", blank, std::nullopt};
    // The interval is 1000 divided by the rate with the remainder dropped: 30 gives 33 and 3 gives
    // 333. A rate of 0 gives 1000 and must not divide by zero. A delay of the entry's own wins
    // over the rate, as with 40 against 200.
    for (const auto& [rate, own, shown] :
         {std::tuple{5, std::optional<int>(), 200}, std::tuple{30, std::optional<int>(), 33},
          std::tuple{3, std::optional<int>(), 333}, std::tuple{0, std::optional<int>(), 1000},
          std::tuple{5, std::optional<int>(40), 40}}) {
        entry.delayMs = own;
        EXPECT_EQ(frameDelayMs(entry, rate), shown) << rate;
    }
}

TEST(SetText, DelaysAreWrittenOnlyWhereEntriesHaveThem) {
    PatternSet frames(test::kGrid5x8);
    const Pattern lit = *Pattern::fromValues(
        test::kGrid5x8, std::vector<std::uint64_t>{0x1F, 1, 2, 3, 4, 5, 6, 0x10});
    ASSERT_TRUE(frames.add(lit, "x:y"));
    ASSERT_TRUE(frames.add(lit, "b"));
    // Without delays the text has no trace of them. The colon in the name "x:y" is not escaped,
    // because the first colon of an entry ends its value and the rest is name.
    const std::string plain = "QVSET1|g5x8|2|1F01020304050610:x:y|1F01020304050610:b|";
    EXPECT_EQ(encodePatternSet(frames), plain);
    ASSERT_TRUE(frames.setDelay(0, 65535));
    ASSERT_TRUE(frames.setDelay(1, 7));
    // The delay follows the value after an at sign, in decimal and without padding, and stands
    // before the colon.
    const std::string timed = "QVSET1|g5x8|2|1F01020304050610@65535:x:y|1F01020304050610@7:b|";
    EXPECT_EQ(encodePatternSet(frames), timed);
    const SetDecodeResult back = decodePatternSet(timed, test::kGrid5x8);
    ASSERT_TRUE(back.set) << back.error;
    EXPECT_EQ(*back.set, frames);
    for (std::size_t length = 0; length < timed.size(); ++length) {
        EXPECT_FALSE(decodePatternSet(timed.substr(0, length), test::kGrid5x8).set) << length;
    }

    const auto d1 = DisplayDescription::sevenSegmentDigit();
    // A delay must be plain decimal from 1 to 65535, with no sign and no leading zero. The last
    // text has a usable number but no colon after it, and this too is reported as a bad delay.
    for (const char* damaged :
         {"QVSET1|d1|1|3F@:0|", "QVSET1|d1|1|3F@0:0|", "QVSET1|d1|1|3F@010:0|",
          "QVSET1|d1|1|3F@65536:0|", "QVSET1|d1|1|3F@123456:0|", "QVSET1|d1|1|3F@1x:0|",
          "QVSET1|d1|1|3F@-1:0|", "QVSET1|d1|1|3F@12|"}) {
        const SetDecodeResult r = decodePatternSet(damaged, d1);
        EXPECT_FALSE(r.set) << damaged;
        EXPECT_EQ(r.error, "bad delay in entry 1") << damaged;
    }
}

// A splice taken between two sets turns either into the other, whatever the edit was.
TEST(PatternSet, SplicesTurnOneSetIntoTheOther) {
    const DisplayDescription& desc = DisplayDescription::sevenSegmentDigit();
    // Builds a set from pairs of name and mask, so that each case below reads as the list it
    // should become.
    const auto setOf = [&desc](std::initializer_list<std::pair<const char*, std::uint8_t>> list) {
        PatternSet set(desc);
        for (const auto& [name, mask] : list) {
            set.add(Pattern::digit1(mask), name);
        }
        return set;
    };
    const PatternSet base = setOf({{"a", 1}, {"b", 2}, {"c", 4}, {"d", 8}});
    struct Case {
        const char* what;
        PatternSet after;
        std::size_t first;
        std::size_t removed;
        std::size_t inserted;
    };
    // The splice is the run left between the entries both sets share at the start and those they
    // share at the end. Renaming "c" leaves one entry on each side, and swapping "b" and "c"
    // leaves two. For equal sets the shared start takes everything, so first is 4, the size, with
    // nothing to remove or insert.
    const Case cases[] = {
        {"add at the end", setOf({{"a", 1}, {"b", 2}, {"c", 4}, {"d", 8}, {"e", 16}}), 4, 0, 1},
        {"remove the second", setOf({{"a", 1}, {"c", 4}, {"d", 8}}), 1, 1, 0},
        {"rename one", setOf({{"a", 1}, {"b", 2}, {"C", 4}, {"d", 8}}), 2, 1, 1},
        {"move one up", setOf({{"a", 1}, {"c", 4}, {"b", 2}, {"d", 8}}), 1, 2, 2},
        {"a new pattern", setOf({{"a", 1}, {"b", 3}, {"c", 4}, {"d", 8}}), 1, 1, 1},
        {"all new", setOf({{"x", 0}}), 0, 4, 1},
        {"emptied", PatternSet(desc), 0, 4, 0},
        {"the same", base, 4, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SetSplice splice = setSplice(base, c.after);
        EXPECT_EQ(splice.first, c.first);
        EXPECT_EQ(splice.removed.size(), c.removed);
        EXPECT_EQ(splice.inserted.size(), c.inserted);
        EXPECT_EQ(splicedSet(base, splice.first, splice.removed.size(), splice.inserted), c.after);
        // Undo needs no second splice: removing as many entries as were inserted and putting the
        // removed ones back restores the base.
        EXPECT_EQ(splicedSet(c.after, splice.first, splice.inserted.size(), splice.removed), base);
    }
    // Outside the set, of another description, or past the set's limit: nothing.
    EXPECT_FALSE(splicedSet(base, 5, 0, {}));
    // Index 3 is valid, but removing two from there would need a fifth entry.
    EXPECT_FALSE(splicedSet(base, 3, 2, {}));
    const PatternEntry matrix{"m", Pattern(DisplayDescription::matrix8x8()), std::nullopt};
    EXPECT_FALSE(splicedSet(base, 0, 0, std::span(&matrix, 1)));
    // The four entries of base and these come to kMaxSetEntries + 1, the smallest excess.
    const std::vector<PatternEntry> many(kMaxSetEntries - 3, base.entries()[0]);
    EXPECT_FALSE(splicedSet(base, 0, 0, many));
}

}  // namespace
}  // namespace quorvane
