/*
 * Checks two ways of naming the entries of a pasted number list. The first reads the comments
 * beside the values: readPastedCode parses the text, and pastedEntryNames groups the values into
 * entries and picks a name for each. The second needs only a count and names entries by position
 * in a fixed character order, with characterOrdersFor telling which orders suit that count.
 */
#include "paste_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pattern_set.h"

namespace quorvane {
namespace {

using Names = std::vector<std::string>;

TEST(PasteNames, EntriesTakeTheirNamesFromTheCommentsBesideThem) {
    struct Case {
        const char* text;
        // How many values make one entry: with 4, the eight bytes of the frames case give two
        // names.
        std::size_t perEntry;
        // One name per entry, empty where an entry has no comment; the whole list is empty when no
        // entry gets a name.
        Names names;
    };
    const Case cases[] = {
        {"0x3F, // 0\n0x06, // 1\n0x5B", 1, {"0", "1", ""}},
        {"const uint8_t d[] = {\n  0x3F,  // 0\n  0x06  // 1\n};", 1, {"0", "1"}},
        {"{ /* A */ 0x77, /* b */ 0x7C }", 1, {"A", "b"}},
        {"0x3F, /* 0 */ 0x06, /* 1 */", 1, {"0", "1"}},
        {"[0x3F,  # zero\n 0x06,  # one\n]", 1, {"zero", "one"}},
        {".byte 0x3F ; zero\n.byte 0x06 @ one\n", 1, {"zero", "one"}},
        {"/// doc\n0x3F, /// top\n0x06, //! bottom", 1, {"top", "bottom"}},
        // ISO C writes the binary digits beside the hexadecimal value, then the name.
        {"{\n  0x3F,  // 0b00111111  0\n  0x06,  // 0b00000110\n}", 1, {"0", ""}},
        {"{\n  {1, 2},  // arrow\n  {3, 4},  // heart\n}", 1, {"arrow", "heart"}},
        {"frames:\n .byte 1, 2, 3, 4  /* a */\n .byte 5, 6, 7, 8  /* b */", 4, {"a", "b"}},
        // What names nothing: a comment on a line of its own, after the list, or too long.
        {"// digits\n0x3F,\n0x06,", 1, {}},
        {"uint8_t d[] = {0x3F, 0x06}; // digits", 1, {}},
        {"{0x3F, 0x06}\n// the end", 1, {}},
        {"0x3F, // \n0x06, //   ", 1, {}},
        {"1, 2, 3 // three", 2, {}},
    };
    for (const Case& c : cases) {
        const PasteResult read = readPastedCode(c.text);
        ASSERT_TRUE(read.code) << c.text << ": " << read.error;
        EXPECT_EQ(pastedEntryNames(*read.code, c.perEntry), c.names) << c.text;
    }
    std::string tooLong = "0x3F, // ";
    // One character past the limit, so the comment is dropped whole, not shortened.
    tooLong.append(kMaxEntryNameLength + 1, 'x');
    EXPECT_TRUE(pastedEntryNames(*readPastedCode(tooLong).code).empty());
}

TEST(PasteNames, CharacterOrdersNameAsManyEntriesAsTheyHold) {
    struct Case {
        CharacterOrder order;
        std::size_t count;
        // std::nullopt when count exceeds what the order holds: 10 for Digits, 16 for HexDigits,
        // 96 for Ascii.
        std::optional<Names> names;
    };
    const Case cases[] = {
        {CharacterOrder::Digits, 3, Names{"0", "1", "2"}},
        {CharacterOrder::Digits, 11, std::nullopt},
        {CharacterOrder::HexDigits, 12,
         Names{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "B"}},
        {CharacterOrder::HexDigits, 17, std::nullopt},
        {CharacterOrder::Ascii, 3, Names{"blank", "!", "\""}},
        {CharacterOrder::Ascii, 97, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(characterOrderNames(c.order, c.count), c.names) << c.count;
    }
    const auto ascii = characterOrderNames(CharacterOrder::Ascii, 96);
    ASSERT_TRUE(ascii);
    // The order starts at the space, 0x20, so 0x41 is at index 33 and 0x7E at 94, just before the
    // last.
    EXPECT_EQ((*ascii)[0x41 - 0x20], "A");
    EXPECT_EQ((*ascii)[0x7E - 0x20], "~");
    EXPECT_EQ(ascii->back(), "DEL");

    using O = CharacterOrder;
    EXPECT_EQ(characterOrdersFor(1), std::vector<O>{});
    EXPECT_EQ(characterOrdersFor(10), (std::vector<O>{O::Digits, O::HexDigits, O::Ascii}));
    EXPECT_EQ(characterOrdersFor(16), (std::vector<O>{O::HexDigits, O::Ascii}));
    EXPECT_EQ(characterOrdersFor(96), std::vector<O>{O::Ascii});
    EXPECT_EQ(characterOrdersFor(97), std::vector<O>{});
}

}  // namespace
}  // namespace quorvane
