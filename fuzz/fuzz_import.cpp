// Feeds arbitrary bytes to every import path, the paste reader and the wirings, also on a
// display description made from the same bytes, and aborts when a property that must hold
// for every text is broken.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bit_pattern.h"
#include "code_paste.h"
#include "code_text.h"
#include "display_description.h"
#include "display_edit.h"
#include "display_state.h"
#include "element_names.h"
#include "fuzz_check.h"
#include "mask_text.h"
#include "matrix_transforms.h"
#include "text_import.h"
#include "wiring.h"

namespace {

using namespace quorvane;

// An odd value that no import writes, so that an element the import forgot shows up.
constexpr std::int64_t kUntouched = 2;

template <std::size_t N>
bool onlyZeroOrOne(const std::array<std::int64_t, N>& elements) {
    for (const auto e : elements) {
        if (e != 0 && e != 1) {
            return false;
        }
    }
    return true;
}

void checkCleaned(std::string_view text, const std::string& cleaned) {
    for (std::size_t i = 0; i < cleaned.size(); ++i) {
        FUZZ_CHECK(cleaned[i] != ' ');
        if (cleaned[i] == '\r') {
            FUZZ_CHECK(i + 1 < cleaned.size() && cleaned[i + 1] == '\n');
        }
        if (cleaned[i] == '\n') {
            FUZZ_CHECK(i > 0 && cleaned[i - 1] == '\r');
        }
    }
    // Cleaning never adds or removes a comma, so the field count survives it.
    std::size_t before = 0;
    std::size_t after = 0;
    for (const char c : text) {
        before += c == ',';
    }
    for (const char c : cleaned) {
        after += c == ',';
    }
    FUZZ_CHECK(before == after);
    FUZZ_CHECK(CleanInputString(cleaned) == cleaned);
}

void checkDigits(std::string_view text) {
    DisplayState state;
    state.d1bm.fill(kUntouched);
    state.d2bm.fill(kUntouched);
    ImportD1(state, text);
    FUZZ_CHECK(onlyZeroOrOne(state.d1bm));
    ImportD2(state, text);
    FUZZ_CHECK(onlyZeroOrOne(state.d2bm));

    for (const Notation n : {Notation::Bin, Notation::Hex, Notation::Dec}) {
        DisplayState back;
        back.d1bm.fill(kUntouched);
        back.d2bm.fill(kUntouched);
        ImportD1(back, d1Text(state, n));
        ImportD2(back, d2Text(state, n));
        FUZZ_CHECK(back.d1bm == state.d1bm);
        FUZZ_CHECK(back.d2bm == state.d2bm);
    }
}

void checkMatrix(std::string_view text) {
    MatrixState mtbm;
    for (auto& column : mtbm) {
        column.fill(kUntouched);
    }
    const MatrixState before = mtbm;
    std::size_t commas = 0;
    for (const char c : text) {
        commas += c == ',';
    }
    const bool accepted = ImportMT(mtbm, text);
    FUZZ_CHECK(accepted == (commas == kMatrixSize - 1));
    if (!accepted) {
        FUZZ_CHECK(mtbm == before);
        return;
    }
    for (const auto& column : mtbm) {
        FUZZ_CHECK(onlyZeroOrOne(column));
    }
    for (const Notation n : {Notation::Bin, Notation::Hex, Notation::Dec}) {
        MatrixState back = before;
        FUZZ_CHECK(ImportMT(back, mtText(mtbm, n)));
        FUZZ_CHECK(back == mtbm);
    }
}

// The imports read in place what the cleaned text would give the number reader.
void checkInPlaceReading(std::string_view text, const std::string& cleaned) {
    FUZZ_CHECK(readDigitValue(text) == readNumber(cleaned));
    const auto values = readMatrixValues(text);
    if (!values) {
        return;
    }
    std::string_view rest = cleaned;
    for (int j = 0; j < kMatrixSize; ++j) {
        const std::size_t comma = rest.find(',');
        std::string_view field = rest.substr(0, comma);
        if (j == 0) {
            const std::size_t at = field.find_first_not_of("\t\r\n\v\f");
            if (at != std::string_view::npos && (field[at] == '{' || field[at] == '[')) {
                field = field.substr(at + 1);
            }
        }
        FUZZ_CHECK((*values)[static_cast<std::size_t>(j)] == readNumber(field));
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
    }
}

// Everything the window may do with a paste: the result is either values or a message, and
// a fit holds numbers of the display's width, one pattern for a pattern.
void checkPaste(std::string_view text) {
    const PasteResult read = readPastedCode(text);
    FUZZ_CHECK(read.code.has_value() != !read.error.empty());
    if (read.code) {
        FUZZ_CHECK(read.code->grouped ? read.code->values.empty() : read.code->groups.empty());
    }
    for (const DisplayDescription& display :
         {DisplayDescription::sevenSegmentDigit(), DisplayDescription::fifteenElementDigit(),
          DisplayDescription::matrix8x8()}) {
        for (const PasteUse use : {PasteUse::Pattern, PasteUse::Set}) {
            const PasteFit fit = fitPaste(read, display, use);
            FUZZ_CHECK(fit.fits() != fit.patterns.empty());
            if (!fit.fits()) {
                continue;
            }
            FUZZ_CHECK(use == PasteUse::Set || fit.patterns.size() == 1);
            const std::uint32_t max =
                display == DisplayDescription::fifteenElementDigit() ? 0x7FFF : 0xFF;
            for (const auto& numbers : fit.patterns) {
                FUZZ_CHECK(numbers.size() ==
                           (display == DisplayDescription::matrix8x8() ? 8u : 1u));
                for (const std::uint32_t n : numbers) {
                    FUZZ_CHECK(n <= max);
                }
            }
        }
    }
}

// The text as the name of a set entry: its comment cannot end early or leak into the code,
// so the code reads back as exactly its values in every language.
void checkEntryName(std::string_view text) {
    const std::vector<DigitCodeEntry> entries = {{std::string(text), 0x5B}, {"", 0x06}};
    for (const CodeLanguage language : kCodeLanguages) {
        const std::string code = digitSetCode({language, Notation::Hex, false}, "font",
                                              DisplayDescription::sevenSegmentDigit(), entries);
        const PasteResult read = readPastedCode(code);
        FUZZ_CHECK(read.code && !read.code->grouped);
        FUZZ_CHECK(read.code->values == (std::vector<std::uint64_t>{0x5B, 0x06}));
    }
}

// The byte at `k` of the input, wrapping round; 0 for an empty input.
unsigned byteAt(std::string_view bytes, std::size_t k) {
    return bytes.empty() ? 0u : static_cast<unsigned char>(bytes[k % bytes.size()]);
}

// The names in an order made from the input's bytes, separated by commas.
std::string shuffledNames(std::span<const std::string_view> known, std::string_view bytes) {
    std::vector<std::string_view> names(known.begin(), known.end());
    for (std::size_t k = names.size() - 1; k > 0; --k) {
        std::swap(names[k], names[byteAt(bytes, k + 2) % (k + 1)]);
    }
    std::string out;
    for (const std::string_view name : names) {
        out += std::string(name) + ',';
    }
    return out;
}

// A wiring made from the input's bytes: any order, either polarity.
SegmentWiring digitWiringFrom(SegmentSet digit, std::string_view bytes) {
    const bool low = byteAt(bytes, 0) & 1u;
    switch (byteAt(bytes, 1) % 3) {
        case 0:
            return SegmentWiring::builtIn(digit, low);
        case 1:
            return SegmentWiring::reversed(digit, low);
        default:
            break;
    }
    const std::string names =
        shuffledNames(digit == SegmentSet::Seven ? std::span<const std::string_view>(kDigit1Names)
                                                 : std::span<const std::string_view>(kDigit2Names),
                      bytes);
    const SegmentWiringResult result = SegmentWiring::custom(digit, names, low);
    FUZZ_CHECK(result.wiring && result.error.empty());
    return *result.wiring;
}

void checkWirings(std::string_view text) {
    const auto byte = [&](std::size_t k) { return byteAt(text, k); };
    DisplayState state;
    for (std::size_t k = 0; k < state.d1bm.size(); ++k) {
        state.d1bm[k] = (byte(k) >> 1) & 1u;
    }
    for (std::size_t k = 0; k < state.d2bm.size(); ++k) {
        state.d2bm[k] = (byte(k + 3) >> 2) & 1u;
    }
    for (int i = 0; i < kMatrixSize; ++i) {
        for (int j = 0; j < kMatrixSize; ++j) {
            state.mtbm[i][j] = (byte(static_cast<std::size_t>(i * 8 + j)) >> 3) & 1u;
        }
    }

    for (const SegmentSet digit : {SegmentSet::Seven, SegmentSet::Fifteen}) {
        const SegmentWiring wiring = digitWiringFrom(digit, text);
        const std::uint32_t number = digitNumber(state, wiring);
        FUZZ_CHECK(number < (1u << wiring.width()));
        DisplayState back;
        back.d1bm.fill(kUntouched);
        back.d2bm.fill(kUntouched);
        setDigitNumber(back, wiring, number);
        FUZZ_CHECK(digit == SegmentSet::Seven ? back.d1bm == state.d1bm : back.d2bm == state.d2bm);
        FUZZ_CHECK(wiring.toNumber(wiring.toMask(number)) == number);
        FUZZ_CHECK(SegmentWiring::fromText(digit, wiring.toText()) == wiring);
        for (const Notation n : {Notation::Bin, Notation::Hex, Notation::Dec}) {
            DisplayState again;
            importDigit(again, wiring, digitText(state, wiring, n));
            FUZZ_CHECK(digitNumber(again, wiring) == number);
        }
        // Any typed order is a wiring or a message, never both.
        const SegmentWiringResult typed = SegmentWiring::custom(digit, text);
        FUZZ_CHECK(typed.wiring.has_value() == typed.error.empty());
        const auto stored = SegmentWiring::fromText(digit, text);
        FUZZ_CHECK(!stored || stored->toText() == text);
    }

    const MatrixWiring wiring{byte(5) & 1u ? MatrixLines::Columns : MatrixLines::Rows,
                              byte(5) & 2u ? MsbSide::End : MsbSide::Start,
                              byte(5) & 4u ? ValueOrder::Backward : ValueOrder::Forward,
                              (byte(5) & 8u) != 0};
    const MatrixNumbers numbers = matrixNumbers(state.mtbm, wiring);
    MatrixState back;
    for (auto& column : back) {
        column.fill(kUntouched);
    }
    setMatrixNumbers(back, wiring, numbers);
    FUZZ_CHECK(back == state.mtbm);
    FUZZ_CHECK(wiring.toNumbers(wiring.toRows(numbers)) == numbers);
    FUZZ_CHECK(MatrixWiring::fromText(wiring.toText()) == wiring);
    const auto stored = MatrixWiring::fromText(text);
    FUZZ_CHECK(!stored || stored->toText() == text);
    MatrixState imported = state.mtbm;
    if (importMatrix(imported, wiring, text)) {
        for (const auto& column : imported) {
            FUZZ_CHECK(onlyZeroOrOne(column));
        }
    } else {
        FUZZ_CHECK(imported == state.mtbm);
    }
}

// A description of any kind and size, a pattern and a wiring for it, all from the input.
DisplayDescription descriptionFrom(std::string_view bytes) {
    const auto byte = [&](std::size_t k) { return byteAt(bytes, k); };
    if (byte(0) & 1u) {
        return *DisplayDescription::grid(1 + static_cast<int>(byte(1) % 64),
                                         1 + static_cast<int>(byte(2) % 64));
    }
    constexpr SegmentSet kSets[] = {SegmentSet::Seven, SegmentSet::Fourteen, SegmentSet::Fifteen,
                                    SegmentSet::Sixteen};
    return *DisplayDescription::segments(kSets[byte(1) % 4], 1 + static_cast<int>(byte(2) % 16));
}

BitPattern patternFrom(const DisplayDescription& desc, std::string_view bytes) {
    BitPattern pattern(desc.elementCount());
    for (int e = 0; e < desc.elementCount(); ++e) {
        const auto k = static_cast<std::size_t>(e);
        pattern.set(e, ((byteAt(bytes, k / 8 + 3) >> (k % 8)) & 1u) != 0);
    }
    return pattern;
}

DisplayWiring wiringFrom(const DisplayDescription& desc, std::string_view bytes) {
    const unsigned options = byteAt(bytes, 4);
    const bool low = (options & 8u) != 0;
    if (desc.isGrid()) {
        return MatrixWiring{options & 1u ? MatrixLines::Columns : MatrixLines::Rows,
                            options & 2u ? MsbSide::End : MsbSide::Start,
                            options & 4u ? ValueOrder::Backward : ValueOrder::Forward, low};
    }
    const SegmentSet set = desc.segmentSet();
    SegmentWiring wiring = SegmentWiring::builtIn(set, low);
    if (options & 16u) {
        wiring = SegmentWiring::reversed(set, low);
    } else if (options & 32u) {
        const SegmentWiringResult result =
            SegmentWiring::custom(set, shuffledNames(segmentNames(set), bytes), low);
        FUZZ_CHECK(result.wiring && result.error.empty());
        wiring = *result.wiring;
    }
    return wiring.withDigitOrder(options & 64u ? DigitOrder::RightFirst : DigitOrder::LeftFirst);
}

// A text imported into a display of `count` values is accepted exactly when it is one value
// or a list of `count`; accepted, it sets a pattern of the display's size; refused, it leaves
// the pattern and names the count.
void checkImportRule(std::string_view text, int count, const ImportResult& result,
                     const BitPattern& before, const BitPattern& after, int size) {
    const bool list = static_cast<int>(std::ranges::count(text, ',')) == count - 1;
    FUZZ_CHECK(result.accepted() == (count == 1 || list));
    if (result.accepted()) {
        FUZZ_CHECK(after.size() == size);
    } else {
        FUZZ_CHECK(after == before);
        FUZZ_CHECK(result.error == listImportError(count));
    }
}

void checkDescriptions(std::string_view text) {
    const DisplayDescription desc = descriptionFrom(text);
    const BitPattern pattern = patternFrom(desc, text);
    const DisplayWiring wiring = wiringFrom(desc, text);
    constexpr Notation kNotations[] = {Notation::Bin, Notation::Hex, Notation::Dec};

    BitPattern imported = pattern;
    const ImportResult result = importPattern(desc, imported, text);
    checkImportRule(text, desc.valueCount(), result, pattern, imported, desc.elementCount());
    if (result) {
        const auto values = readImportValues(text, desc.valueCount(), desc.valueBits());
        FUZZ_CHECK(values && patternFromValues(desc, *values) == imported);
        if (desc.valueCount() == 1) {
            FUZZ_CHECK((*values)[0] == readValueBits(text, desc.valueBits()));
        }
    }

    FUZZ_CHECK(wiringFits(desc, wiring));
    FUZZ_CHECK(wiringFromText(desc, wiringText(wiring)) == wiring);
    const int bits = wiredValueBits(desc, wiring);
    const std::vector<std::uint64_t> numbers = wiredNumbers(desc, pattern, wiring);
    FUZZ_CHECK(static_cast<int>(numbers.size()) == wiredValueCount(desc, wiring));
    for (const std::uint64_t n : numbers) {
        FUZZ_CHECK(bits == 64 || (n >> bits) == 0);
    }
    BitPattern back;
    FUZZ_CHECK(setWiredNumbers(desc, back, wiring, numbers) && back == pattern);
    for (const Notation n : kNotations) {
        BitPattern again = imported;
        FUZZ_CHECK(importWired(desc, again, wiring, wiredText(desc, pattern, wiring, n)));
        FUZZ_CHECK(again == pattern);
    }
    BitPattern wiredImport = pattern;
    const ImportResult wired = importWired(desc, wiredImport, wiring, text);
    checkImportRule(text, wiredValueCount(desc, wiring), wired, pattern, wiredImport,
                    desc.elementCount());
    const auto stored = wiringFromText(desc, text);
    FUZZ_CHECK(!stored || wiringText(*stored) == text);

    // Edits keep the size; four quarter turns and two inversions are no change.
    BitPattern edited = pattern;
    const int element = static_cast<int>(byteAt(text, 5) * 17 % 4096);
    const bool pressed = pressElement(desc, edited, element,
                                      {(byteAt(text, 6) & 1u) != 0, (byteAt(text, 6) & 2u) != 0});
    FUZZ_CHECK(pressed == (element < desc.elementCount()));
    FUZZ_CHECK(edited.size() == desc.elementCount());
    if (canTransform(desc, GridTransform::RotateClockwise)) {
        BitPattern turned = pattern;
        for (int n = 0; n < 4; ++n) {
            FUZZ_CHECK(transformPattern(desc, turned, GridTransform::RotateClockwise));
        }
        FUZZ_CHECK(turned == pattern);
    }
    BitPattern inverted = pattern;
    FUZZ_CHECK(invertPattern(desc, inverted) && invertPattern(desc, inverted));
    FUZZ_CHECK(inverted == pattern);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string cleaned = CleanInputString(text);
    checkCleaned(text, cleaned);
    static_cast<void>(readNumber(text));
    static_cast<void>(readNumber(cleaned));
    checkDigits(text);
    checkMatrix(text);
    checkInPlaceReading(text, cleaned);
    checkPaste(text);
    checkEntryName(text);
    checkWirings(text);
    checkDescriptions(text);
    return 0;
}
