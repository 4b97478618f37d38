#include "display_values.h"

#include "text_import.h"

namespace quorvane {

namespace {

// The model's wiring for a document wiring: a digit wiring is its segment wiring.
DisplayWiring modelWiring(const DocWiring& wiring) {
    if (const auto* digit = std::get_if<DigitWiring>(&wiring)) {
        return digit->segments();
    }
    return std::get<MatrixWiring>(wiring);
}

}  // namespace

std::optional<DisplayKind> digitKindOf(SegmentSet set) {
    switch (set) {
        case SegmentSet::Seven:
            return DisplayKind::Digit1;
        case SegmentSet::Fifteen:
            return DisplayKind::Digit2;
        case SegmentSet::Fourteen:
        case SegmentSet::Sixteen:
            break;
    }
    return std::nullopt;
}

std::optional<DocWiring> builtInDocWiring(const DisplaySpec& spec) {
    if (spec.isGrid()) {
        return MatrixWiring{};
    }
    if (const auto kind = digitKindOf(spec.segmentSet())) {
        return DigitWiring::builtIn(*kind);
    }
    return std::nullopt;
}

bool docWiringFits(const DisplaySpec& spec, const DocWiring& wiring) {
    if (spec.isGrid()) {
        return std::holds_alternative<MatrixWiring>(wiring);
    }
    const auto* digit = std::get_if<DigitWiring>(&wiring);
    return digit != nullptr && digitKindOf(spec.segmentSet()) == digit->digit();
}

WiredNumbers docWiredNumbers(const DisplaySpec& spec, const DocWiring& wiring,
                             const BitPattern& pattern) {
    WiredNumbers out;
    if (!docWiringFits(spec, wiring)) {
        return out;
    }
    const DisplayWiring wired = modelWiring(wiring);
    out.values = wiredNumbers(spec, pattern, wired);
    out.bits = wiredValueBits(spec, wired);
    out.textBits = textBitsFor(out.bits);
    return out;
}

BitPattern patternFromNumbers(const DisplaySpec& spec, const DocWiring& wiring,
                              const std::vector<std::uint64_t>& numbers) {
    BitPattern pattern(spec.elementCount());
    if (!docWiringFits(spec, wiring)) {
        return pattern;
    }
    const DisplayWiring wired = modelWiring(wiring);
    std::vector<std::uint64_t> all = numbers;
    all.resize(static_cast<std::size_t>(wiredValueCount(spec, wired)), 0);
    setWiredNumbers(spec, pattern, wired, all);
    return pattern;
}

std::string fieldText(const DisplaySpec& spec, const DocWiring& wiring, const BitPattern& pattern,
                      Notation notation) {
    return docWiringFits(spec, wiring) ? wiredText(spec, pattern, modelWiring(wiring), notation)
                                       : std::string();
}

std::string storedText(const DisplaySpec& spec, const BitPattern& pattern) {
    const std::optional<DocWiring> builtIn = builtInDocWiring(spec);
    return builtIn ? fieldText(spec, *builtIn, pattern, Notation::Dec) : std::string();
}

TextImport importText(const DisplaySpec& spec, const DocWiring& wiring, std::string_view text) {
    if (!docWiringFits(spec, wiring)) {
        return {std::nullopt, "ERROR - this wiring does not fit the display"};
    }
    BitPattern pattern(spec.elementCount());
    const ImportResult read = importWired(spec, pattern, modelWiring(wiring), text);
    if (!read) {
        return {std::nullopt, read.error};
    }
    return {pattern, {}};
}

}  // namespace quorvane
