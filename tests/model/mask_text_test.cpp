#include "mask_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
