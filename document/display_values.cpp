#include "display_values.h"

#include "text_import.h"

namespace quorvane {

std::optional<DisplayWiring> builtInDocWiring(const DisplaySpec& spec) {
    if (!spec.isGrid() && spec.segmentSet() != SegmentSet::Seven &&
        spec.segmentSet() != SegmentSet::Fifteen) {
        return std::nullopt;
    }
    return builtInWiring(spec);
}

WiredNumbers docWiredNumbers(const DisplaySpec& spec, const DisplayWiring& wiring,
                             const BitPattern& pattern) {
    WiredNumbers out;
    if (!wiringFits(spec, wiring)) {
        return out;
    }
    out.values = wiredNumbers(spec, pattern, wiring);
    out.bits = wiredValueBits(spec, wiring);
    out.textBits = textBitsFor(out.bits);
    return out;
}

BitPattern patternFromNumbers(const DisplaySpec& spec, const DisplayWiring& wiring,
                              const std::vector<std::uint64_t>& numbers) {
    BitPattern pattern(spec.elementCount());
    if (!wiringFits(spec, wiring)) {
        return pattern;
    }
    std::vector<std::uint64_t> all = numbers;
    all.resize(static_cast<std::size_t>(wiredValueCount(spec, wiring)), 0);
    setWiredNumbers(spec, pattern, wiring, all);
    return pattern;
}

std::string fieldText(const DisplaySpec& spec, const DisplayWiring& wiring,
                      const BitPattern& pattern, Notation notation) {
    return wiringFits(spec, wiring) ? wiredText(spec, pattern, wiring, notation) : std::string();
}

std::string storedText(const DisplaySpec& spec, const BitPattern& pattern) {
    const std::optional<DisplayWiring> builtIn = builtInDocWiring(spec);
    return builtIn ? fieldText(spec, *builtIn, pattern, Notation::Dec) : std::string();
}

TextImport importText(const DisplaySpec& spec, const DisplayWiring& wiring, std::string_view text) {
    if (!wiringFits(spec, wiring)) {
        return {std::nullopt, "ERROR - this wiring does not fit the display"};
    }
    BitPattern pattern(spec.elementCount());
    const ImportResult read = importWired(spec, pattern, wiring, text);
    if (!read) {
        return {std::nullopt, read.error};
    }
    return {pattern, {}};
}

}  // namespace quorvane
