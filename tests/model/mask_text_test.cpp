#include "mask_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "description_test_util.h"
#include "model_test_util.h"

namespace quorvane {
namespace {

using test::matrixFromRows;

struct DigitCase {
    const char* name;
    int display;  // 1 or 2
    std::vector<int> lit;
    const char* bin;
    const char* hex;
    const char* dec;
};

class DigitTexts : public ::testing::TestWithParam<DigitCase> {};

TEST_P(DigitTexts, AllNotations) {
    const DigitCase& c = GetParam();
    DisplayState s;
    for (const int k : c.lit) {
        if (c.display == 1) {
            s.d1bm.at(k) = 1;
        } else {
            s.d2bm.at(k) = 1;
        }
    }
    auto text = [&](Notation n) { return c.display == 1 ? d1Text(s, n) : d2Text(s, n); };
    EXPECT_EQ(text(Notation::Bin), c.bin);
    EXPECT_EQ(text(Notation::Hex), c.hex);
    EXPECT_EQ(text(Notation::Dec), c.dec);
}

INSTANTIATE_TEST_SUITE_P(
    Masks, DigitTexts,
    ::testing::Values(
        DigitCase{"d1_dark", 1, {}, "0b00000000", "0x00", "0"},
        DigitCase{"d1_figure1", 1, {1, 2}, "0b00000110", "0x06", "6"},
        DigitCase{"d1_figure2", 1, {0, 1, 3, 4, 6}, "0b01011011", "0x5B", "91"},
        DigitCase{"d1_seven_point", 1, {0, 1, 2, 7}, "0b10000111", "0x87", "135"},
        DigitCase{"d1_all", 1, {0, 1, 2, 3, 4, 5, 6, 7}, "0b11111111", "0xFF", "255"},
        DigitCase{"d2_dark", 2, {}, "0b0000000000000000", "0x0000", "0"},
        DigitCase{"d2_letterT", 2, {0, 9, 12}, "0b0001001000000001", "0x1201", "4609"},
        DigitCase{"d2_letterX", 2, {8, 10, 11, 13}, "0b0010110100000000", "0x2D00", "11520"},
        DigitCase{"d2_all",
                  2,
                  {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14},
                  "0b0111111111111111",
                  "0x7FFF",
                  "32767"},
        DigitCase{"d2_point_only", 2, {14}, "0b0100000000000000", "0x4000", "16384"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Masks, OnlyExactlyOneCountsAsLit) {
    DisplayState s;
    s.d1bm = {1, 2, -1, 1, 0, 7, 1, -9223372036854775807 - 1};
    EXPECT_EQ(d1Mask(s), 0b01001001);
    s.d2bm.fill(3);
    s.d2bm[14] = 1;
    EXPECT_EQ(d2Mask(s), 0x4000);
    MatrixState m{};
    m[0][2] = 1;
    m[1][2] = 2;
    m[7][2] = 1;
    m[6][2] = -1;
    EXPECT_EQ(rowMask(m, 2), 0x81);
}

TEST(Masks, RowMaskWeightsAndRowOrder) {
    MatrixState m{};
    m[0][0] = 1;  // top left, weight 128 of the first row
    m[7][7] = 1;  // bottom right, weight 1 of the last row
    m[3][4] = 1;
    const std::array<std::uint8_t, kMatrixSize> expected = {128, 0, 0, 0, 16, 0, 0, 1};
    EXPECT_EQ(rowMasks(m), expected);
    EXPECT_EQ(rowMask(m, -1), 0);
    EXPECT_EQ(rowMask(m, 8), 0);
}

struct MatrixCase {
    const char* name;
    std::array<unsigned, kMatrixSize> rows;
    const char* bin;
    const char* hex;
    const char* dec;
};

class MatrixTexts : public ::testing::TestWithParam<MatrixCase> {};

TEST_P(MatrixTexts, AllNotations) {
    const MatrixCase& c = GetParam();
    const MatrixState m = matrixFromRows(c.rows);
    EXPECT_EQ(mtText(m, Notation::Bin), c.bin);
    EXPECT_EQ(mtText(m, Notation::Hex), c.hex);
    EXPECT_EQ(mtText(m, Notation::Dec), c.dec);
}

INSTANTIATE_TEST_SUITE_P(
    Masks, MatrixTexts,
    ::testing::Values(
        MatrixCase{"corners",
                   {0x80, 0, 0, 0, 0, 0, 0, 0x01},
                   "0b10000000, 0b00000000, 0b00000000, 0b00000000, 0b00000000, 0b00000000, "
                   "0b00000000, 0b00000001",
                   "0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01",
                   "128, 0, 0, 0, 0, 0, 0, 1"},
        MatrixCase{"arrow", test::kArrow,
                   "0b00011000, 0b00111100, 0b01111110, 0b11111111, 0b00011000, 0b00011000, "
                   "0b00011000, 0b00011000",
                   "0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18",
                   "24, 60, 126, 255, 24, 24, 24, 24"},
        MatrixCase{"dark",
                   {0, 0, 0, 0, 0, 0, 0, 0},
                   "0b00000000, 0b00000000, 0b00000000, 0b00000000, 0b00000000, 0b00000000, "
                   "0b00000000, 0b00000000",
                   "0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00",
                   "0, 0, 0, 0, 0, 0, 0, 0"},
        MatrixCase{"all",
                   {255, 255, 255, 255, 255, 255, 255, 255},
                   "0b11111111, 0b11111111, 0b11111111, 0b11111111, 0b11111111, 0b11111111, "
                   "0b11111111, 0b11111111",
                   "0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF",
                   "255, 255, 255, 255, 255, 255, 255, 255"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ValueText, FixedWidthsAndPrefixes) {
    struct Case {
        std::uint32_t value;
        int bits;
        Notation notation;
        const char* text;
    };
    const Case cases[] = {
        {0, 8, Notation::Bin, "0b00000000"},
        {1, 8, Notation::Bin, "0b00000001"},
        {0xAB, 8, Notation::Hex, "0xAB"},
        {0x0B, 8, Notation::Hex, "0x0B"},
        {5, 16, Notation::Bin, "0b0000000000000101"},
        {0xBEEF, 16, Notation::Hex, "0xBEEF"},
        {0x00B0, 16, Notation::Hex, "0x00B0"},
        {0, 16, Notation::Dec, "0"},
        {10, 8, Notation::Dec, "10"},
        {32767, 16, Notation::Dec, "32767"},
        // A value wider than its field keeps all its digits rather than losing bits.
        {0x1FF, 8, Notation::Hex, "0x1FF"},
        {0x1FF, 8, Notation::Bin, "0b111111111"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(valueText(c.value, c.bits, c.notation), c.text)
            << c.value << " in " << c.bits << " bits";
    }
}

}  // namespace
}  // namespace quorvane

namespace quorvane {
namespace {

using test::patternWith;
using test::repeated;

const DisplayDescription kFourDigits = *DisplayDescription::segments(SegmentSet::Seven, 4);
const DisplayDescription kSixteenDigits = *DisplayDescription::segments(SegmentSet::Sixteen, 16);
const DisplayDescription kStrip = *DisplayDescription::grid(32, 8);
const DisplayDescription kDot = *DisplayDescription::grid(1, 1);
const DisplayDescription kBig = *DisplayDescription::grid(64, 64);
const DisplayDescription kNarrow = *DisplayDescription::grid(5, 8);

TEST(PatternText, ValuesOfEverySize) {
    struct Case {
        DisplayDescription desc;
        std::vector<int> lit;
        std::string hex;
        std::string dec;
    };
    const Case cases[] = {
        // Digit 0's a and b, digit 3's point: the left digit's value comes first.
        {kFourDigits, {0, 1, 31}, "0x03, 0x00, 0x00, 0x80", "3, 0, 0, 128"},
        // 17 segments a digit: 32-bit values. Digit 0's point is bit 16, digit 15's a1 bit 0.
        {kSixteenDigits,
         {16, 15 * 17},
         "0x00010000, " + repeated("0x00000000", 14) + ", 0x00000001",
         "65536, " + repeated("0", 14) + ", 1"},
        // Column 0 is the most significant bit of its row.
        {kStrip,
         {kStrip.element(0, 0), kStrip.element(31, 7), kStrip.element(8, 3)},
         "0x80000000, 0x00000000, 0x00000000, 0x00800000, " + repeated("0x00000000", 3) +
             ", 0x00000001",
         "2147483648, 0, 0, 8388608, 0, 0, 0, 1"},
        {kDot, {0}, "0x01", "1"},
        {kNarrow,
         {kNarrow.element(0, 0), kNarrow.element(4, 7)},
         "0x10, " + repeated("0x00", 6) + ", 0x01",
         "16, 0, 0, 0, 0, 0, 0, 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(test::descriptionName(c.desc));
        const BitPattern p = patternWith(c.desc, c.lit);
        EXPECT_EQ(patternText(c.desc, p, Notation::Hex), c.hex);
        EXPECT_EQ(patternText(c.desc, p, Notation::Dec), c.dec);
    }
    EXPECT_EQ(patternText(kDot, BitPattern(1), Notation::Bin), "0b00000000");
    EXPECT_EQ(patternText(kNarrow, patternWith(kNarrow, {1}), Notation::Bin).substr(0, 12),
              "0b00001000, ");
}

TEST(PatternText, SixtyFourBitRows) {
    std::vector<int> lit;
    for (int c = 0; c < 64; ++c) {
        lit.push_back(kBig.element(c, 0));
    }
    lit.push_back(kBig.element(63, 63));
    lit.push_back(kBig.element(0, 62));
    const BitPattern p = patternWith(kBig, lit);
    const std::vector<std::uint64_t> values = patternValues(kBig, p);
    ASSERT_EQ(values.size(), 64u);
    EXPECT_EQ(values[0], ~std::uint64_t{0});
    EXPECT_EQ(values[62], std::uint64_t{1} << 63);
    EXPECT_EQ(values[63], 1u);
    EXPECT_EQ(patternText(kBig, p, Notation::Hex), "0xFFFFFFFFFFFFFFFF, " +
                                                       repeated("0x0000000000000000", 61) +
                                                       ", 0x8000000000000000, 0x0000000000000001");
    const std::string dec = patternText(kBig, p, Notation::Dec);
    EXPECT_TRUE(dec.starts_with("18446744073709551615, 0, ")) << dec.substr(0, 40);
    EXPECT_TRUE(dec.ends_with(", 9223372036854775808, 1")) << dec;
}

TEST(PatternValues, RoundTripAndElementByElement) {
    for (const DisplayDescription& desc : test::unusualDescriptions()) {
        SCOPED_TRACE(test::descriptionName(desc));
        for (const BitPattern& p : test::samplePatterns(desc, 20, 7)) {
            const std::vector<std::uint64_t> values = patternValues(desc, p);
            ASSERT_EQ(values.size(), static_cast<std::size_t>(desc.valueCount()));
            for (int v = 0; v < desc.valueCount(); ++v) {
                for (int bit = 0; bit < 64; ++bit) {
                    const bool set = ((values[static_cast<std::size_t>(v)] >> bit) & 1u) != 0;
                    // Bits beyond the value's width are never set.
                    ASSERT_EQ(set, bit < desc.valueBits() && p.test(valueElement(desc, v, bit)))
                        << "value " << v << " bit " << bit;
                }
            }
            ASSERT_EQ(patternFromValues(desc, values), p);
        }
    }
}

TEST(PatternValues, SettingValues) {
    // Bits above the width are ignored; other values stay.
    BitPattern p = patternWith(kFourDigits, {8});
    setPatternValue(kFourDigits, p, 2, 0x1FF);
    EXPECT_EQ(patternValues(kFourDigits, p), (std::vector<std::uint64_t>{0, 1, 0xFF, 0}));
    setPatternValue(kFourDigits, p, 4, 0xFF);
    setPatternValue(kFourDigits, p, -1, 0xFF);
    EXPECT_EQ(patternValues(kFourDigits, p), (std::vector<std::uint64_t>{0, 1, 0xFF, 0}));
    EXPECT_EQ(patternValue(kFourDigits, p, 4), 0u);

    const std::uint64_t three[] = {1, 2, 3};
    EXPECT_FALSE(patternFromValues(kFourDigits, three));
    const std::uint64_t narrow[] = {0xFF, 0, 0, 0, 0, 0, 0, 0x01};
    const auto fromNarrow = patternFromValues(kNarrow, narrow);
    ASSERT_TRUE(fromNarrow);
    EXPECT_EQ(*fromNarrow, patternWith(kNarrow, {0, 1, 2, 3, 4, 39}));
    EXPECT_EQ(valueElement(kNarrow, 0, 5), -1);
    EXPECT_EQ(valueElement(kNarrow, 8, 0), -1);
}

// The runs that values are read and written as: across a word boundary and over the edges.
TEST(BitPatternRuns, AcrossWordsAndEdges) {
    BitPattern p(100);
    p.setBits(60, 10, 0b1100000101);
    for (int e = 0; e < 100; ++e) {
        EXPECT_EQ(p.test(e), e == 60 || e == 62 || e == 68 || e == 69) << e;
    }
    EXPECT_EQ(p.bits(60, 10), 0b1100000101u);
    EXPECT_EQ(p.bits(58, 64), 0b110000010100u);
    EXPECT_EQ(p.bits(-2, 4), 0u);
    p.setBits(-3, 8, 0xFF);  // only elements 0-4 exist of -3 ... 4
    EXPECT_EQ(p.bits(0, 8), 0x1Fu);
    p.setBits(96, 64, ~std::uint64_t{0});  // 96-99 exist
    EXPECT_EQ(p.count(), 4 + 5 + 4);
    EXPECT_EQ(p.bits(96, 64), 0xFu);
    EXPECT_EQ(p.bits(0, 0), 0u);
    p.setBits(0, 100, 0);         // a count above 64 is taken as 64
    EXPECT_EQ(p.count(), 2 + 4);  // 68, 69 and 96-99 stay
}

TEST(ValueText, SixtyFourBits) {
    struct Case {
        std::uint64_t value;
        int bits;
        Notation notation;
        std::string text;
    };
    const Case cases[] = {
        {~std::uint64_t{0}, 64, Notation::Hex, "0xFFFFFFFFFFFFFFFF"},
        {~std::uint64_t{0}, 64, Notation::Dec, "18446744073709551615"},
        {1, 64, Notation::Bin, "0b" + std::string(63, '0') + "1"},
        {std::uint64_t{1} << 63, 64, Notation::Bin, "0b1" + std::string(63, '0')},
        {0x1FFFF, 32, Notation::Hex, "0x0001FFFF"},
        {std::uint64_t{1} << 40, 32, Notation::Hex, "0x10000000000"},
        {3, 100, Notation::Hex, "0x0000000000000003"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(valueText(c.value, c.bits, c.notation), c.text) << c.value;
    }
}

TEST(ReversedBits, LowBitsTurnedRound) {
    EXPECT_EQ(reversedBits(0b0001, 4), 0b1000u);
    EXPECT_EQ(reversedBits(0b1101, 4), 0b1011u);
    EXPECT_EQ(reversedBits(0xF1, 4), 0b1000u);  // the bits above n are dropped
    EXPECT_EQ(reversedBits(1, 64), std::uint64_t{1} << 63);
    EXPECT_EQ(reversedBits(1, 1), 1u);
    EXPECT_EQ(reversedBits(1, 0), 0u);
}

}  // namespace
}  // namespace quorvane

TEST(ValueText, SixtyFourBitValuesAreWrittenWithTheirWholeWidth) {
    using quorvane::Notation;
    using quorvane::valueText;
    EXPECT_EQ(valueText(0x8000000000000001ull, 64, Notation::Hex), "0x8000000000000001");
    EXPECT_EQ(valueText(std::uint64_t{5}, 64, Notation::Bin), "0b" + std::string(61, '0') + "101");
    EXPECT_EQ(valueText(18446744073709551615ull, 64, Notation::Dec), "18446744073709551615");
}
