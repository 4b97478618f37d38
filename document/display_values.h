#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "bit_pattern.h"
#include "display_description.h"
#include "mask_text.h"
#include "text_import.h"
#include "wiring.h"

namespace quorvane {

// The built-in wiring (wiring.h) of a display the document takes: any grid, and digits of the
// seven- and fifteen-element sets; nothing for the segment sets the document does not wire yet.
std::optional<DisplayWiring> builtInDocWiring(const DisplayDescription& desc);

// The firmware's numbers of a pattern. A segment module has one number per digit (left digit
// first) through the digit wiring; a grid one per row or column through the matrix wiring, as
// MatrixWiring::toNumbers does for 8 x 8: column 0 (or row 0) is the most significant bit of
// the built-in order, the first value is the top row (or the left column).
struct WiredNumbers {
    std::vector<std::uint64_t> values;
    int bits = 0;      // bits of each number
    int textBits = 0;  // binary digits of each number's text: 8, 16, 32 or 64
};
WiredNumbers docWiredNumbers(const DisplayDescription& desc, const DisplayWiring& wiring,
                             const BitPattern& pattern);
// The pattern for `numbers` (as many as docWiredNumbers gives; missing ones read as 0, bits past
// a number's width are ignored).
BitPattern patternFromNumbers(const DisplayDescription& desc, const DisplayWiring& wiring,
                              const std::vector<std::uint64_t>& numbers);

// The mask field's text: the numbers through the wiring, joined by ", ".
std::string fieldText(const DisplayDescription& desc, const DisplayWiring& wiring,
                      const BitPattern& pattern, Notation notation);
// The stored text: the numbers of the built-in wiring, in decimal.
std::string storedText(const DisplayDescription& desc, const BitPattern& pattern);

// A typed, pasted or stored text read as the display's numbers. A single digit reads any
// text as one value; every other display needs exactly its count of comma-separated values
// (a '{' or '[' before the first is skipped). Values saturate to the number's width as the
// window's imports do. A rejected text gives no pattern and `error` says why.
// An accepted text whose values had characters the reader ignored lists them in `ignored`,
// and `notice` says so in a sentence for the status line (ignoredMessage).
struct TextImport {
    std::optional<BitPattern> pattern;
    std::string error;
    std::vector<IgnoredCharacters> ignored = {};
    std::string notice = {};
};
TextImport importText(const DisplayDescription& desc, const DisplayWiring& wiring,
                      std::string_view text);

}  // namespace quorvane
