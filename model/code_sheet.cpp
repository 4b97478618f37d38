/*
 * Turns the patterns or sets of three displays into source text, and turns pasted numbers back
 * into sets. On the way out, a CodeSheet supplies style, names and wirings: each value goes
 * through its display's wiring, each array name through sheetNames, and the text itself comes from
 * the writers in code_text. On the way in, planPaste picks a destination from the shape of the
 * list, digitTableOffer looks for a digit-table reading, and pastedDigitSet or pastedMatrixSet
 * undoes the wiring and builds the set. The small key functions at the top convert settings to
 * stored text and back. Names, default names and output parts share one display order, which slot
 * and kSheetDisplays both encode.
 */
#include "code_sheet.h"

#include <algorithm>
#include <span>
#include <vector>

#include "mask_text.h"
#include "paste_names.h"

namespace quorvane {

namespace {

// The sheet's place of a display; 0 for one the sheet does not hold.
std::size_t slot(const DisplayDescription& display) {
    // The seven-segment digit has no test of its own: it falls through to 0 together with unknown
    // displays, so a caller cannot tell the two apart. The numbers must match the order of
    // kSheetDisplays.
    if (display == DisplayDescription::fifteenElementDigit()) {
        return 1;
    }
    return display == DisplayDescription::matrix8x8() ? 2 : 0;
}

// Any display but the fifteen-element digit gets the first digit's wiring. The result refers into
// `sheet`, so it must not outlive it.
const SegmentWiring& digitWiring(const CodeSheet& sheet, const DisplayDescription& digit) {
    return digit == DisplayDescription::fifteenElementDigit() ? sheet.wirings.digit2
                                                              : sheet.wirings.digit1;
}

// Each part already ends with a line break, so the one added here makes the blank line between
// declarations.
std::string joined(const std::array<std::string, 3>& parts) {
    return parts[0] + "\n" + parts[1] + "\n" + parts[2];
}

std::string digitSet(const CodeSheet& sheet, const DisplayDescription& digit,
                     const PatternSet& set) {
    const SegmentWiring& wiring = digitWiring(sheet, digit);
    std::vector<DigitCodeEntry> entries;
    // The check comes before any pattern is read, because value(0) is taken as a segment mask of
    // this digit. On a mismatch `entries` stays empty and the writer produces its form for an
    // empty set.
    if (set.desc() == digit) {
        entries.reserve(set.size());
        for (const PatternEntry& entry : set.entries()) {
            entries.push_back(
                {entry.name, static_cast<std::uint32_t>(wiring.toNumber(entry.pattern.value(0)))});
        }
    }
    return digitSetCode(sheet.style, sheetName(sheet, digit), digit, entries);
}

}  // namespace

std::string_view codeExportKey(CodeExport exported) {
    return exported == CodeExport::Sets ? "sets" : "patterns";
}

// The strings must stay the same as those in codeExportKey, or a stored choice no longer reads
// back.
std::optional<CodeExport> codeExportFromKey(std::string_view key) {
    if (key == "patterns") {
        return CodeExport::Patterns;
    }
    if (key == "sets") {
        return CodeExport::Sets;
    }
    return std::nullopt;
}

// The text is cut before it is tested, so an overlong name can survive in shortened form. A name
// like "class" is refused by the C and Python rules but accepted by those of Rust, so it is kept
// here; acceptedName tests it again against the sheet's current language.
std::string codeNameFromText(std::string_view text) {
    text = text.substr(0, kMaxCodeNameLength);
    for (const CodeLanguage language : kCodeLanguages) {
        if (isValidCodeName(language, text)) {
            return std::string(text);
        }
    }
    return {};
}

std::string_view codeNotationKey(std::optional<Notation> notation) {
    if (!notation) {
        return "";
    }
    switch (*notation) {
        case Notation::Bin:
            return "bin";
        case Notation::Hex:
            return "hex";
        case Notation::Dec:
            return "dec";
    }
    return "";
}

// The two levels of optional mean different things: "" gives a filled outer value with an empty
// inner one (no notation of its own), while "oct" gives an empty outer value (unknown key).
// Searching through codeNotationKey keeps the spellings in one place.
std::optional<std::optional<Notation>> codeNotationFromKey(std::string_view key) {
    for (const std::optional<Notation> notation :
         {std::optional<Notation>{}, std::optional(Notation::Bin), std::optional(Notation::Hex),
          std::optional(Notation::Dec)}) {
        if (codeNotationKey(notation) == key) {
            return notation;
        }
    }
    return std::nullopt;
}

std::string_view flagText(bool value) {
    return value ? "1" : "0";
}

std::optional<bool> flagFromText(std::string_view text) {
    if (text == "1") {
        return true;
    }
    if (text == "0") {
        return false;
    }
    return std::nullopt;
}

std::string defaultSheetName(const CodeSheet& sheet, const DisplayDescription& display) {
    // The matrix lines are passed for every display, but the default names use them only for
    // grids.
    return sheet.exported == CodeExport::Sets
               ? defaultSetCodeName(display, sheet.wirings.matrix.lines)
               : defaultCodeName(display, sheet.wirings.matrix.lines);
}

namespace {

// The user's name when the language accepts it, else the default name.
std::string acceptedName(const CodeSheet& sheet, const DisplayDescription& display) {
    // Looks at one display alone; clashes between displays are settled afterwards in sheetNames.
    const std::string& given = sheet.names[slot(display)];
    if (!given.empty() && isValidCodeName(sheet.style.language, given)) {
        return given;
    }
    return defaultSheetName(sheet, display);
}

// Index k here is also the index into the names and into the generated parts, so the order must
// agree with slot.
const std::array<const DisplayDescription*, 3> kSheetDisplays = {
    &DisplayDescription::sevenSegmentDigit(), &DisplayDescription::fifteenElementDigit(),
    &DisplayDescription::matrix8x8()};

}  // namespace

// Names are settled from first to last, so in a clash the earlier display keeps its name and the
// later one changes.
std::array<std::string, 3> sheetNames(const CodeSheet& sheet) {
    std::array<std::string, 3> names;
    for (std::size_t k = 0; k < names.size(); ++k) {
        names[k] = acceptedName(sheet, *kSheetDisplays[k]);
    }
    // A name taken by an earlier display gives way to the default one, so that the code
    // declares every array once.
    for (std::size_t k = 1; k < names.size(); ++k) {
        // The span ends at k, so a name is compared only with those already settled. nameClash
        // compares names as the language writes them: in Rust "digit" and "Digit" clash, since
        // both become "DIGIT".
        const std::span<const std::string> earlier(names.data(), k + 1);
        if (!nameClash(sheet.style.language, earlier, k).empty()) {
            names[k] = defaultSheetName(sheet, *kSheetDisplays[k]);
        }
        // An earlier display given this display's default name: a number sets it apart.
        if (!nameClash(sheet.style.language, earlier, k).empty()) {
            // With patterns exported, if the user names the seven-segment array "fifteen_segment"
            // and leaves the next one unnamed, the default name clashes as well and the second
            // array becomes "fifteen_segment_2".
            names[k] += '_';
            names[k] += std::to_string(k + 1);
        }
    }
    return names;
}

// Works out all three names even for one, because the answer can depend on the names of earlier
// displays. An unknown display gets the seven-segment name.
std::string sheetName(const CodeSheet& sheet, const DisplayDescription& display) {
    return sheetNames(sheet)[slot(display)];
}

std::array<std::string, 3> patternsCodeParts(const CodeSheet& sheet, const DisplayState& state) {
    // Takes name, wiring and description from the same `desc`, so that one digit's number is not
    // written through the other's wiring.
    const auto digit = [&](const DisplayDescription& desc) {
        return digitCode(sheet.style, sheetName(sheet, desc), desc,
                         digitNumber(state, digitWiring(sheet, desc)));
    };
    return {digit(DisplayDescription::sevenSegmentDigit()),
            digit(DisplayDescription::fifteenElementDigit()),
            matrixCode(sheet.style, sheetName(sheet, DisplayDescription::matrix8x8()),
                       matrixNumbers(state.mtbm, sheet.wirings.matrix))};
}

std::string patternsCode(const CodeSheet& sheet, const DisplayState& state) {
    return joined(patternsCodeParts(sheet, state));
}

std::string setsCode(const CodeSheet& sheet, const PatternSet& digit1, const PatternSet& digit2,
                     const PatternSet& matrix) {
    return joined(setsCodeParts(sheet, digit1, digit2, matrix));
}

std::array<std::string, 3> setsCodeParts(const CodeSheet& sheet, const PatternSet& digit1,
                                         const PatternSet& digit2, const PatternSet& matrix) {
    std::vector<MatrixCodeEntry> frames;
    // As in digitSet, the rows are read only from a set of the right display; otherwise `frames`
    // stays empty.
    if (matrix.desc() == DisplayDescription::matrix8x8()) {
        frames.reserve(matrix.size());
        for (const PatternEntry& entry : matrix.entries()) {
            frames.push_back(
                {entry.name, sheet.wirings.matrix.toNumbers(entry.pattern.matrixRows())});
        }
    }
    return {digitSet(sheet, DisplayDescription::sevenSegmentDigit(), digit1),
            digitSet(sheet, DisplayDescription::fifteenElementDigit(), digit2),
            matrixSetCode(sheet.style, sheetName(sheet, DisplayDescription::matrix8x8()), frames)};
}

// Decides by shape alone and converts nothing. The order of the tests matters, since one count can
// satisfy several of them.
PastePlan planPaste(const PasteResult& read, std::optional<DisplayDescription> focusedDigit) {
    PastePlan plan;
    if (!read.code) {
        plan.error = read.error.empty() ? "found no values" : read.error;
        return plan;
    }
    // A focused digit of another kind counts as no focus, so the plan does not name a digit the
    // sheet has no place for.
    if (focusedDigit && *focusedDigit != DisplayDescription::sevenSegmentDigit() &&
        *focusedDigit != DisplayDescription::fifteenElementDigit()) {
        focusedDigit.reset();
    }
    const PastedCode& code = *read.code;
    // The number of entries is recorded even when the set is refused; an empty target is what
    // marks the refusal.
    const auto asSet = [&plan](PasteTarget target, std::size_t entries) {
        plan.entries = entries;
        if (entries > kMaxSetEntries) {
            plan.error = "found " + std::to_string(entries) + " entries; a set holds at most " +
                         std::to_string(kMaxSetEntries);
        } else {
            plan.target = target;
        }
    };
    if (code.grouped) {
        if (code.groups.empty()) {
            // Only the first group's size is looked at here; uneven later groups do not change the
            // target.
            plan.error = "found no values";
        } else if (code.groups.front().size() == 1) {
            asSet(PasteTarget::DigitSet, code.groups.size());
            plan.digit = focusedDigit;
        } else {
            asSet(PasteTarget::MatrixSet, code.groups.size());
        }
        return plan;
    }
    constexpr std::size_t perFrame = kMatrixSize;
    const std::size_t count = code.values.size();
    // One value and exactly eight values are settled before the focus is considered, so eight
    // values go to the matrix even while a digit has the focus. Sixteen values become sixteen
    // digit entries with a focused digit, but two matrix frames without one.
    if (count == 1) {
        plan.target = PasteTarget::Digit;
        plan.digit = focusedDigit;
    } else if (count == perFrame) {
        plan.target = PasteTarget::Matrix;
    } else if (focusedDigit && count > 1) {
        asSet(PasteTarget::DigitSet, count);
        plan.digit = focusedDigit;
    } else if (count > perFrame && count % perFrame == 0) {
        asSet(PasteTarget::MatrixSet, count / perFrame);
    } else {
        // Closest to the matrix's pattern; its message names the count.
        plan.error = fitPaste(read, DisplayDescription::matrix8x8(), PasteUse::Pattern).error;
    }
    return plan;
}

namespace {

// Counts the entries that have a name when the values are taken `perEntry` at a time; 1 asks about
// single values, kMatrixSize about whole frames.
std::size_t namedEntries(const PastedCode& code, std::size_t perEntry) {
    const std::vector<std::string> names = pastedEntryNames(code, perEntry);
    return static_cast<std::size_t>(
        std::count_if(names.begin(), names.end(), [](const std::string& n) { return !n.empty(); }));
}

// "0x" and as many upper-case hexadecimal digits as the value needs.
std::string hexText(std::uint64_t value) {
    return valueText(value, 1, Notation::Hex);
}

}  // namespace

std::optional<DigitTableOffer> digitTableOffer(const PasteResult& read) {
    if (!read.code || read.code->grouped) {
        return std::nullopt;
    }
    const std::vector<std::uint64_t>& values = read.code->values;
    const std::size_t count = values.size();
    // Leaves out the counts that planPaste gives to a single pattern, and sets too large to store.
    // It also guarantees a non-empty list for the max_element below.
    if (count < 2 || count == kMatrixSize || count > kMaxSetEntries) {
        return std::nullopt;
    }
    const std::uint64_t widest = *std::max_element(values.begin(), values.end());
    DigitTableOffer offer;
    for (const DisplayDescription& digit :
         {DisplayDescription::sevenSegmentDigit(), DisplayDescription::fifteenElementDigit()}) {
        // Testing the widest value is enough for the whole list. A shape of 8 bits allows up to (1
        // << 8) - 1 = 255.
        if (widest <= (std::uint64_t{1} << valueShape(digit).bits) - 1) {
            offer.digits.push_back(digit);
        }
    }
    if (offer.digits.empty()) {
        return std::nullopt;
    }
    const std::string n = std::to_string(count) + " values";
    // Width is tested first because a value above 0xFF rules out matrix rows whatever the count,
    // so even a list of three values can be offered as a digit's table.
    if (widest > 0xFF) {
        offer.reason = hexText(widest) + " is wider than a matrix row of 8 bits.";
    } else if (count < kMatrixSize) {
        return std::nullopt;  // reads as a matrix pattern short of values, and is refused so
    } else if (count % kMatrixSize != 0) {
        // Ten values leave a remainder of 2, for example.
        offer.reason = n + " do not make whole matrix frames of 8.";
    } else if (namedEntries(*read.code, 1) > namedEntries(*read.code, kMatrixSize)) {
        // The comparison is strict so that a list without names, 0 against 0, passes on to the
        // offer of both readings below.
        offer.reason = "Each value has a name of its own, as in a digit's table.";
    } else if (namedEntries(*read.code, kMatrixSize) > 0) {
        return std::nullopt;  // named frame by frame
    } else {
        // Sixteen unnamed values give "16 values make a digit's table or 2 matrix frames."
        offer.matrixToo = true;
        offer.reason = n + " make a digit's table or " + std::to_string(count / kMatrixSize) +
                       " matrix frames.";
    }
    return offer;
}

std::optional<PatternSet> pastedSet(const DisplayDescription& desc,
                                    const std::vector<std::vector<std::uint64_t>>& patterns) {
    if (patterns.size() > kMaxSetEntries) {
        return std::nullopt;
    }
    PatternSet set(desc);
    // All or nothing: one pattern that cannot be made or added discards the whole set. An empty
    // list gives an empty set, not a failure.
    for (const auto& values : patterns) {
        const std::optional<Pattern> pattern = Pattern::fromValues(desc, values);
        if (!pattern || !set.add(*pattern)) {
            return std::nullopt;
        }
    }
    return set;
}

namespace {

// The set of the fitted patterns, each turned into its built-in values by `toBuiltIn` (which
// gives nothing for numbers that do not fit the display).
template <typename ToBuiltIn>
std::optional<PatternSet> convertedSet(const DisplayDescription& desc, const PasteFit& fit,
                                       ToBuiltIn toBuiltIn) {
    if (!fit.fits()) {
        return std::nullopt;
    }
    std::vector<std::vector<std::uint64_t>> patterns;
    patterns.reserve(fit.patterns.size());
    for (const auto& numbers : fit.patterns) {
        // One entry that cannot be converted ends the whole conversion, so no partial set reaches
        // the caller.
        std::optional<std::vector<std::uint64_t>> values = toBuiltIn(numbers);
        if (!values) {
            return std::nullopt;
        }
        patterns.push_back(std::move(*values));
    }
    return pastedSet(desc, patterns);
}

}  // namespace

std::optional<PatternSet> pastedDigitSet(const SegmentWiring& wiring, const PasteFit& fit) {
    return convertedSet(*DisplayDescription::segments(wiring.segmentSet()), fit,
                        [&wiring](const std::vector<std::uint64_t>& numbers)
                            -> std::optional<std::vector<std::uint64_t>> {
                            // The range is checked before the cast to 32 bits, which would
                            // otherwise turn 0x100000001 into 1 and accept it.
                            if (numbers.size() != 1 || numbers.front() > 0xFFFFFFFFu) {
                                return std::nullopt;
                            }
                            // The opposite direction to toNumber in digitSet: a number in the
                            // user's wiring becomes the built-in mask.
                            return std::vector<std::uint64_t>{
                                wiring.toMask(static_cast<std::uint32_t>(numbers.front()))};
                        });
}

std::optional<PatternSet> pastedMatrixSet(const MatrixWiring& wiring, const PasteFit& fit) {
    return convertedSet(DisplayDescription::matrix8x8(), fit,
                        [&wiring](const std::vector<std::uint64_t>& values)
                            -> std::optional<std::vector<std::uint64_t>> {
                            MatrixNumbers numbers{};
                            if (values.size() != numbers.size()) {
                                return std::nullopt;
                            }
                            for (std::size_t k = 0; k < numbers.size(); ++k) {
                                // Without this check the cast would cut 0x1FF down to 0xFF and
                                // store a wrong line.
                                if (values[k] > 0xFF) {
                                    return std::nullopt;
                                }
                                numbers[k] = static_cast<std::uint8_t>(values[k]);
                            }
                            // Converted only once the frame is complete, since the wiring's lines
                            // may be columns and a row then draws on several numbers.
                            const MatrixNumbers rows = wiring.toRows(numbers);
                            return std::vector<std::uint64_t>(rows.begin(), rows.end());
                        });
}

}  // namespace quorvane
