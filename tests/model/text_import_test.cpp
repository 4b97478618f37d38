#include "text_import.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "mask_text.h"
#include "model_test_util.h"

namespace quorvane {
namespace {

using test::kArrow;
using test::litElements;
using test::matrixFromRows;
using test::rowsOf;

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

TEST(CleanInputString, ExactOutput) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"", ""},
        {"0x5B", "&h5B"},
        {"0X5b", "&h5b"},
        {"h5B", "&h5B"},
        {"H5B", "&h5B"},
        {"&h5B", "&h5B"},
        {"&H5B", "&H5B"},
        {"0b0101", "&b0101"},
        {"0B0101", "&b0101"},
        {"b1011", "&b1011"},
        {"B1011", "&b1011"},
        {"&b11", "&b11"},
        {"0b 0101 1011", "&b01011011"},
        {"0 x5B", "&h5B"},  // the prefix is looked for once the spaces are gone
        {"1, 0 b1, h 2", "1,&b1,&h2"},
        {"a\r \nb", "a\r\nb"},
        {" 0x5B", "&h5B"},  // spaces go before the prefix is looked for
        {"91", "91"},
        {"0", "0"},
        {"012", "012"},
        {"0x5B,0x06", "&h5B,&h06"},
        {"0x18, 0X3C, h7E, b1, 0b0, &hFF, 24, H18", "&h18,&h3C,&h7E,&b1,&b0,&hFF,24,&h18"},
        {"{0x18, 0x18}", "{0x18,&h18}"},  // a brace in front hides the prefix
        {"0xBB,bb,hb", "&hBB,&bb,&hb"},   // letters inside a value are never rewritten
        {",,0x1,", ",,&h1,"},
        {"x5,0h", "x5,0h"},
        {"a\rb", "a\r\nb"},
        {"a\nb", "a\r\nb"},
        {"a\r\nb", "a\r\nb"},
        {"a\n\rb", "a\r\n\r\nb"},
        {"\r\r\n\n", "\r\n\r\n\r\n"},
        {"0x1,\n0x2", "&h1,\r\n0x2"},  // only the position right after the comma is rewritten
        {"\t0x1", "\t0x1"},
        {"0x", "&h"},
        {"b", "&b"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CleanInputString(c.in), c.out) << "input: " << c.in;
    }
}

TEST(CleanInputString, KeepsBytesItDoesNotHandle) {
    const std::string in("\0a\xff,\xc3\xa9", 6);
    EXPECT_EQ(CleanInputString(in), in);
}

TEST(ReadNumber, Values) {
    struct Case {
        std::string in;
        std::int64_t value;
    };
    const Case cases[] = {
        {"", 0},
        {"abc", 0},
        {"&h", 0},
        {"&b", 0},
        {"&h5B", 91},
        {"&H5b", 91},
        {"&hff", 255},
        {"&b01011011", 91},
        {"&B101", 5},
        {"&b102", 2},
        {"&h5G", 5},
        {"91", 91},
        {"+91", 91},
        {"-91", -91},
        {"91.9", 91},
        {"-91.9", -91},
        {".5", 0},
        {"-.5", 0},
        {"5.", 5},
        {"12abc", 12},
        {"1e3", 1},
        {"+", 0},
        {"-", 0},
        {"+-1", 0},
        {"{24", 0},
        {"24}", 24},
        {"0012", 12},
        // Tabs and line breaks in front of a value, with or without a raw prefix behind them.
        {"\r\n&h18", 24},
        {"\r\n0x18", 24},
        {"\n\t b1", 0},  // a space is not skipped: cleaning has removed them
        {"\t\v\f\r\nh7E", 126},
        {"\r\nB11", 3},
        {"\r\n-5", -5},
        // Raw prefixes read as markers.
        {"0x5B", 91},
        {"b11", 3},
        // Saturation instead of overflow.
        {"9223372036854775807", kMax},
        {"9223372036854775808", kMax},
        {"99999999999999999999", kMax},
        {"-9223372036854775808", kMin},
        {"-9223372036854775809", kMin},
        {"-99999999999999999999", kMin},
        {"&h7FFFFFFFFFFFFFFF", kMax},
        {"&h8000000000000000", kMax},
        {"&hFFFFFFFFFFFFFFFFFFFF", kMax},
        {"&h0000000000000000000000000001", 1},
        {std::string(64, '1').insert(0, "&b"), kMax},
        {std::string(63, '1').insert(0, "&b"), kMax},
        {std::string(62, '1').insert(0, "&b"), kMax / 2},
        {std::string(10000, '9'), kMax},
        // A ' between two digits separates them (C++14).
        {"&b0011'1100", 60},
        {"0b0011'1100", 60},
        {"1'000", 1000},
        {"-1'000", -1000},
        {"&hFF'FF", 0xFFFF},
        {"12''3", 12},
        {"12'", 12},
        {"'12", 0},
        {"&b1'2", 1},
        {"&h'1", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readNumber(c.in), c.value) << "input: " << c.in;
    }
}

// The imports read in place; what they read must be what the cleaned text reads.
TEST(ReadDigitValue, ReadsTheCleanedText) {
    const std::string cases[] = {
        "0x5B",
        "0 x 5B",
        " &h 5B",
        "\r \n0x18",
        "b",
        "h",
        "- 5",
        "+ 9 1",
        "0b 0101 1011",
        "12 34",
        "\t 0x1 2",
        " , 5",
        "0b0011 ' 1100",
        "1 ' 2",
        "&",
        "& b 11",
        "0",
        "",
        std::string(1, '\0') + "5",
        "9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9",
    };
    for (const std::string& text : cases) {
        EXPECT_EQ(readDigitValue(text), readNumber(CleanInputString(text))) << text;
    }
    EXPECT_EQ(readDigitValue("0b 0011 ' 1100"), 60);
}

TEST(ReadNumber, DoesNotReadPastTheView) {
    const std::string backing = "&h12345";
    EXPECT_EQ(readNumber(std::string_view(backing).substr(0, 4)), 0x12);
    EXPECT_EQ(readNumber(std::string_view(backing).substr(0, 2)), 0);
    EXPECT_EQ(readNumber(std::string_view(backing).substr(0, 1)), 0);
}

TEST(LitBitsFromValue, HighestWeightFirst) {
    struct Case {
        std::int64_t value;
        int n;
        std::uint32_t bits;
    };
    const Case cases[] = {
        {0, 8, 0},
        {91, 8, 91},
        {255, 8, 255},
        {256, 8, 255},
        {300, 8, 255},
        {kMax, 8, 255},
        {-1, 8, 0},
        {kMin, 8, 0},
        {32767, 15, 32767},
        {32768, 15, 32767},
        {0xFFFF, 15, 0x7FFF},
        {0x2D00, 15, 0x2D00},
        {kMin, 15, 0},
        {5, 0, 0},
        {kMax, 32, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(litBitsFromValue(c.value, c.n), c.bits) << c.value << " over " << c.n;
    }
}

TEST(SetRowFromValue, ColumnZeroIsTheHighWeight) {
    MatrixState m{};
    m[0][3] = 5;  // another row keeps even an odd value
    setRowFromValue(m, 2, 0x81);
    EXPECT_EQ(m[0][2], 1);
    EXPECT_EQ(m[7][2], 1);
    EXPECT_EQ(rowsOf(m)[2], 0x81u);
    EXPECT_EQ(m[0][3], 5);
    setRowFromValue(m, 8, 255);  // out of range: nothing
    setRowFromValue(m, -1, 255);
    EXPECT_EQ(rowsOf(m), (std::array<unsigned, 8>{0, 0, 0x81, 0, 0, 0, 0, 0}));
}

const auto kFigure2 = litElements<8>({0, 1, 3, 4, 6});

class D1ImportFigure2 : public ::testing::TestWithParam<const char*> {};

TEST_P(D1ImportFigure2, LightsFigure2) {
    DisplayState s;
    s.d1bm.fill(7);
    ImportD1(s, GetParam());
    EXPECT_EQ(s.d1bm, kFigure2);
}

INSTANTIATE_TEST_SUITE_P(Texts, D1ImportFigure2,
                         ::testing::Values("0x5B", "0X5b", "h5B", "&h5B", "91", "+91", "91.9",
                                           "0b01011011", "b1011011", "0b 0101 1011", "0x5B, 0x06",
                                           "  91  ", "\t91"));

TEST(DigitImport, DigitSeparators) {
    DisplayState s;
    ImportD1(s, "0b0011'1100");
    EXPECT_EQ(d1Mask(s), 60u);
    ImportD2(s, "0x2D'00");
    EXPECT_EQ(d2Mask(s), 0x2D00u);
}

TEST(DigitImport, OtherTexts) {
    struct Case {
        int display;
        std::string text;
        std::uint32_t mask;
    };
    const Case cases[] = {
        {1, "300", 0xFF},
        {1, "0x1FF", 0xFF},
        {1, "-1", 0},
        {1, "12abc", 0x0C},
        {1, "abc", 0},
        {1, "", 0},
        {1, "0x", 0},
        {1, "99999999999999999999", 0xFF},
        {1, "-99999999999999999999", 0},
        {1, "1e3", 1},
        {2, "0x7FFF", 0x7FFF},
        {2, "0xFFFF", 0x7FFF},
        {2, "4609", 0x1201},
        {2, "0b0010110100000000", 0x2D00},
        {2, "99999999999999999999", 0x7FFF},
        {2, "-99999999999999999999", 0},
    };
    for (const Case& c : cases) {
        DisplayState s;
        s.d1bm.fill(1);
        s.d2bm.fill(9);
        s.mtbm = matrixFromRows(kArrow);
        const DisplayState before = s;
        if (c.display == 1) {
            ImportD1(s, c.text);
            EXPECT_EQ(d1Mask(s), c.mask) << c.text;
            EXPECT_EQ(s.d2bm, before.d2bm);
        } else {
            ImportD2(s, c.text);
            EXPECT_EQ(d2Mask(s), c.mask) << c.text;
            EXPECT_EQ(s.d1bm, before.d1bm);
        }
        EXPECT_EQ(s.mtbm, before.mtbm);
        for (const auto e : s.d1bm) {
            EXPECT_TRUE(e == 0 || e == 1) << c.text;
        }
        if (c.display == 2) {
            for (const auto e : s.d2bm) {
                EXPECT_TRUE(e == 0 || e == 1) << c.text;
            }
        }
    }
}

TEST(MatrixImport, AcceptedTexts) {
    struct Case {
        std::string text;
        std::array<unsigned, 8> rows;
    };
    const Case cases[] = {
        {"0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18", kArrow},
        {"24,60,126,255,24,24,24,24", kArrow},
        {"24, 60, 126, 255, 24, 24, 24, 24", kArrow},
        {"0b00011000, 0b00111100, 0b01111110, 0b11111111, 0b00011000, 0b00011000, 0b00011000, "
         "0b00011000",
         kArrow},
        {"h18,H3C,&h7E,&HFF,b11000,B11000,0X18,24.7", kArrow},
        // The braces delimit the list: the first row is read, not darkened.
        {"{0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18}", kArrow},
        {"1,2,3,4,5,6,7,", {1, 2, 3, 4, 5, 6, 7, 0}},
        {",,,,,,,", {0, 0, 0, 0, 0, 0, 0, 0}},
        {"256, 1000, -1, 255, 99999999999999999999, -99999999999999999999, 0, 1e3",
         {255, 255, 0, 255, 255, 0, 0, 1}},
        // A list broken over lines after its commas reads as on one line.
        {"0x18,\n0x3C,\r\n0x7E,\r0xFF,\n\t0x18,\n b11000,\n24,\n&h18\n", kArrow},
        {"0x80,0,0,0,0,0,0,0x01", {0x80, 0, 0, 0, 0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        MatrixState m{};
        m[2][2] = 4;
        EXPECT_TRUE(ImportMT(m, c.text)) << c.text;
        EXPECT_EQ(rowsOf(m), c.rows) << c.text;
        for (const auto& column : m) {
            for (const auto led : column) {
                EXPECT_TRUE(led == 0 || led == 1) << c.text;
            }
        }
    }
}

TEST(MatrixImport, ListDelimiters) {
    struct Case {
        std::string text;
        std::array<unsigned, 8> rows;
    };
    const Case cases[] = {
        {"[0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18]", kArrow},
        {"{24,60,126,255,24,24,24,24}", kArrow},
        {" \t{\n  0b0001'1000, 0b0011'1100, 0x7E, 0xFF, 24, 24, 24, 24\n}", kArrow},
        {"{h18, b111100, 126, 255, 24, 24, 24, 24}", kArrow},
        {"{1,2,3,4,5,6,7,}", {1, 2, 3, 4, 5, 6, 7, 0}},
        // Only one delimiter: a second brace is not a value.
        {"{{0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18}}",
         {0, 0x3C, 0x7E, 0xFF, 24, 24, 24, 24}},
        // A brace elsewhere stays what it was.
        {"0x18, {0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18", {0x18, 0, 0x7E, 0xFF, 24, 24, 24, 24}},
    };
    for (const Case& c : cases) {
        MatrixState m{};
        ASSERT_TRUE(ImportMT(m, c.text)) << c.text;
        EXPECT_EQ(rowsOf(m), c.rows) << c.text;
    }
    // A trailing comma after eight values is still a ninth field.
    MatrixState m = matrixFromRows(kArrow);
    EXPECT_FALSE(ImportMT(m, "{0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18,}"));
    EXPECT_FALSE(ImportMT(m, "[1, 2, 3, 4, 5, 6, 7]"));
    EXPECT_EQ(rowsOf(m), kArrow);
}

TEST(MatrixImport, RejectedTextsChangeNothing) {
    const std::string cases[] = {
        "",
        "1,2,3",
        "0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18,",
        "1,2,3,4,5,6,7",
        "1;2;3;4;5;6;7;8",
        ",,,,,,,,",
        "24 60 126 255 24 24 24 24",
    };
    for (const std::string& text : cases) {
        MatrixState m = matrixFromRows(kArrow);
        m[1][1] = -3;
        const MatrixState before = m;
        EXPECT_FALSE(ImportMT(m, text)) << text;
        EXPECT_EQ(m, before) << text;
    }
    EXPECT_EQ(kMatrixImportError, "ERROR - expecting an array of 8 values (separated by commas)");
}

// Export in each notation and import again must give back the state, for every display.
class RoundTrip : public ::testing::TestWithParam<Notation> {};

// Every mask of the digit: its text in `notation`, imported into a digit holding other values.
template <std::size_t N>
void expectDigitRoundTrip(std::array<std::int64_t, N> DisplayState::*digit,
                          std::string (*text)(const DisplayState&, Notation),
                          void (*import)(DisplayState&, std::string_view), Notation notation) {
    for (unsigned mask = 0; mask < (1u << N); ++mask) {
        DisplayState s;
        for (std::size_t k = 0; k < N; ++k) {
            (s.*digit)[k] = (mask >> k) & 1u;
        }
        DisplayState back;
        (back.*digit).fill(5);
        import(back, text(s, notation));
        ASSERT_EQ(back.*digit, s.*digit) << text(s, notation);
    }
}

TEST_P(RoundTrip, EveryDigit1Mask) {
    expectDigitRoundTrip(&DisplayState::d1bm, d1Text, ImportD1, GetParam());
}

TEST_P(RoundTrip, EveryDigit2Mask) {
    expectDigitRoundTrip(&DisplayState::d2bm, d2Text, ImportD2, GetParam());
}

TEST_P(RoundTrip, MatrixRowsWithTheDigitB) {
    std::mt19937 rng(20240229);
    std::vector<std::array<unsigned, 8>> patterns = {
        kArrow,
        {0xBB, 0x0B, 0xB0, 0xBF, 0xFB, 0xAB, 0xBA, 0x5B},
        {0, 0, 0, 0, 0, 0, 0, 0},
        {255, 255, 255, 255, 255, 255, 255, 255},
    };
    for (int n = 0; n < 200; ++n) {
        std::array<unsigned, 8> rows{};
        for (auto& r : rows) {
            r = rng() & 0xFFu;
        }
        patterns.push_back(rows);
    }
    for (const auto& rows : patterns) {
        const MatrixState m = matrixFromRows(rows);
        const std::string text = mtText(m, GetParam());
        MatrixState back{};
        back[0][0] = 7;
        ASSERT_TRUE(ImportMT(back, text)) << text;
        ASSERT_EQ(back, m) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(Notations, RoundTrip,
                         ::testing::Values(Notation::Bin, Notation::Hex, Notation::Dec),
                         [](const auto& info) {
                             switch (info.param) {
                                 case Notation::Bin:
                                     return std::string("Bin");
                                 case Notation::Hex:
                                     return std::string("Hex");
                                 default:
                                     return std::string("Dec");
                             }
                         });

TEST(RoundTrip, StoreFormRestoresAllThreeDisplays) {
    DisplayState s;
    s.d1bm = litElements<8>({0, 1, 2, 7});
    s.d2bm = litElements<15>({8, 10, 11, 13});
    s.mtbm = matrixFromRows(kArrow);
    ASSERT_EQ(mtText(s.mtbm, Notation::Dec), "24, 60, 126, 255, 24, 24, 24, 24");
    DisplayState back;
    ImportD1(back, d1Text(s, Notation::Dec));
    ImportD2(back, d2Text(s, Notation::Dec));
    ASSERT_TRUE(ImportMT(back.mtbm, mtText(s.mtbm, Notation::Dec)));
    EXPECT_EQ(back.d1bm, s.d1bm);
    EXPECT_EQ(back.d2bm, s.d2bm);
    EXPECT_EQ(back.mtbm, s.mtbm);
}

}  // namespace
}  // namespace quorvane
