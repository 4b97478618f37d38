#include "text_import.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "description_test_util.h"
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

namespace quorvane {
namespace {

constexpr std::uint64_t kAll = ~std::uint64_t{0};

using Values = std::vector<std::uint64_t>;

// `count` values: `first` ones given, the rest 0.
Values valuesOf(std::initializer_list<std::uint64_t> first, int count) {
    Values values(first);
    values.resize(static_cast<std::size_t>(count));
    return values;
}

// `count` copies of `field` joined by commas.
std::string listOf(const std::string& field, int count) {
    return test::repeated(field, count);
}

TEST(ImportPattern, AcceptedOnEverySize) {
    const DisplayDescription four = *DisplayDescription::segments(SegmentSet::Seven, 4);
    const DisplayDescription sixteen = *DisplayDescription::segments(SegmentSet::Sixteen, 16);
    const DisplayDescription strip = *DisplayDescription::grid(32, 8);
    const DisplayDescription dot = *DisplayDescription::grid(1, 1);
    const DisplayDescription big = *DisplayDescription::grid(64, 64);
    const DisplayDescription narrow = *DisplayDescription::grid(5, 8);
    struct Case {
        DisplayDescription desc;
        std::string text;
        Values values;
    };
    const Case cases[] = {
        {four, "0x5B, 0x06, 0x4F, 0x66", {0x5B, 0x06, 0x4F, 0x66}},
        {four, "{91,6,79,102}", {0x5B, 0x06, 0x4F, 0x66}},
        // Each value saturates to its 8 bits.
        {four, "300, -1, 0b1'0000'0000, 1e3", {255, 0, 255, 1}},
        {four, "1,2,3,", {1, 2, 3, 0}},
        // 17 bits a digit.
        {sixteen, "131071, 131072" + std::string(14, ','), valuesOf({0x1FFFF, 0x1FFFF}, 16)},
        {strip, "0x80000001,0,0,0,0,0,0,4294967296",
         valuesOf({0x80000001, 0, 0, 0, 0, 0, 0, 0xFFFFFFFF}, 8)},
        // One value: every text is accepted, as for a digit; the comma ends the number.
        {dot, "5", {1}},
        {dot, "1,2", {1}},
        {dot, "-3", {0}},
        {dot, "", {0}},
        // 64 bits read back whole, and beyond them saturate.
        {big,
         "0xFFFFFFFFFFFFFFFF, 18446744073709551615, 99999999999999999999, -1" +
             std::string(60, ','),
         valuesOf({kAll, kAll, kAll, 0}, 64)},
        {big, "[" + listOf("0x8000000000000000", 64) + "]", Values(64, std::uint64_t{1} << 63)},
        {narrow, "31, 32, 0b10101, 7, 0, 0, 0, 1", {31, 31, 21, 7, 0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(test::descriptionName(c.desc) + ": " + c.text.substr(0, 60));
        BitPattern p = test::patternWith(c.desc, {0});
        const ImportResult result = importPattern(c.desc, p, c.text);
        EXPECT_TRUE(result.accepted()) << result.error;
        EXPECT_EQ(p.size(), c.desc.elementCount());
        EXPECT_EQ(patternValues(c.desc, p), c.values);
    }
}

TEST(ImportPattern, RejectionsNameTheCountAndChangeNothing) {
    struct Case {
        DisplayDescription desc;
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {*DisplayDescription::segments(SegmentSet::Seven, 4), "1,2,3",
         "ERROR - expecting an array of 4 values (separated by commas)"},
        {*DisplayDescription::segments(SegmentSet::Seven, 4), "{1,2,3,4,}",
         "ERROR - expecting an array of 4 values (separated by commas)"},
        {*DisplayDescription::segments(SegmentSet::Sixteen, 16), "",
         "ERROR - expecting an array of 16 values (separated by commas)"},
        {*DisplayDescription::grid(64, 64), listOf("1", 65),
         "ERROR - expecting an array of 64 values (separated by commas)"},
        {*DisplayDescription::grid(32, 8), "1 2 3 4 5 6 7 8", std::string(kMatrixImportError)},
        {DisplayDescription::matrix8x8(), "1,2,3,4,5,6,7,8,9", std::string(kMatrixImportError)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(test::descriptionName(c.desc) + ": " + c.text.substr(0, 60));
        BitPattern p = test::samplePatterns(c.desc, 1, 3).back();
        const BitPattern before = p;
        const ImportResult result = importPattern(c.desc, p, c.text);
        EXPECT_FALSE(result);
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(p, before);
        EXPECT_FALSE(readImportValues(c.text, c.desc.valueCount(), c.desc.valueBits()));
    }
    EXPECT_EQ(listImportError(8), kMatrixImportError);
    EXPECT_FALSE(readImportValues("1", 0, 8));
    EXPECT_FALSE(readImportValues(listOf("1", 65), 65, 8));
}

TEST(ImportPattern, TextsReadBackInEveryNotation) {
    for (const DisplayDescription& desc : test::unusualDescriptions()) {
        SCOPED_TRACE(test::descriptionName(desc));
        for (const BitPattern& p : test::samplePatterns(desc, 10, 21)) {
            for (const Notation notation : {Notation::Bin, Notation::Hex, Notation::Dec}) {
                BitPattern back = test::patternWith(desc, {0, 1});
                ASSERT_TRUE(importPattern(desc, back, patternText(desc, p, notation)));
                ASSERT_EQ(back, p);
            }
        }
    }
}

TEST(ReadValueBits, ReadsAsTheDigitsDoUpToSixtyFourBits) {
    struct Case {
        std::string text;
        int bits;
        std::uint64_t value;
    };
    const Case cases[] = {
        {"0xFFFFFFFFFFFFFFFF", 64, kAll},
        {"0x1FFFFFFFFFFFFFFFF", 64, kAll},
        {"18446744073709551616", 64, kAll},
        {"9223372036854775808", 64, std::uint64_t{1} << 63},
        {"-1", 64, 0},
        {"-99999999999999999999", 64, 0},
        {"0xFFFFFFFFFFFFFFFF", 63, kAll >> 1},
        {"300", 8, 255},
        {"0b 101", 2, 3},
        {"12.9", 8, 12},
        {"&h7e", 8, 0x7E},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readValueBits(c.text, c.bits), c.value) << c.text << " in " << c.bits;
    }
    // Below 64 bits the reading is exactly the digits' one, readDigitValue then saturation.
    const std::string texts[] = {
        "0x5B", "-0",  "+12", "9223372036854775807", "0b1111'0000", "  h1F", "99999999999999999999",
        "-5",   "abc", ""};
    for (const std::string& text : texts) {
        for (const int bits : {1, 5, 8, 17, 32, 63}) {
            EXPECT_EQ(readValueBits(text, bits), litBitsFromValue(readDigitValue(text), bits))
                << text << " in " << bits;
        }
    }
}

TEST(LitBitsFromValue, UpToSixtyFourBits) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    EXPECT_EQ(litBitsFromValue(kMax, 64), static_cast<std::uint64_t>(kMax));
    EXPECT_EQ(litBitsFromValue(kMax, 63), static_cast<std::uint64_t>(kMax));
    EXPECT_EQ(litBitsFromValue(kMax, 62), static_cast<std::uint64_t>(kMax) >> 1);
    EXPECT_EQ(litBitsFromValue(std::int64_t{1} << 40, 33), 0x1FFFFFFFFu);
    EXPECT_EQ(litBitsFromValue(5, 65), 5u);
    EXPECT_EQ(litBitsFromValue(-1, 64), 0u);
}

// What the reader left unread of each value, with the number it did read; the values themselves
// are those of the tests above.
TEST(IgnoredCharacters, SingleValues) {
    struct Case {
        std::string in;
        std::string number;  // empty: nothing ignored
        std::string ignored;
        std::string reason;
    };
    const Case cases[] = {
        {"3F", "3", "F", "hexadecimal needs 0x"},
        {"12abc", "12", "abc", "hexadecimal needs 0x"},
        {"abc", "0", "abc", "hexadecimal needs 0x"},
        {"0b102", "0b10", "2", "binary has only the digits 0 and 1"},
        {"0x5G", "0x5", "G", "hexadecimal has only the digits 0 to 9 and A to F"},
        {"91.9", "91", ".9", "the fraction is dropped"},
        {"0x5B, 0x06", "0x5B", ", 0x06", "only one value is read"},
        {"-4q", "-4", "q", ""},
        {"const x = 5", "0", "const x = 5", ""},
        {"3Fz", "3", "Fz", ""},
        {"{0x5B}", "0", "{0x5B}", ""},
        // Blanks are not ignored characters, wherever they are.
        {"0x5B", "", "", ""},
        {"  0x5B \t\r\n", "", "", ""},
        {"0b 0101 1011", "", "", ""},
        {"91", "", "", ""},
        {"", "", "", ""},
        {"0x", "", "", ""},
        {"&b0011'1100", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        const auto found = ignoredCharacters(c.in, 1);
        if (c.number.empty()) {
            EXPECT_TRUE(found.empty());
            EXPECT_EQ(ignoredMessage(found, 1), "");
            continue;
        }
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].number, c.number);
        EXPECT_EQ(found[0].ignored, c.ignored);
        EXPECT_EQ(found[0].reason, c.reason);
        // The value read stays the one the imports have always read.
        EXPECT_EQ(readDigitValue(c.in), readNumber(c.number));
    }
    EXPECT_EQ(ignoredMessage(ignoredCharacters("3F", 1), 1),
              "Read 3 from \"3F\"; \"F\" was ignored: hexadecimal needs 0x");
    EXPECT_EQ(ignoredMessage(ignoredCharacters("-4q", 1), 1),
              "Read -4 from \"-4q\"; \"q\" was ignored");
}

TEST(IgnoredCharacters, ListsNameEachValue) {
    // The list's brackets belong to the list; a C declaration's words do not.
    EXPECT_TRUE(ignoredCharacters("{0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18}", 8).empty());
    EXPECT_TRUE(ignoredCharacters("[1,2,3,4,5,6,7,8 ]", 8).empty());
    EXPECT_TRUE(ignoredCharacters("1,2,3", 8).empty()) << "a rejected list reads nothing";

    const auto found = ignoredCharacters("1, 3F, 3, 4, 0b12, 6, 7, 8}", 8);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].value, 1);
    EXPECT_EQ(found[1].value, 4);
    EXPECT_EQ(ignoredMessage(found, 8),
              "Value 2: read 3 from \"3F\"; \"F\" was ignored: hexadecimal needs 0x. Value 5: "
              "read 0b1 from \"0b12\"; \"2\" was ignored: binary has only the digits 0 and 1");

    const auto declaration = ignoredCharacters("const uint8_t a[8] = {1, 2, 3, 4, 5, 6, 7, 8};", 8);
    ASSERT_EQ(declaration.size(), 2u);
    EXPECT_EQ(declaration[0].number, "0");
    EXPECT_EQ(declaration[0].text, "const uint8_t a[8] = {1");
    EXPECT_EQ(declaration[1].ignored, "};");

    const auto many = ignoredCharacters("1a,2a,3a,4a,5,6,7,8", 8);
    EXPECT_EQ(many.size(), 4u);
    EXPECT_EQ(ignoredMessage(many, 8).substr(ignoredMessage(many, 8).rfind(". ") + 2),
              "2 more values had characters ignored");
}

TEST(IgnoredCharacters, LongTextsAreClipped) {
    const std::string text = "7" + std::string(100000, 'z');
    const auto found = ignoredCharacters(text, 1);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].number, "7");
    EXPECT_LE(found[0].ignored.size(), 30u);
    EXPECT_LE(ignoredMessage(found, 1).size(), 120u);
}

}  // namespace
}  // namespace quorvane
