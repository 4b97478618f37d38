#include "display_values.h"

#include "text_import.h"

namespace quorvane {

std::optional<DisplayWiring> builtInDocWiring(const DisplayDescription& desc) {
    if (!desc.isGrid() && desc.segmentSet() != SegmentSet::Seven &&
        desc.segmentSet() != SegmentSet::Fifteen) {
        return std::nullopt;
    }
    return builtInWiring(desc);
}

WiredNumbers docWiredNumbers(const DisplayDescription& desc, const DisplayWiring& wiring,
                             const BitPattern& pattern) {
    WiredNumbers out;
    if (!wiringFits(desc, wiring)) {
        return out;
    }
    out.values = wiredNumbers(desc, pattern, wiring);
    out.bits = wiredValueBits(desc, wiring);
    out.textBits = textBitsFor(out.bits);
    return out;
}

BitPattern patternFromNumbers(const DisplayDescription& desc, const DisplayWiring& wiring,
                              const std::vector<std::uint64_t>& numbers) {
    BitPattern pattern(desc.elementCount());
    if (!wiringFits(desc, wiring)) {
        return pattern;
    }
    std::vector<std::uint64_t> all = numbers;
    all.resize(static_cast<std::size_t>(wiredValueCount(desc, wiring)), 0);
    setWiredNumbers(desc, pattern, wiring, all);
    return pattern;
}

std::string fieldText(const DisplayDescription& desc, const DisplayWiring& wiring,
                      const BitPattern& pattern, Notation notation) {
    return wiringFits(desc, wiring) ? wiredText(desc, pattern, wiring, notation) : std::string();
}

std::string storedText(const DisplayDescription& desc, const BitPattern& pattern) {
    return fieldText(desc, builtInWiring(desc), pattern, Notation::Dec);
}

TextImport importText(const DisplayDescription& desc, const DisplayWiring& wiring,
                      std::string_view text) {
    if (!wiringFits(desc, wiring)) {
        return {std::nullopt, "ERROR - this wiring does not fit the display"};
    }
    BitPattern pattern(desc.elementCount());
    const ImportResult read = importWired(desc, pattern, wiring, text);
    if (!read) {
        return {std::nullopt, read.error};
    }
    const int count = wiredValueCount(desc, wiring);
    std::vector<IgnoredCharacters> ignored = ignoredCharacters(text, count);
    std::string notice = ignoredMessage(ignored, count);
    return {pattern, {}, std::move(ignored), std::move(notice)};
}

}  // namespace quorvane
