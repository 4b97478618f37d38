#include "display_paste.h"

#include "text_import.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvane {
namespace {

const DisplayDescription& kSeven = DisplayDescription::sevenSegmentDigit();
const DisplayDescription& kFifteen = DisplayDescription::fifteenElementDigit();
const DisplayDescription& kMatrix = DisplayDescription::matrix8x8();

const std::string kOk(kClipboardImported);

TEST(PasteOnDisplay, ReadsWhatPasteCodeReads) {
    struct Case {
        const DisplayDescription* desc;
        std::string text;
        std::vector<std::uint64_t> numbers;  // empty: refused
        std::string message;                 // exact, or the start of a refusal
    };
    const std::vector<std::uint64_t> arrow = {0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18};
    const Case cases[] = {
        {&kSeven, "0x5B", {0x5B}, kOk},
        {&kSeven, "0b01011011", {0x5B}, kOk},
        {&kSeven, "const uint8_t two = 0x5B;  // figure 2", {0x5B}, kOk},
        {&kFifteen, "0x7FFF", {0x7FFF}, kOk},
        {&kMatrix,
         "const uint8_t arrow[8] PROGMEM = {0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18};",
         arrow, kOk},
        {&kMatrix, "0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18", arrow, kOk},
        // What the mask import reads only in part is refused whole here.
        {&kSeven, "3F", {}, "Nothing was pasted: "},
        {&kSeven, "0x1FF", {}, "Nothing was pasted: 0x1FF (511) is out of range"},
        {&kMatrix, "1, 2, 3", {}, "Nothing was pasted: found 3 values; the matrix needs 8."},
        {&kMatrix, "", {}, "Nothing was pasted: "},
        {&kMatrix,
         "{{1,2,3,4,5,6,7,8},{8,7,6,5,4,3,2,1}}",
         {},
         "Nothing was pasted: found 2 groups of values; the matrix needs 8 values. Paste code in "
         "the Code panel puts several patterns into a set."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const DisplayPaste paste = pasteOnDisplay(c.text, *c.desc, builtInWiring(*c.desc));
        EXPECT_EQ(paste.numbers, c.numbers);
        EXPECT_EQ(paste.pasted(), !c.numbers.empty());
        if (c.numbers.empty()) {
            EXPECT_EQ(paste.message.substr(0, c.message.size()), c.message) << paste.message;
        } else {
            EXPECT_EQ(paste.message, c.message);
        }
        EXPECT_EQ(codeReaderTakes(c.text, *c.desc, builtInWiring(*c.desc)), !c.numbers.empty());
    }
}

TEST(PasteOnDisplay, NamesAWiringThatIsNotTheBuiltInOne) {
    const DisplayWiring activeLow = SegmentWiring::builtIn(SegmentSet::Seven, true);
    const DisplayPaste digit = pasteOnDisplay("0xA4", kSeven, activeLow);
    // The numbers stay the wiring's: the document turns them into the pattern.
    EXPECT_EQ(digit.numbers, std::vector<std::uint64_t>{0xA4});
    EXPECT_EQ(
        digit.message,
        "Bitmask successfully imported from clipboard. Read through the wiring: bit order a b "
        "c d e f g dp, active low.");

    MatrixWiring columns;
    columns.lines = MatrixLines::Columns;
    const DisplayPaste matrix = pasteOnDisplay("1,2,3,4,5,6,7,8", kMatrix, columns);
    EXPECT_EQ(matrix.message,
              "Bitmask successfully imported from clipboard. Read through the "
              "wiring: columns, MSB top, left to right.");
    EXPECT_EQ(wiringNote(builtInWiring(kMatrix)), "");
    // A wiring of the wrong kind pastes nothing.
    EXPECT_FALSE(pasteOnDisplay("0x5B", kSeven, MatrixWiring{}).pasted());
    EXPECT_FALSE(codeReaderTakes("0x5B", kSeven, MatrixWiring{}));
}

}  // namespace
}  // namespace quorvane
