#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "bit_pattern.h"
#include "display_description.h"
#include "display_state.h"
#include "mask_text.h"
#include "segment_wiring.h"
#include "text_import.h"

namespace quorvane {

// How a display is wired to the firmware: which bit of the firmware's numbers drives which
// element, and whether a 0 bit lights it (active low). Patterns and the stored patterns stay
// in the built-in order (mask_text.h); a wiring only changes the numbers shown, copied,
// imported and turned into code.

// Grid values are rows or columns.
enum class MatrixLines : std::uint8_t { Rows, Columns };
// Where the most significant bit of a value sits: Start = left (rows) or top (columns).
enum class MsbSide : std::uint8_t { Start, End };
// The order of the values: Forward = top to bottom (rows) or left to right (columns).
enum class ValueOrder : std::uint8_t { Forward, Backward };

using MatrixNumbers = std::array<std::uint8_t, kMatrixSize>;

// The wiring of a grid of any size. The built-in wiring is rows, MSB left, top to bottom,
// active high: the row values of mask_text.h. With columns a grid has `columns` values of
// `rows` bits each.
struct MatrixWiring {
    MatrixLines lines = MatrixLines::Rows;
    MsbSide msb = MsbSide::Start;
    ValueOrder order = ValueOrder::Forward;
    bool activeLow = false;

    // The 8 x 8 matrix's eight numbers for the built-in row masks `rows` (top first), and back.
    MatrixNumbers toNumbers(const MatrixNumbers& rows) const;
    MatrixNumbers toRows(const MatrixNumbers& numbers) const;

    bool isDefault() const { return *this == MatrixWiring{}; }
    // For a tooltip: "rows, MSB left, top to bottom" or "columns, MSB bottom, right to left,
    // active low".
    std::string description() const;

    // Stable text for the preferences file: lines, MSB side, order and optionally polarity,
    // separated by single spaces: "rows msb-left top-to-bottom",
    // "columns msb-bottom right-to-left active-low". The MSB and order words are those of
    // the lines (msb-left/msb-right and top-to-bottom/bottom-to-top for rows; msb-top/
    // msb-bottom and left-to-right/right-to-left for columns).
    std::string toText() const;
    // The wiring from toText()'s form; nothing for any other text.
    static std::optional<MatrixWiring> fromText(std::string_view text);

    bool operator==(const MatrixWiring&) const = default;
};

// The wiring of any display: a SegmentWiring for segment digits, a MatrixWiring for a grid.
using DisplayWiring = std::variant<SegmentWiring, MatrixWiring>;

// The built-in wiring of a description.
DisplayWiring builtInWiring(const DisplayDescription& desc);
// True for a segment wiring of the display's segment set, or a grid wiring on a grid. The
// functions below refuse a wiring that does not fit: no numbers, no text, no change.
bool wiringFits(const DisplayDescription& desc, const DisplayWiring& wiring);
// The firmware's numbers of a display through a wiring: how many, and of how many bits (a
// grid wired by columns has `columns` numbers of `rows` bits); 0 when the wiring does not fit.
int wiredValueCount(const DisplayDescription& desc, const DisplayWiring& wiring);
int wiredValueBits(const DisplayDescription& desc, const DisplayWiring& wiring);

// The firmware's numbers for `pattern`, first to last; empty when the wiring does not fit.
std::vector<std::uint64_t> wiredNumbers(const DisplayDescription& desc, const BitPattern& pattern,
                                        const DisplayWiring& wiring);
// Sets every element of `pattern` (made the display's size) from exactly wiredValueCount()
// numbers; bits at or above wiredValueBits() are ignored. False, and nothing changed, for any
// other count or a wiring that does not fit.
bool setWiredNumbers(const DisplayDescription& desc, BitPattern& pattern,
                     const DisplayWiring& wiring, std::span<const std::uint64_t> numbers);
// The numbers joined by ", ", each with textBitsFor(wiredValueBits()) digits: with the
// built-in wiring exactly patternText. Empty when the wiring does not fit.
std::string wiredText(const DisplayDescription& desc, const BitPattern& pattern,
                      const DisplayWiring& wiring, Notation notation);
// Reads wiredValueCount() numbers of wiredValueBits() bits as readImportValues does and sets
// the pattern through the wiring. A rejected text leaves `pattern` untouched and says why
// (listImportError of the count the wiring expects).
ImportResult importWired(const DisplayDescription& desc, BitPattern& pattern,
                         const DisplayWiring& wiring, std::string_view text);

bool isDefaultWiring(const DisplayWiring& wiring);
std::string wiringDescription(const DisplayWiring& wiring);
// The stored text of either kind (SegmentWiring::toText or MatrixWiring::toText), and back
// for a description; nothing for a text that is not a wiring of that kind.
std::string wiringText(const DisplayWiring& wiring);
std::optional<DisplayWiring> wiringFromText(const DisplayDescription& desc, std::string_view text);

// A single digit of the seven- or fifteen-element set in a DisplayState (state_patterns.h),
// through a segment wiring of that set; other sets have no digit there (0, no change).

// The digit's number (only elements equal to 1 are lit).
std::uint32_t digitNumber(const DisplayState& state, const SegmentWiring& wiring);
// Sets every element of that digit (0 or 1) from `number`; the other displays stay.
void setDigitNumber(DisplayState& state, const SegmentWiring& wiring, std::uint32_t number);
// The digit's mask text through the wiring: with the built-in wiring exactly d1Text/d2Text.
std::string digitText(const DisplayState& state, const SegmentWiring& wiring, Notation notation);
// Reads the value as ImportD1/ImportD2 do (readDigitValue), saturates it to the digit's width
// as they do (litBitsFromValue) and sets the digit through the wiring. Accepts every text.
void importDigit(DisplayState& state, const SegmentWiring& wiring, std::string_view text);

// The matrix's eight numbers through the wiring (only LEDs equal to 1 are lit).
MatrixNumbers matrixNumbers(const MatrixState& mtbm, const MatrixWiring& wiring);
// Sets every LED (0 or 1) from the eight numbers.
void setMatrixNumbers(MatrixState& mtbm, const MatrixWiring& wiring, const MatrixNumbers& numbers);
// The eight numbers joined by ", ": with the built-in wiring exactly mtText.
std::string matrixText(const MatrixState& mtbm, const MatrixWiring& wiring, Notation notation);
// Reads the eight values as ImportMT does (readMatrixValues), saturates each to 8 bits as it
// does and sets the matrix through the wiring. A rejected text leaves `mtbm` untouched and
// returns false (the message is kMatrixImportError).
bool importMatrix(MatrixState& mtbm, const MatrixWiring& wiring, std::string_view text);

}  // namespace quorvane
