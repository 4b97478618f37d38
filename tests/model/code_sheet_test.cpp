#include "code_sheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "paste_names.h"
#include "pattern.h"

namespace quorvane {
namespace {

const DisplayDescription& D1 = DisplayDescription::sevenSegmentDigit();
const DisplayDescription& D2 = DisplayDescription::fifteenElementDigit();
const DisplayDescription& M = DisplayDescription::matrix8x8();
constexpr std::array<std::uint8_t, 8> kArrow = {0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18};

DisplayState arrowState() {
    DisplayState state;
    Pattern::digit1(0x06).applyTo(state);
    Pattern::digit2(0x2D00).applyTo(state);
    Pattern::matrix(kArrow).applyTo(state);
    return state;
}

CodeSheet sheetWith(CodeLanguage language, Notation notation) {
    CodeSheet sheet;
    sheet.style = {language, notation, false};
    return sheet;
}

TEST(CodeSheet, PatternsOfAllThreeDisplaysThroughTheirWirings) {
    struct Case {
        const char* what;
        CodeSheet sheet;
        std::string expected;
    };
    std::vector<Case> cases;
    cases.push_back({"defaults", sheetWith(CodeLanguage::C, Notation::Hex),
                     "const uint8_t seven_segment = 0x06;\n\n"
                     "const uint16_t fifteen_segment = 0x2D00;\n\n"
                     "const uint8_t matrix_rows[8] = {0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, "
                     "0x18};\n"});
    CodeSheet wired = sheetWith(CodeLanguage::Rust, Notation::Hex);
    wired.names = {"digit", "", "arrow"};
    wired.wirings.digit1 = SegmentWiring::reversed(SegmentSet::Seven, true);
    wired.wirings.matrix = *MatrixWiring::fromText("rows msb-left bottom-to-top");
    cases.push_back({"names and wirings", wired,
                     "const DIGIT: u8 = 0x9F;\n\n"
                     "const FIFTEEN_SEGMENT: u16 = 0x2D00;\n\n"
                     "const ARROW: [u8; 8] = [0x18, 0x18, 0x18, 0x18, 0xFF, 0x7E, 0x3C, 0x18];\n"});
    // Names the language refuses give the default names; the matrix's follows its lines.
    CodeSheet refused = sheetWith(CodeLanguage::Python, Notation::Dec);
    refused.names = {"def", "2x", "lambda"};
    refused.wirings.matrix.lines = MatrixLines::Columns;
    cases.push_back({"refused names", refused,
                     "seven_segment = 6\n\nfifteen_segment = 11520\n\n"
                     "matrix_columns = [16, 48, 112, 255, 255, 112, 48, 16]\n"});
    for (const Case& c : cases) {
        EXPECT_EQ(patternsCode(c.sheet, arrowState()), c.expected) << c.what;
    }
}

TEST(CodeSheet, SetsWithEntryNamesThroughTheWirings) {
    PatternSet font(D1);
    ASSERT_TRUE(font.add(Pattern::digit1(0x06), "1"));
    ASSERT_TRUE(font.add(Pattern::digit1(0x5B), "2"));
    PatternSet frames(M);
    ASSERT_TRUE(frames.add(Pattern::matrix(kArrow), "arrow"));
    CodeSheet sheet = sheetWith(CodeLanguage::C, Notation::Hex);
    sheet.exported = CodeExport::Sets;
    sheet.wirings.digit1 = SegmentWiring::reversed(SegmentSet::Seven);
    sheet.wirings.matrix.activeLow = true;
    EXPECT_EQ(setsCode(sheet, font, PatternSet(D2), frames),
              "const uint8_t seven_segment_font[2] = {\n"
              "    0x60,  // 1\n"
              "    0xDA,  // 2\n"
              "};\n\n"
              "// fifteen_segment_font: the set is empty, and C has no empty arrays.\n\n"
              "const uint8_t matrix_row_frames[1][8] = {\n"
              "    {0xE7, 0xC3, 0x81, 0x00, 0xE7, 0xE7, 0xE7, 0xE7},  // arrow\n"
              "};\n");
    // A set in the wrong place is written as an empty one, never as another display's numbers.
    sheet.style.language = CodeLanguage::Python;
    EXPECT_EQ(setsCode(sheet, frames, font, PatternSet(D1)),
              "seven_segment_font = []\n\nfifteen_segment_font = []\n\nmatrix_row_frames = []\n");
}

// Names that a language takes alone but not in the generated code beside the other arrays, the
// standard headers or the built-ins the code calls; a clash gives way to the default name.
TEST(CodeSheet, NamesThatWouldBreakTheCodeAreRefusedOrGiveWay) {
    using L = CodeLanguage;
    struct Refused {
        CodeLanguage language;
        const char* name;
        const char* problem;
    };
    const Refused refused[] = {
        {L::C, "int8_t", "'int8_t' is a standard name in C/C++."},
        {L::ArduinoC, "size_t", "'size_t' is a standard name in C/C++."},
        {L::C, "main", "'main' is the program's entry point."},
        {L::Assembler, "main", "'main' is the program's entry point."},
        {L::MicroPython, "bytes", "'bytes' is a built-in the code itself calls."},
        {L::MicroPython, "array", "'array' is a built-in the code itself calls."},
    };
    for (const Refused& r : refused) {
        EXPECT_EQ(nameProblem(r.language, r.name), r.problem) << r.name;
    }
    EXPECT_TRUE(isValidCodeName(L::Python, "bytes"));  // plain Python's code calls nothing
    EXPECT_TRUE(isValidCodeName(L::Rust, "main"));

    const std::vector<std::string> names = {"font", "FONT", "frames"};
    EXPECT_EQ(nameClash(L::Rust, names, 0),
              "'FONT' names another array too: the code cannot declare it twice.");
    EXPECT_EQ(nameClash(L::Rust, names, 2), "");
    EXPECT_EQ(nameClash(L::C, names, 0), "");
    const std::vector<std::string> same = {"a", "a"};
    EXPECT_EQ(nameClash(L::Python, same, 1),
              "'a' names another array too: the second would replace the first.");

    CodeSheet sheet = sheetWith(L::C, Notation::Hex);
    sheet.names = {"digit", "digit", "digit"};
    EXPECT_EQ(sheetNames(sheet),
              (std::array<std::string, 3>{"digit", "fifteen_segment", "matrix_rows"}));
    // The default name taken by an earlier display: a number sets it apart.
    sheet.names = {"matrix_rows", "", ""};
    EXPECT_EQ(sheetNames(sheet),
              (std::array<std::string, 3>{"matrix_rows", "fifteen_segment", "matrix_rows_3"}));
    sheet.style.language = L::Rust;
    sheet.names = {"arrow", "", "ARROW"};
    EXPECT_EQ(patternsCode(sheet, arrowState()).find("MATRIX_ROWS: [u8; 8]") != std::string::npos,
              true);
}

TEST(CodeSheet, StoredChoicesReadBackOrGiveNothing) {
    for (const CodeExport exported : {CodeExport::Patterns, CodeExport::Sets}) {
        EXPECT_EQ(codeExportFromKey(codeExportKey(exported)), exported);
    }
    for (const bool flag : {false, true}) {
        EXPECT_EQ(flagFromText(flagText(flag)), flag);
    }
    for (const char* garbage : {"", "Sets", "set", "patterns ", "true", "yes", "01", "2"}) {
        EXPECT_FALSE(codeExportFromKey(garbage)) << garbage;
        EXPECT_FALSE(flagFromText(garbage)) << garbage;
    }
    // A name is kept when any language takes it; "def" and "int" are each some language's.
    for (const char* name : {"arrow", "def", "int", "_x", "font2"}) {
        EXPECT_EQ(codeNameFromText(name), name);
    }
    for (const char* garbage : {"", "2x", "a b", " arrow", "\xC3\xA9t\xC3\xA9", "x\ny", "\\"}) {
        EXPECT_EQ(codeNameFromText(garbage), "") << garbage;
    }
    // A name past the limit is cut to it, and is kept when what is left is a name.
    const std::string longest(kMaxCodeNameLength, 'a');
    EXPECT_EQ(codeNameFromText(longest), longest);
    EXPECT_EQ(codeNameFromText(longest + std::string(10'000'000, 'b')), longest);
    EXPECT_EQ(codeNameFromText(longest + " b"), longest);
    EXPECT_EQ(codeNameFromText(std::string(kMaxCodeNameLength - 1, 'a') + "-b"), "");
    for (const CodeLanguage language : kCodeLanguages) {
        EXPECT_TRUE(isValidCodeName(language, longest));
        EXPECT_EQ(nameProblem(language, longest + "a"),
                  "A name can be at most 256 characters long.");
    }
}

TEST(CodeSheet, PlansWherePastedValuesGo) {
    using T = PasteTarget;
    struct Case {
        const char* text;
        std::optional<DisplayDescription> focused;
        std::optional<T> target;
        std::optional<DisplayDescription> digit;
        std::size_t entries;
        std::string error;
    };
    std::string many = "{";
    for (int k = 0; k < 257; ++k) {
        many += "{1},";
    }
    many += "}";
    std::string manyFlat;
    for (int k = 0; k < 257 * 8; ++k) {
        manyFlat += "1,";
    }
    const Case cases[] = {
        {"0x5B", std::nullopt, T::Digit, std::nullopt, 0, ""},
        {"0x5B", D2, T::Digit, D2, 0, ""},
        {"0x5B", M, T::Digit, std::nullopt, 0, ""},
        {"{1, 2, 3, 4, 5, 6, 7, 8}", D1, T::Matrix, std::nullopt, 0, ""},
        {"{1, 2, 3, 4, 5, 6, 7}", std::nullopt, std::nullopt, std::nullopt, 0,
         "found 7 values; the matrix needs 8"},
        {"{1, 2, 3, 4, 5, 6, 7}", D1, T::DigitSet, D1, 7, ""},
        {"1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16", std::nullopt, T::MatrixSet,
         std::nullopt, 2, ""},
        {"{{1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}, {0, 0, 0, 0, 0, 0, 0, 0}}",
         std::nullopt, T::MatrixSet, std::nullopt, 3, ""},
        {"{{1, 2, 3, 4, 5, 6, 7, 8}, {1}}", D1, T::MatrixSet, std::nullopt, 2, ""},
        {"{{0x3F}, {0x06}}", std::nullopt, T::DigitSet, std::nullopt, 2, ""},
        {"{{0x3F}, {0x06}}", D2, T::DigitSet, D2, 2, ""},
        {many.c_str(), std::nullopt, std::nullopt, std::nullopt, 257,
         "found 257 entries; a set holds at most 256"},
        {manyFlat.c_str(), std::nullopt, std::nullopt, std::nullopt, 257,
         "found 257 entries; a set holds at most 256"},
        {"x = 1\ny = 2", D1, std::nullopt, std::nullopt, 0,
         "line 2: found a second '=': paste one declaration at a time"},
        {"", std::nullopt, std::nullopt, std::nullopt, 0, "found no values"},
    };
    for (const Case& c : cases) {
        const PastePlan plan = planPaste(readPastedCode(c.text), c.focused);
        const std::string shown = std::string(c.text).substr(0, 40);
        EXPECT_EQ(plan.target, c.target) << shown;
        EXPECT_EQ(plan.digit, c.digit) << shown;
        EXPECT_EQ(plan.entries, c.entries) << shown;
        EXPECT_EQ(plan.error, c.error) << shown;
    }
}

// The code of a set, pasted back, gives the same patterns in every language and wiring.
TEST(CodeSheet, PastedSetsRoundTripThroughTheWiring) {
    PatternSet font(D2);
    ASSERT_TRUE(font.add(Pattern::digit2(0x2D00), "X"));
    ASSERT_TRUE(font.add(Pattern::digit2(0x0001), "top"));
    ASSERT_TRUE(font.add(Pattern::digit2(0x7FFF), "all"));
    PatternSet frames(M);
    ASSERT_TRUE(frames.add(Pattern::matrix(kArrow), "arrow"));
    ASSERT_TRUE(frames.add(Pattern::matrix({0x80, 0, 0, 0, 0, 0, 0, 1}), "corners"));
    const auto patternsOf = [](const PatternSet& set) {
        std::vector<Pattern> patterns;
        for (const PatternEntry& entry : set.entries()) {
            patterns.push_back(entry.pattern);
        }
        return patterns;
    };
    for (const CodeLanguage language : kCodeLanguages) {
        for (const char* matrixWiring :
             {"rows msb-left top-to-bottom", "columns msb-bottom right-to-left active-low"}) {
            SCOPED_TRACE(std::string(languageName(language)) + ", " + matrixWiring);
            CodeSheet sheet = sheetWith(language, Notation::Hex);
            sheet.wirings.digit2 = SegmentWiring::reversed(SegmentSet::Fifteen, true);
            sheet.wirings.matrix = *MatrixWiring::fromText(matrixWiring);
            sheet.exported = CodeExport::Sets;
            const std::string code = setsCode(sheet, PatternSet(D1), font, frames);
            // The declarations one by one, as the user copies them.
            std::vector<std::string> parts;
            for (std::size_t at = 0; at <= code.size();) {
                const std::size_t end = std::min(code.find("\n\n", at), code.size());
                parts.push_back(code.substr(at, end - at + 1));
                at = end + 2;
            }
            ASSERT_EQ(parts.size(), 3u) << code;
            const std::string& fontCode = parts[1];
            const std::string& framesCode = parts[2];

            const PasteResult fontRead = readPastedCode(fontCode);
            const PastePlan fontPlan = planPaste(fontRead, D2);
            ASSERT_EQ(fontPlan.target, PasteTarget::DigitSet) << fontCode << fontRead.error;
            const auto fontBack =
                pastedDigitSet(sheet.wirings.digit2, fitPaste(fontRead, D2, PasteUse::Set));
            ASSERT_TRUE(fontBack) << fontCode;
            EXPECT_EQ(patternsOf(*fontBack), patternsOf(font)) << fontCode;

            const PasteResult framesRead = readPastedCode(framesCode);
            ASSERT_EQ(planPaste(framesRead).target, PasteTarget::MatrixSet) << framesCode;
            const auto framesBack =
                pastedMatrixSet(sheet.wirings.matrix, fitPaste(framesRead, M, PasteUse::Set));
            ASSERT_TRUE(framesBack) << framesCode;
            EXPECT_EQ(patternsOf(*framesBack), patternsOf(frames)) << framesCode;
            EXPECT_EQ(framesBack->entries()[1].name, "Pattern 2");
        }
    }
}

// The entry names the code writes beside each entry come back when the code is pasted.
TEST(CodeSheet, PastedSetsKeepTheirEntryNamesInEveryLanguage) {
    PatternSet font(D1);
    ASSERT_TRUE(font.add(Pattern::digit1(0x3F), "0"));
    ASSERT_TRUE(font.add(Pattern::digit1(0x06)));  // "Pattern 2"
    ASSERT_TRUE(font.add(Pattern::digit1(0x77), "A b"));
    PatternSet frames(M);
    ASSERT_TRUE(frames.add(Pattern::matrix(kArrow), "arrow"));
    ASSERT_TRUE(frames.add(Pattern::matrix({0x80, 0, 0, 0, 0, 0, 0, 1}), "corners"));
    const std::vector<std::string> fontNames = {"0", "Pattern 2", "A b"};
    const std::vector<std::string> frameNames = {"arrow", "corners"};
    for (const CodeLanguage language : kCodeLanguages) {
        for (const Notation notation : {Notation::Bin, Notation::Hex, Notation::Dec}) {
            for (const bool tidy : {false, true}) {
                CodeSheet sheet = sheetWith(language, notation);
                sheet.style.cDialect = tidy ? CDialect::Iso : CDialect::Gnu;
                sheet.style.lineWidth = tidy ? 80 : 0;
                sheet.style.tidy = tidy;
                const auto parts = setsCodeParts(sheet, font, PatternSet(D2), frames);
                SCOPED_TRACE(parts[0] + parts[2]);
                const PasteResult fontRead = readPastedCode(parts[0]);
                const PasteResult framesRead = readPastedCode(parts[2]);
                ASSERT_TRUE(fontRead.code) << fontRead.error;
                ASSERT_TRUE(framesRead.code) << framesRead.error;
                EXPECT_EQ(pastedEntryNames(*fontRead.code), fontNames);
                const std::size_t perFrame = framesRead.code->grouped ? 1 : 8;
                EXPECT_EQ(pastedEntryNames(*framesRead.code, perFrame), frameNames);
            }
        }
    }
}

TEST(CodeSheet, DigitTablesAreOfferedAsTheDigitsSets) {
    std::string ninetySix;
    for (int k = 0; k < 96; ++k) {
        ninetySix += "0x" + std::to_string(k % 10) + "F, ";
    }
    std::string named16;
    for (int k = 0; k < 16; ++k) {
        named16 += "0x3F,  // " + std::to_string(k) + "\n";
    }
    struct Case {
        std::string text;
        std::optional<std::vector<DisplayDescription>> digits;  // nothing: no offer
        bool matrixToo;
        std::string reason;
    };
    const std::vector<DisplayDescription> both = {D1, D2};
    const Case cases[] = {
        {"0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F", both, false,
         "10 values do not make whole matrix frames of 8."},
        {"{0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F, 0x77, 0x7C, 0x39, 0x5E, "
         "0x79, 0x71}",
         both, true, "16 values make a digit's table or 2 matrix frames."},
        {ninetySix, both, true, "96 values make a digit's table or 12 matrix frames."},
        {named16, both, false, "Each value has a name of its own, as in a digit's table."},
        {"{0x2D00, 0x0001, 0x7FFF}", std::vector<DisplayDescription>{D2}, false,
         "0x7FFF is wider than a matrix row of 8 bits."},
        // Not a digit's table: frames named one by one, eight values, one value, groups,
        // values no digit takes.
        {"frames:\n .byte 1, 2, 3, 4, 5, 6, 7, 8  ; a\n .byte 1, 2, 3, 4, 5, 6, 7, 8  ; b",
         std::nullopt, false, ""},
        {"1, 2, 3, 4, 5, 6, 7, 8", std::nullopt, false, ""},
        {"0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18", std::nullopt, false, ""},
        {"0x3F", std::nullopt, false, ""},
        {"{{0x3F}, {0x06}}", std::nullopt, false, ""},
        {"0x3F, 0x8000", std::nullopt, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        const std::optional<DigitTableOffer> offer = digitTableOffer(readPastedCode(c.text));
        ASSERT_EQ(offer.has_value(), c.digits.has_value());
        if (offer) {
            EXPECT_EQ(offer->digits, *c.digits);
            EXPECT_EQ(offer->matrixToo, c.matrixToo);
            EXPECT_EQ(offer->reason, c.reason);
        }
    }
    std::string tooMany;
    for (std::size_t k = 0; k <= kMaxSetEntries; ++k) {
        tooMany += "1, ";
    }
    EXPECT_FALSE(digitTableOffer(readPastedCode(tooMany)));
}

TEST(CodeSheet, PastedSetsRefuseWhatDoesNotFit) {
    EXPECT_FALSE(
        pastedDigitSet(SegmentWiring::builtIn(SegmentSet::Seven), PasteFit{{{1}}, "some problem"}));
    EXPECT_FALSE(pastedMatrixSet(MatrixWiring{}, PasteFit{{{1, 2, 3}}, ""}));
    EXPECT_FALSE(pastedMatrixSet(MatrixWiring{}, PasteFit{{{1, 2, 3, 4, 5, 6, 7, 0x100}}, ""}));
    PasteFit tooMany;
    tooMany.patterns.assign(kMaxSetEntries + 1, {1});
    EXPECT_FALSE(pastedDigitSet(SegmentWiring::builtIn(SegmentSet::Seven), tooMany));
    tooMany.patterns.pop_back();
    ASSERT_TRUE(pastedDigitSet(SegmentWiring::builtIn(SegmentSet::Seven), tooMany));
    EXPECT_EQ(pastedDigitSet(SegmentWiring::builtIn(SegmentSet::Seven), tooMany)->size(),
              kMaxSetEntries);
}

}  // namespace
}  // namespace quorvane
