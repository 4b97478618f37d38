#include "wiring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "description_test_util.h"
#include "element_names.h"
#include "mask_text.h"
#include "model_test_util.h"
#include "text_import.h"

namespace quorvane {
namespace {

using test::kArrow;
using test::litElements;
using test::matrixFromRows;
using test::rowsOf;

constexpr SegmentSet D1 = SegmentSet::Seven;
constexpr SegmentSet D2 = SegmentSet::Fifteen;

SegmentWiring customOrder(SegmentSet digit, std::string_view names, bool activeLow = false) {
    SegmentWiringResult result = SegmentWiring::custom(digit, names, activeLow);
    EXPECT_TRUE(result.wiring) << names << ": " << result.error;
    return result.wiring.value_or(SegmentWiring::builtIn(digit));
}

// Every wiring of a digit worth telling apart: both built-in orders, custom orders (a rotated
// one and random ones) and each of them active low.
std::vector<SegmentWiring> digitWirings(SegmentSet digit) {
    const auto names =
        digit == D1 ? std::vector<std::string_view>(kDigit1Names.begin(), kDigit1Names.end())
                    : std::vector<std::string_view>(kDigit2Names.begin(), kDigit2Names.end());
    std::vector<std::string> orders;
    std::vector<std::string_view> shuffled = names;
    std::rotate(shuffled.begin(), shuffled.begin() + 1, shuffled.end());
    std::mt19937 rng(17);
    for (int n = 0; n < 4; ++n) {
        std::string text;
        for (const auto name : shuffled) {
            text += std::string(name) + " ";
        }
        orders.push_back(text);
        std::shuffle(shuffled.begin(), shuffled.end(), rng);
    }
    std::vector<SegmentWiring> wirings;
    for (const bool low : {false, true}) {
        wirings.push_back(SegmentWiring::builtIn(digit, low));
        wirings.push_back(SegmentWiring::reversed(digit, low));
        for (const std::string& order : orders) {
            wirings.push_back(customOrder(digit, order, low));
        }
    }
    return wirings;
}

std::vector<MatrixWiring> matrixWirings() {
    std::vector<MatrixWiring> wirings;
    for (const MatrixLines lines : {MatrixLines::Rows, MatrixLines::Columns}) {
        for (const MsbSide msb : {MsbSide::Start, MsbSide::End}) {
            for (const ValueOrder order : {ValueOrder::Forward, ValueOrder::Backward}) {
                for (const bool low : {false, true}) {
                    wirings.push_back({lines, msb, order, low});
                }
            }
        }
    }
    return wirings;
}

// The figure 2 on digit 1: a, b, d, e and g, 0x5B in the built-in wiring.
TEST(DigitWiring, Figure2UnderEveryOrder) {
    struct Case {
        SegmentWiring wiring;
        std::uint32_t number;
    };
    const Case cases[] = {
        {SegmentWiring::builtIn(D1), 0x5B},
        {SegmentWiring::builtIn(D1, true), 0xA4},
        {SegmentWiring::reversed(D1), 0xDA},  // a = bit 7
        {SegmentWiring::reversed(D1, true), 0x25},
        {customOrder(D1, "dp g f e d c b a"), 0xDA},
        {customOrder(D1, "g f e d c b a dp"), 0x6D},  // g = bit 0 ... a = bit 6, dp = bit 7
        {customOrder(D1, "G,F,E,D,C,B,A,DP", true), 0x92},
        {customOrder(D1, " a, b ,c,,d e\tf g  dp "), 0x5B},
    };
    DisplayState state;
    state.d1bm = litElements<8>({0, 1, 3, 4, 6});
    state.d2bm = litElements<15>({2});
    for (const Case& c : cases) {
        EXPECT_EQ(digitNumber(state, c.wiring), c.number) << c.wiring.description();
        DisplayState back;
        back.d1bm.fill(7);
        back.d2bm = state.d2bm;
        setDigitNumber(back, c.wiring, c.number);
        EXPECT_EQ(back.d1bm, state.d1bm) << c.wiring.description();
        EXPECT_EQ(back.d2bm, state.d2bm);
    }
}

TEST(DigitWiring, Digit2Orders) {
    DisplayState state;
    state.d2bm = litElements<15>({0, 6, 7, 14});  // a, g1, g2, dp
    EXPECT_EQ(digitNumber(state, SegmentWiring::builtIn(D2)), 0x40C1u);
    EXPECT_EQ(digitNumber(state, SegmentWiring::builtIn(D2, true)), 0x3F3Eu);
    EXPECT_EQ(digitNumber(state, SegmentWiring::reversed(D2)), 0x4181u);  // a = bit 14, dp = bit 0
    EXPECT_EQ(digitNumber(state, SegmentWiring::reversed(D2, true)), 0x3E7Eu);
    EXPECT_EQ(digitNumber(state, customOrder(D2, "dp a b c d e f g1 g2 h i j k l m")), 0x0183u);
}

TEST(DigitWiring, ActiveLowKeepsTheWidth) {
    const DisplayState dark;
    EXPECT_EQ(digitNumber(dark, SegmentWiring::builtIn(D1, true)), 0xFFu);
    EXPECT_EQ(digitNumber(dark, SegmentWiring::reversed(D2, true)), 0x7FFFu);  // never bit 15
    DisplayState lit;
    lit.d1bm.fill(1);
    lit.d2bm.fill(1);
    EXPECT_EQ(digitNumber(lit, SegmentWiring::builtIn(D1, true)), 0u);
    EXPECT_EQ(digitNumber(lit, SegmentWiring::builtIn(D2, true)), 0u);
    // Bits above the width are not elements.
    DisplayState s;
    setDigitNumber(s, SegmentWiring::builtIn(D2, true), 0xFFFF);
    EXPECT_EQ(d2Mask(s), 0u);
    setDigitNumber(s, SegmentWiring::builtIn(D1), 0x1FF);
    EXPECT_EQ(d1Mask(s), 0xFFu);
}

TEST(DigitWiring, EveryMaskRoundTripsThroughEveryWiring) {
    for (const SegmentSet digit : {D1, D2}) {
        const std::uint32_t count = 1u << DisplayDescription::segments(digit)->valueBits();
        for (const SegmentWiring& wiring : digitWirings(digit)) {
            std::vector<bool> seen(count, false);
            for (std::uint32_t mask = 0; mask < count; ++mask) {
                const std::uint32_t number = wiring.toNumber(mask);
                ASSERT_LT(number, count) << wiring.description();
                ASSERT_FALSE(seen[number])
                    << wiring.description() << " maps two masks to " << number;
                seen[number] = true;
                ASSERT_EQ(wiring.toMask(number), mask) << wiring.description();
            }
        }
    }
}

TEST(DigitWiring, StateTextAndImportRoundTrip) {
    std::mt19937 rng(5);
    for (const SegmentSet digit : {D1, D2}) {
        for (const SegmentWiring& wiring : digitWirings(digit)) {
            for (int n = 0; n < 64; ++n) {
                DisplayState s;
                for (auto& e : s.d1bm) {
                    e = rng() & 1u;
                }
                for (auto& e : s.d2bm) {
                    e = rng() & 1u;
                }
                for (const Notation notation : {Notation::Bin, Notation::Hex, Notation::Dec}) {
                    DisplayState back;
                    back.d1bm.fill(3);
                    back.d2bm.fill(3);
                    importDigit(back, wiring, digitText(s, wiring, notation));
                    if (digit == D1) {
                        ASSERT_EQ(back.d1bm, s.d1bm) << wiring.description();
                    } else {
                        ASSERT_EQ(back.d2bm, s.d2bm) << wiring.description();
                    }
                }
            }
        }
    }
}

TEST(DigitWiring, BuiltInIsTodaysTextAndImport) {
    const std::string texts[] = {"0x5B",
                                 "300",
                                 "-1",
                                 "12abc",
                                 "",
                                 "0b 0101 1011",
                                 "0xFFFF",
                                 "4609",
                                 "0b0011'1100",
                                 "h7E",
                                 "99999999999999999999"};
    std::mt19937 rng(3);
    for (const std::string& text : texts) {
        DisplayState today;
        today.d1bm.fill(5);
        today.d2bm.fill(5);
        DisplayState wired = today;
        ImportD1(today, text);
        ImportD2(today, text);
        importDigit(wired, SegmentWiring::builtIn(D1), text);
        importDigit(wired, SegmentWiring::builtIn(D2), text);
        EXPECT_EQ(wired.d1bm, today.d1bm) << text;
        EXPECT_EQ(wired.d2bm, today.d2bm) << text;
        for (const Notation notation : {Notation::Bin, Notation::Hex, Notation::Dec}) {
            EXPECT_EQ(digitText(today, SegmentWiring::builtIn(D1), notation),
                      d1Text(today, notation));
            EXPECT_EQ(digitText(today, SegmentWiring::builtIn(D2), notation),
                      d2Text(today, notation));
        }
    }
    // Saturation happens on the typed number, before the wiring: 300 is all bits set, which
    // active low is all dark.
    DisplayState s;
    s.d1bm.fill(1);
    importDigit(s, SegmentWiring::reversed(D1, true), "300");
    EXPECT_EQ(d1Mask(s), 0u);
    importDigit(s, SegmentWiring::reversed(D1), "0xDA");
    EXPECT_EQ(s.d1bm, litElements<8>({0, 1, 3, 4, 6}));
}

TEST(DigitWiring, RefusedCustomOrders) {
    struct Case {
        SegmentSet digit;
        std::string names;
        std::string error;
    };
    const Case cases[] = {
        {D1, "dp g f e d c b", "missing: a"},
        {D1, "dp g f e d c b a a", "repeated: a"},
        {D1, "dp g f e d c b z", "missing: a; unknown: z"},
        {D1, "dp g f e d c b b", "missing: a; repeated: b"},
        {D1, "dp g f e d c b a A", "repeated: a"},
        {D1, "", "missing: a, b, c, d, e, f, g, dp"},
        {D1, " , ,", "missing: a, b, c, d, e, f, g, dp"},
        {D1, "a b c d e f g dp g1", "unknown: g1"},
        {D1, "a b c d e f g dp u v w x y z", "unknown: u, v, w, x, y, ..."},
        {D1, "a b c d e f g dp abcdefghijklmnop", "unknown: abcdefghijkl..."},
        {D1, "a b c d e f g dp\x01", "missing: dp; unknown: dp?"},
        {D2, "a b c d e f g h i j k l m dp", "missing: g1, g2; unknown: g"},
        {D2, "a b c d e f g1 g2 h i j k l m dp dp m", "repeated: dp, m"},
    };
    for (const Case& c : cases) {
        const SegmentWiringResult result = SegmentWiring::custom(c.digit, c.names);
        EXPECT_FALSE(result.wiring) << c.names;
        EXPECT_EQ(result.error, c.error) << c.names;
    }
}

TEST(DigitWiring, DefaultAndDescription) {
    EXPECT_TRUE(SegmentWiring().isDefault());
    EXPECT_EQ(SegmentWiring(), SegmentWiring::builtIn(D1));
    EXPECT_TRUE(SegmentWiring::builtIn(D2).isDefault());
    EXPECT_FALSE(SegmentWiring::builtIn(D1, true).isDefault());
    EXPECT_FALSE(SegmentWiring::reversed(D1).isDefault());
    const SegmentWiring sameAsBuiltIn = customOrder(D1, "a b c d e f g dp");
    EXPECT_TRUE(sameAsBuiltIn.isDefault());
    EXPECT_EQ(sameAsBuiltIn.order(), BitOrder::Custom);
    EXPECT_FALSE(customOrder(D1, "b a c d e f g dp").isDefault());

    EXPECT_EQ(SegmentWiring::reversed(D1, true).description(),
              "bit order dp g f e d c b a, active low");
    EXPECT_EQ(SegmentWiring::builtIn(D2).description(),
              "bit order a b c d e f g1 g2 h i j k l m dp");
    EXPECT_EQ(customOrder(D1, "G F E D C B A DP").orderText(), "g f e d c b a dp");
    EXPECT_EQ(SegmentWiring::reversed(D1).elementAtBit(7), 0);
    EXPECT_EQ(SegmentWiring::reversed(D1).elementAtBit(8), -1);
    EXPECT_EQ(SegmentWiring::builtIn(D1).withActiveLow(true), SegmentWiring::builtIn(D1, true));
}

TEST(DigitWiring, StoredText) {
    EXPECT_EQ(SegmentWiring::builtIn(D1).toText(), "builtin");
    EXPECT_EQ(SegmentWiring::reversed(D2, true).toText(), "reversed active-low");
    EXPECT_EQ(customOrder(D1, "G F E D C B A DP", true).toText(),
              "custom:g,f,e,d,c,b,a,dp active-low");
    for (const SegmentSet digit : {D1, D2}) {
        for (const SegmentWiring& wiring : digitWirings(digit)) {
            EXPECT_EQ(SegmentWiring::fromText(digit, wiring.toText()), wiring) << wiring.toText();
        }
    }
    const std::string malformed[] = {
        "",
        "Builtin",
        "builtin ",
        " builtin",
        "builtin active-high",
        "reversed  active-low",
        "reversed active-low active-low",
        "custom:",
        "custom:a,b",
        "custom:dp,g,f,e,d,c,b,a,a",
        "custom:dp,g,f,e,d,c,b,b",
        "custom:DP,G,F,E,D,C,B,A",
        "custom: dp,g,f,e,d,c,b,a",
        "custom:dp g f e d c b a",
        "custom:dp,g,f,e,d,c,b,a,",
        "custom:,dp,g,f,e,d,c,b,a",
    };
    for (const std::string& text : malformed) {
        EXPECT_FALSE(SegmentWiring::fromText(D1, text)) << text;
    }
    // Another digit's order does not fit.
    EXPECT_FALSE(SegmentWiring::fromText(D2, "custom:dp,g,f,e,d,c,b,a"));
}

struct Corner {
    MatrixWiring wiring;
    int column;
    int row;
    int value;  // which of the eight numbers holds the LED
    unsigned number;
};

constexpr MatrixWiring wiring(MatrixLines lines, MsbSide msb, ValueOrder order) {
    return {lines, msb, order, false};
}

constexpr auto R = MatrixLines::Rows;
constexpr auto C = MatrixLines::Columns;
constexpr auto S = MsbSide::Start;
constexpr auto E = MsbSide::End;
constexpr auto F = ValueOrder::Forward;
constexpr auto B = ValueOrder::Backward;

// One LED in each corner under every orientation, worked out by hand.
const Corner kCorners[] = {
    // top left
    {wiring(R, S, F), 0, 0, 0, 0x80},
    {wiring(R, S, B), 0, 0, 7, 0x80},
    {wiring(R, E, F), 0, 0, 0, 0x01},
    {wiring(R, E, B), 0, 0, 7, 0x01},
    {wiring(C, S, F), 0, 0, 0, 0x80},
    {wiring(C, S, B), 0, 0, 7, 0x80},
    {wiring(C, E, F), 0, 0, 0, 0x01},
    {wiring(C, E, B), 0, 0, 7, 0x01},
    // top right
    {wiring(R, S, F), 7, 0, 0, 0x01},
    {wiring(R, S, B), 7, 0, 7, 0x01},
    {wiring(R, E, F), 7, 0, 0, 0x80},
    {wiring(R, E, B), 7, 0, 7, 0x80},
    {wiring(C, S, F), 7, 0, 7, 0x80},
    {wiring(C, S, B), 7, 0, 0, 0x80},
    {wiring(C, E, F), 7, 0, 7, 0x01},
    {wiring(C, E, B), 7, 0, 0, 0x01},
    // bottom left
    {wiring(R, S, F), 0, 7, 7, 0x80},
    {wiring(R, S, B), 0, 7, 0, 0x80},
    {wiring(R, E, F), 0, 7, 7, 0x01},
    {wiring(R, E, B), 0, 7, 0, 0x01},
    {wiring(C, S, F), 0, 7, 0, 0x01},
    {wiring(C, S, B), 0, 7, 7, 0x01},
    {wiring(C, E, F), 0, 7, 0, 0x80},
    {wiring(C, E, B), 0, 7, 7, 0x80},
    // bottom right
    {wiring(R, S, F), 7, 7, 7, 0x01},
    {wiring(R, S, B), 7, 7, 0, 0x01},
    {wiring(R, E, F), 7, 7, 7, 0x80},
    {wiring(R, E, B), 7, 7, 0, 0x80},
    {wiring(C, S, F), 7, 7, 7, 0x01},
    {wiring(C, S, B), 7, 7, 0, 0x01},
    {wiring(C, E, F), 7, 7, 7, 0x80},
    {wiring(C, E, B), 7, 7, 0, 0x80},
};

TEST(MatrixWiring, OneLedInEachCorner) {
    for (const Corner& c : kCorners) {
        for (const bool low : {false, true}) {
            MatrixWiring w = c.wiring;
            w.activeLow = low;
            MatrixState m{};
            m[c.column][c.row] = 1;
            MatrixNumbers expected{};
            expected.fill(low ? 0xFF : 0);
            expected[static_cast<std::size_t>(c.value)] =
                static_cast<std::uint8_t>(low ? c.number ^ 0xFFu : c.number);
            EXPECT_EQ(matrixNumbers(m, w), expected)
                << w.description() << " LED " << c.column << "," << c.row;
            MatrixState back{};
            back[3][3] = 9;
            setMatrixNumbers(back, w, expected);
            EXPECT_EQ(back, m) << w.description();
        }
    }
}

TEST(MatrixWiring, ArrowUnderEveryOrientation) {
    struct Case {
        MatrixWiring wiring;
        MatrixNumbers numbers;
    };
    const Case cases[] = {
        {{}, {0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18}},
        {{R, S, B, false}, {0x18, 0x18, 0x18, 0x18, 0xFF, 0x7E, 0x3C, 0x18}},
        {{R, E, F, false}, {0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18}},
        {{R, S, F, true}, {0xE7, 0xC3, 0x81, 0x00, 0xE7, 0xE7, 0xE7, 0xE7}},
        {{C, S, F, false}, {0x10, 0x30, 0x70, 0xFF, 0xFF, 0x70, 0x30, 0x10}},
        {{C, E, F, false}, {0x08, 0x0C, 0x0E, 0xFF, 0xFF, 0x0E, 0x0C, 0x08}},
        {{C, E, B, true}, {0xF7, 0xF3, 0xF1, 0x00, 0x00, 0xF1, 0xF3, 0xF7}},
    };
    const MatrixState arrow = matrixFromRows(kArrow);
    for (const Case& c : cases) {
        EXPECT_EQ(matrixNumbers(arrow, c.wiring), c.numbers) << c.wiring.description();
    }
    EXPECT_EQ(matrixText(arrow, {C, S, F, false}, Notation::Hex),
              "0x10, 0x30, 0x70, 0xFF, 0xFF, 0x70, 0x30, 0x10");
    MatrixState back{};
    ASSERT_TRUE(importMatrix(back, {C, S, F, false}, "{16, 48, 112, 255, 255, 112, 48, 16}"));
    EXPECT_EQ(back, arrow);
}

TEST(MatrixWiring, RoundTripsThroughEveryWiring) {
    std::mt19937 rng(11);
    std::vector<MatrixNumbers> patterns = {
        {0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18}, {}, {1, 2, 4, 8, 16, 32, 64, 128}};
    for (int n = 0; n < 100; ++n) {
        MatrixNumbers rows{};
        for (auto& r : rows) {
            r = static_cast<std::uint8_t>(rng());
        }
        patterns.push_back(rows);
    }
    for (const MatrixWiring& w : matrixWirings()) {
        for (const MatrixNumbers& rows : patterns) {
            ASSERT_EQ(w.toRows(w.toNumbers(rows)), rows) << w.description();
            const MatrixState m = matrixFromRows(
                {rows[0], rows[1], rows[2], rows[3], rows[4], rows[5], rows[6], rows[7]});
            for (const Notation notation : {Notation::Bin, Notation::Hex, Notation::Dec}) {
                MatrixState back{};
                back[0][0] = 4;
                ASSERT_TRUE(importMatrix(back, w, matrixText(m, w, notation)));
                ASSERT_EQ(back, m) << w.description();
            }
        }
    }
}

TEST(MatrixWiring, BuiltInIsTodaysTextAndImport) {
    const std::string texts[] = {
        "0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18",
        "{0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18}",
        "256, 1000, -1, 255, 99999999999999999999, -99999999999999999999, 0, 1e3",
        "1,2,3,4,5,6,7,",
        "1,2,3",
        "0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18,",
        "",
    };
    for (const std::string& text : texts) {
        MatrixState today = matrixFromRows(kArrow);
        today[2][5] = 6;
        MatrixState wired = today;
        EXPECT_EQ(importMatrix(wired, MatrixWiring{}, text), ImportMT(today, text)) << text;
        EXPECT_EQ(wired, today) << text;
        for (const Notation notation : {Notation::Bin, Notation::Hex, Notation::Dec}) {
            EXPECT_EQ(matrixText(today, MatrixWiring{}, notation), mtText(today, notation));
        }
    }
    // Each value saturates to 8 bits before the wiring.
    MatrixState m{};
    ASSERT_TRUE(importMatrix(m, {R, S, F, true}, "256, -5, 0, 0, 0, 0, 0, 0"));
    EXPECT_EQ(rowsOf(m), (std::array<unsigned, 8>{0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST(MatrixWiring, TextsAndDefault) {
    EXPECT_TRUE(MatrixWiring{}.isDefault());
    EXPECT_FALSE((MatrixWiring{R, S, F, true}).isDefault());
    EXPECT_FALSE((MatrixWiring{C, S, F, false}).isDefault());
    EXPECT_EQ(MatrixWiring{}.description(), "rows, MSB left, top to bottom");
    EXPECT_EQ((MatrixWiring{C, E, B, true}).description(),
              "columns, MSB bottom, right to left, active low");
    EXPECT_EQ(MatrixWiring{}.toText(), "rows msb-left top-to-bottom");
    EXPECT_EQ((MatrixWiring{C, E, B, true}).toText(),
              "columns msb-bottom right-to-left active-low");
    EXPECT_EQ((MatrixWiring{R, E, B, false}).toText(), "rows msb-right bottom-to-top");
    std::vector<std::string> seen;
    for (const MatrixWiring& w : matrixWirings()) {
        EXPECT_EQ(MatrixWiring::fromText(w.toText()), w) << w.toText();
        seen.push_back(w.toText());
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end());
    const std::string malformed[] = {
        "",
        "rows",
        "rows msb-top top-to-bottom",
        "columns msb-left left-to-right",
        "rows msb-left left-to-right",
        "ROWS msb-left top-to-bottom",
        "rows msb-left top-to-bottom ",
        "rows msb-left top-to-bottom active-high",
        "rows  msb-left top-to-bottom",
    };
    for (const std::string& text : malformed) {
        EXPECT_FALSE(MatrixWiring::fromText(text)) << text;
    }
}

}  // namespace
}  // namespace quorvane

namespace quorvane {
namespace {

using Numbers = std::vector<std::uint64_t>;

const DisplayDescription kFourDigits = *DisplayDescription::segments(SegmentSet::Seven, 4);

SegmentWiring customSegments(SegmentSet set, std::string_view names) {
    SegmentWiringResult result = SegmentWiring::custom(set, names);
    EXPECT_TRUE(result.wiring) << names << ": " << result.error;
    return result.wiring.value_or(SegmentWiring::builtIn(set));
}

// Every option of a description's wiring: for digits both built-in orders and a shuffled
// custom one, each with either digit order and polarity; for grids all sixteen.
std::vector<DisplayWiring> everyWiring(const DisplayDescription& desc) {
    std::vector<DisplayWiring> wirings;
    if (desc.isGrid()) {
        for (const MatrixWiring& wiring : matrixWirings()) {
            wirings.push_back(wiring);
        }
        return wirings;
    }
    const auto names = segmentNames(desc.segmentSet());
    std::vector<std::string_view> shuffled(names.begin(), names.end());
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(desc.elementsPerDigit()));
    std::string typed;
    for (const auto name : shuffled) {
        typed += std::string(name) + ",";
    }
    const SegmentWiring orders[] = {SegmentWiring::builtIn(desc.segmentSet()),
                                    SegmentWiring::reversed(desc.segmentSet()),
                                    customSegments(desc.segmentSet(), typed)};
    for (const SegmentWiring& order : orders) {
        for (const DigitOrder digits : {DigitOrder::LeftFirst, DigitOrder::RightFirst}) {
            for (const bool low : {false, true}) {
                wirings.push_back(order.withDigitOrder(digits).withActiveLow(low));
            }
        }
    }
    return wirings;
}

TEST(SegmentWiring, FourDigitModule) {
    // Digit 0 shows 2 (a b d e g), digit 3 shows 1 (b c).
    const BitPattern p = test::patternWith(kFourDigits, {0, 1, 3, 4, 6, 25, 26});
    struct Case {
        SegmentWiring wiring;
        Numbers numbers;
    };
    const Case cases[] = {
        {SegmentWiring::builtIn(SegmentSet::Seven), {0x5B, 0, 0, 0x06}},
        {SegmentWiring::builtIn(SegmentSet::Seven).withDigitOrder(DigitOrder::RightFirst),
         {0x06, 0, 0, 0x5B}},
        {SegmentWiring::reversed(SegmentSet::Seven), {0xDA, 0, 0, 0x60}},
        {SegmentWiring::builtIn(SegmentSet::Seven, true), {0xA4, 0xFF, 0xFF, 0xF9}},
        {customSegments(SegmentSet::Seven, "g f e d c b a dp")
             .withDigitOrder(DigitOrder::RightFirst),
         {0x30, 0, 0, 0x6D}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wiring.description());
        EXPECT_EQ(wiredNumbers(kFourDigits, p, c.wiring), c.numbers);
        BitPattern back(kFourDigits.elementCount());
        ASSERT_TRUE(setWiredNumbers(kFourDigits, back, c.wiring, c.numbers));
        EXPECT_EQ(back, p);
    }
    EXPECT_EQ(wiredText(kFourDigits, p, SegmentWiring::reversed(SegmentSet::Seven), Notation::Hex),
              "0xDA, 0x00, 0x00, 0x60");
    BitPattern imported(kFourDigits.elementCount());
    const ImportResult refused = importWired(kFourDigits, imported, SegmentWiring(), "1, 2");
    EXPECT_EQ(refused.error, "ERROR - expecting an array of 4 values (separated by commas)");
    EXPECT_EQ(imported, BitPattern(kFourDigits.elementCount()));
}

TEST(SegmentWiring, OrdersOfTheOtherSets) {
    const DisplayDescription sixteen = *DisplayDescription::segments(SegmentSet::Sixteen, 2);
    const SegmentWiring reversed = SegmentWiring::reversed(SegmentSet::Sixteen);
    EXPECT_EQ(reversed.width(), 17);
    EXPECT_EQ(reversed.orderText(), "dp m l k j i h g2 g1 f e d2 d1 c b a2 a1");
    // a1 of digit 1 is its number's bit 16 reversed.
    EXPECT_EQ(wiredNumbers(sixteen, test::patternWith(sixteen, {17}), reversed),
              (Numbers{0, 0x10000}));
    EXPECT_EQ(SegmentWiring::custom(SegmentSet::Sixteen, "a b c d e f g1 g2 h i j k l m dp").error,
              "missing: a1, a2, d1, d2; unknown: a, d");
    EXPECT_EQ(SegmentWiring::custom(SegmentSet::Fourteen, "a b c d e f g1 g2 h i j k l m dp").error,
              "missing: n; unknown: i");
}

TEST(SegmentWiring, StoredTexts) {
    const SegmentWiring rightFirst =
        SegmentWiring::reversed(SegmentSet::Seven, true).withDigitOrder(DigitOrder::RightFirst);
    EXPECT_EQ(rightFirst.toText(), "reversed right-digit-first active-low");
    EXPECT_EQ(rightFirst.description(),
              "bit order dp g f e d c b a, right digit first, active low");
    EXPECT_FALSE(rightFirst.isDefault());
    EXPECT_FALSE(SegmentWiring().withDigitOrder(DigitOrder::RightFirst).isDefault());
    for (const SegmentSet set :
         {SegmentSet::Seven, SegmentSet::Fourteen, SegmentSet::Fifteen, SegmentSet::Sixteen}) {
        for (const DisplayWiring& wiring : everyWiring(*DisplayDescription::segments(set, 2))) {
            const auto& segments = std::get<SegmentWiring>(wiring);
            EXPECT_EQ(SegmentWiring::fromText(set, segments.toText()), segments)
                << segments.toText();
        }
    }
    for (const std::string_view text :
         {"builtin active-low right-digit-first", "right-digit-first", " right-digit-first",
          "builtin  right-digit-first", "builtin right-digit-first right-digit-first"}) {
        EXPECT_FALSE(SegmentWiring::fromText(SegmentSet::Seven, text)) << text;
    }
    EXPECT_TRUE(SegmentWiring::fromText(SegmentSet::Seven, "builtin right-digit-first"));
}

// One LED in the top right corner of a 5 x 8 grid: rows have 5 bits, columns 8.
TEST(GridWiring, NonSquareCorner) {
    const DisplayDescription narrow = *DisplayDescription::grid(5, 8);
    const BitPattern p = test::patternWith(narrow, {narrow.element(4, 0)});
    struct Case {
        MatrixWiring wiring;
        std::size_t value;
        std::uint64_t number;
    };
    const Case cases[] = {
        {{R, S, F, false}, 0, 0x01}, {{R, E, F, false}, 0, 0x10}, {{R, S, B, false}, 7, 0x01},
        {{R, E, B, false}, 7, 0x10}, {{C, S, F, false}, 4, 0x80}, {{C, E, F, false}, 4, 0x01},
        {{C, S, B, false}, 0, 0x80}, {{C, E, B, false}, 0, 0x01},
    };
    for (const Case& c : cases) {
        for (const bool low : {false, true}) {
            MatrixWiring w = c.wiring;
            w.activeLow = low;
            SCOPED_TRACE(w.description());
            const bool rows = w.lines == R;
            const int bits = rows ? 5 : 8;
            EXPECT_EQ(wiredValueCount(narrow, w), rows ? 8 : 5);
            EXPECT_EQ(wiredValueBits(narrow, w), bits);
            const std::uint64_t dark = low ? (std::uint64_t{1} << bits) - 1 : 0;
            Numbers expected(rows ? 8 : 5, dark);
            expected[c.value] = c.number ^ dark;
            EXPECT_EQ(wiredNumbers(narrow, p, w), expected);
        }
    }
    const MatrixWiring columns{C, S, F, false};
    EXPECT_EQ(wiredText(narrow, p, columns, Notation::Hex), "0x00, 0x00, 0x00, 0x00, 0x80");
    EXPECT_EQ(wiredText(narrow, p, MatrixWiring{}, Notation::Bin).substr(0, 12), "0b00000001, ");
    // A 32 x 8 strip by columns: 32 values of 8 bits.
    const DisplayDescription strip = *DisplayDescription::grid(32, 8);
    BitPattern s(strip.elementCount());
    EXPECT_EQ(importWired(strip, s, columns, "1,2,3,4,5,6,7,8").error,
              "ERROR - expecting an array of 32 values (separated by commas)");
    ASSERT_TRUE(importWired(strip, s, columns, "0x81" + std::string(31, ',')));
    EXPECT_EQ(s, test::patternWith(strip, {strip.element(0, 0), strip.element(0, 7)}));
}

TEST(DisplayWiring, RoundTripsThroughEveryOption) {
    for (const DisplayDescription& desc : test::unusualDescriptions()) {
        SCOPED_TRACE(test::descriptionName(desc));
        const auto patterns = test::samplePatterns(desc, desc.elementCount() > 1000 ? 3 : 12, 9);
        for (const DisplayWiring& wiring : everyWiring(desc)) {
            SCOPED_TRACE(wiringDescription(wiring));
            ASSERT_TRUE(wiringFits(desc, wiring));
            const int count = wiredValueCount(desc, wiring);
            const int bits = wiredValueBits(desc, wiring);
            EXPECT_EQ(count * bits, desc.elementCount());
            EXPECT_EQ(wiringFromText(desc, wiringText(wiring)), wiring);
            for (const BitPattern& p : patterns) {
                const Numbers numbers = wiredNumbers(desc, p, wiring);
                ASSERT_EQ(numbers.size(), static_cast<std::size_t>(count));
                for (const std::uint64_t n : numbers) {
                    ASSERT_TRUE(bits == 64 || n >> bits == 0) << n;
                }
                BitPattern back(desc.elementCount());
                ASSERT_TRUE(setWiredNumbers(desc, back, wiring, numbers));
                ASSERT_EQ(back, p);
                for (const Notation notation : {Notation::Bin, Notation::Hex, Notation::Dec}) {
                    BitPattern imported = test::patternWith(desc, {0});
                    const std::string text = wiredText(desc, p, wiring, notation);
                    ASSERT_TRUE(importWired(desc, imported, wiring, text)) << text;
                    ASSERT_EQ(imported, p) << text;
                }
            }
        }
        // The built-in wiring is the built-in order.
        const BitPattern& p = patterns.back();
        EXPECT_EQ(wiredNumbers(desc, p, builtInWiring(desc)), patternValues(desc, p));
        EXPECT_EQ(wiredText(desc, p, builtInWiring(desc), Notation::Hex),
                  patternText(desc, p, Notation::Hex));
        EXPECT_TRUE(isDefaultWiring(builtInWiring(desc)));
    }
}

TEST(DisplayWiring, AWiringOfAnotherDisplayIsRefused) {
    const DisplayDescription sixteen = *DisplayDescription::segments(SegmentSet::Sixteen, 2);
    const DisplayDescription grid = *DisplayDescription::grid(4, 4);
    struct Case {
        DisplayDescription desc;
        DisplayWiring wiring;
    };
    const Case cases[] = {
        {sixteen, SegmentWiring::builtIn(SegmentSet::Seven)},
        {sixteen, MatrixWiring{}},
        {grid, SegmentWiring()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(test::descriptionName(c.desc));
        BitPattern p = test::patternWith(c.desc, {1, 3});
        const BitPattern before = p;
        EXPECT_FALSE(wiringFits(c.desc, c.wiring));
        EXPECT_EQ(wiredValueCount(c.desc, c.wiring), 0);
        EXPECT_TRUE(wiredNumbers(c.desc, p, c.wiring).empty());
        EXPECT_EQ(wiredText(c.desc, p, c.wiring, Notation::Hex), "");
        const Numbers numbers(static_cast<std::size_t>(c.desc.valueCount()), 1);
        EXPECT_FALSE(setWiredNumbers(c.desc, p, c.wiring, numbers));
        EXPECT_FALSE(importWired(c.desc, p, c.wiring, "1,1"));
        EXPECT_EQ(p, before);
    }
    BitPattern p(kFourDigits.elementCount());
    EXPECT_FALSE(setWiredNumbers(kFourDigits, p, SegmentWiring(), Numbers{1, 2, 3}));
    EXPECT_FALSE(wiringFromText(grid, "builtin"));
    EXPECT_FALSE(wiringFromText(sixteen, "rows msb-left top-to-bottom"));
    EXPECT_EQ(wiringFromText(grid, "columns msb-top left-to-right"),
              DisplayWiring(
                  MatrixWiring{MatrixLines::Columns, MsbSide::Start, ValueOrder::Forward, false}));
}

}  // namespace
}  // namespace quorvane

namespace quorvane {
namespace {

// The window's digit letters and the descriptions' ones are one list.
TEST(ElementNames, TheWindowsDigitsAreTheirSegmentSets) {
    EXPECT_TRUE(std::ranges::equal(kDigit1Names, segmentNames(SegmentSet::Seven)));
    EXPECT_TRUE(std::ranges::equal(kDigit2Names, segmentNames(SegmentSet::Fifteen)));
    EXPECT_TRUE(std::ranges::equal(kDigit1SpokenNames, segmentSpokenNames(SegmentSet::Seven)));
    EXPECT_TRUE(std::ranges::equal(kDigit2SpokenNames, segmentSpokenNames(SegmentSet::Fifteen)));
}

}  // namespace
}  // namespace quorvane
