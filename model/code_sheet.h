#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "code_paste.h"
#include "code_text.h"
#include "display_state.h"
#include "pattern_set.h"
#include "wiring.h"

namespace quorvane {

// The code of all three displays at once, as the code panel shows it: each display's current
// pattern, or each display's set, through that display's wiring, one declaration after
// another in the order seven-segment, fifteen-segment, matrix, with a blank line between.

// What the code holds.
enum class CodeExport : std::uint8_t { Patterns, Sets };

// Stable keys for the preferences file: "patterns", "sets".
std::string_view codeExportKey(CodeExport exported);
std::optional<CodeExport> codeExportFromKey(std::string_view key);

// A stored array name: the text when some language accepts it as a name (the language may
// have changed since), else empty, which means the default name. A text longer than
// kMaxCodeNameLength is cut to that length first.
std::string codeNameFromText(std::string_view text);

// The code's own notation in the preferences file: "bin", "hex", "dec", or "" for none (the
// window's); nothing for any other text.
std::string_view codeNotationKey(std::optional<Notation> notation);
std::optional<std::optional<Notation>> codeNotationFromKey(std::string_view key);

// A yes/no choice in the preferences file: "1" or "0"; nothing for any other text.
std::string_view flagText(bool value);
std::optional<bool> flagFromText(std::string_view text);

struct DisplayWirings {
    SegmentWiring digit1 = SegmentWiring::builtIn(SegmentSet::Seven);
    SegmentWiring digit2 = SegmentWiring::builtIn(SegmentSet::Fifteen);
    MatrixWiring matrix;
    bool operator==(const DisplayWirings&) const = default;
};

struct CodeSheet {
    CodeStyle style;
    CodeExport exported = CodeExport::Patterns;
    // The user's name for each display's array (seven-segment, fifteen-element, matrix);
    // empty for the default name.
    std::array<std::string, 3> names;
    DisplayWirings wirings;
    bool operator==(const CodeSheet&) const = default;
};

// The name the code gives when the user gave none: defaultCodeName or defaultSetCodeName for
// what is exported and the matrix wiring's lines.
std::string defaultSheetName(const CodeSheet& sheet, const DisplayDescription& display);
// The user's name when the sheet's language accepts it, else the default name.
// A name that another display's array has already (nameClash) gives way to the default name.
std::string sheetName(const CodeSheet& sheet, const DisplayDescription& display);
// The names of the three displays' arrays as the code writes them.
std::array<std::string, 3> sheetNames(const CodeSheet& sheet);

// The three current patterns of `state`.
std::string patternsCode(const CodeSheet& sheet, const DisplayState& state);
// The three sets, each one array with the entry names as comments. A set of another display
// than its place says is written as an empty set.
std::string setsCode(const CodeSheet& sheet, const PatternSet& digit1, const PatternSet& digit2,
                     const PatternSet& matrix);
// The same, one part per display (the texts above are the parts joined by line breaks).
std::array<std::string, 3> patternsCodeParts(const CodeSheet& sheet, const DisplayState& state);
std::array<std::string, 3> setsCodeParts(const CodeSheet& sheet, const PatternSet& digit1,
                                         const PatternSet& digit2, const PatternSet& matrix);

// Where a pasted text goes.
// - A flat list of one value is a digit's pattern (the focused digit's, else the caller asks),
//   of eight values the matrix's pattern.
// - A grouped list is a set: groups of one value a digit set, any other groups a matrix set
//   (fitPaste checks every group).
// - Any other flat list is the set of the focused digit (as digit sets are written), else, as
//   a multiple of eight, a matrix set (as assembler writes one); else it is refused with the
//   matrix's message ("found 7 values; the matrix needs 8").
// A set of more than kMaxSetEntries entries is refused.
enum class PasteTarget : std::uint8_t { Digit, Matrix, DigitSet, MatrixSet };

struct PastePlan {
    std::optional<PasteTarget> target;
    // The digit of a digit set when the list alone decided it (the focused digit); else the
    // caller chooses.
    std::optional<DisplayDescription> digit;
    std::size_t entries = 0;  // for a set: the number of entries found
    // Why nothing can be pasted, for the status line, when there is no target.
    std::string error;
};
PastePlan planPaste(const PasteResult& read,
                    std::optional<DisplayDescription> focusedDigit = std::nullopt);

// A flat list pasted while no digit has the focus that fits a digit's set better than the
// matrix (planPaste takes it for matrix frames, or refuses it): two or more values, not eight,
// each fitting a digit, at most kMaxSetEntries of them, and either a value wider than a matrix
// row, or more than eight values that do not make whole matrix frames or are named one value
// at a time. Fewer than eight values of a row's width stay a matrix pattern short of values.
// A list that makes unnamed whole frames is offered both ways.
struct DigitTableOffer {
    std::vector<DisplayDescription> digits;  // the digits whose values it fits
    bool matrixToo = false;                  // it may be matrix frames as well
    // Why, as a sentence: "10 values do not make whole matrix frames of 8."
    std::string reason;
};
std::optional<DigitTableOffer> digitTableOffer(const PasteResult& read);

// The set of `patterns` of any description, each given as its values in the built-in wiring
// (Pattern::fromValues) and named with the set's default name; nothing when a pattern does not
// fit the description or there are more than kMaxSetEntries.
std::optional<PatternSet> pastedSet(const DisplayDescription& desc,
                                    const std::vector<std::vector<std::uint64_t>>& patterns);
// The set of the patterns in `fit` (numbers in the display's wiring), each entry with the
// set's default name; nothing when `fit` does not fit or holds more than kMaxSetEntries.
std::optional<PatternSet> pastedDigitSet(const SegmentWiring& wiring, const PasteFit& fit);
std::optional<PatternSet> pastedMatrixSet(const MatrixWiring& wiring, const PasteFit& fit);

}  // namespace quorvane
