// Feeds arbitrary bytes to the reader of stored pattern sets (the text kept in the preferences
// file, which anyone can edit) and to the set operations that follow a load, for the window's
// three displays and for a description taken from the first bytes, and aborts when a property
// that must hold for every text is broken.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "builtin_sets.h"
#include "fuzz_check.h"
#include "pattern_set.h"
#include "set_commands.h"

namespace {

using namespace quorvane;

// A description taken from three bytes: segment digits of one of the four sets, or a grid.
std::optional<DisplayDescription> descriptionFrom(std::uint8_t kind, std::uint8_t a,
                                                  std::uint8_t b) {
    constexpr SegmentSet kSets[] = {SegmentSet::Seven, SegmentSet::Fourteen, SegmentSet::Fifteen,
                                    SegmentSet::Sixteen};
    if (kind % 5 == 4) {
        return DisplayDescription::grid(a % 64 + 1, b % 64 + 1);
    }
    return DisplayDescription::segments(kSets[kind % 5], a % 16 + 1);
}

void checkSet(std::string_view text, const DisplayDescription& desc) {
    const SetDecodeResult decoded = decodePatternSet(text, desc);
    // Either a set or a reason, never both and never neither.
    FUZZ_CHECK(decoded.set.has_value() == decoded.error.empty());
    if (!decoded.set) {
        return;
    }
    const PatternSet& set = *decoded.set;
    FUZZ_CHECK(set.desc() == desc);
    FUZZ_CHECK(set.size() <= kMaxSetEntries);
    for (const PatternEntry& e : set.entries()) {
        FUZZ_CHECK(e.pattern.desc() == desc);
        FUZZ_CHECK(Pattern::fromValues(desc, e.pattern.values()) == e.pattern);
        const NameResult cleaned = cleanEntryName(e.name);
        FUZZ_CHECK(cleaned.name && *cleaned.name == e.name);
    }
    // What was read is written back as a text that reads as the same set, and that text is
    // its own encoding.
    const std::string encoded = encodePatternSet(set);
    const SetDecodeResult again = decodePatternSet(encoded, desc);
    FUZZ_CHECK(again.set && *again.set == set);
    FUZZ_CHECK(encodePatternSet(*again.set) == encoded);

    // The commands that follow a load keep the set's bounds.
    PatternSet merged = set;
    const MergeResult result = addMissingEntries(merged, builtinSet(desc));
    FUZZ_CHECK(merged.size() == set.size() + result.added);
    FUZZ_CHECK(merged.size() <= kMaxSetEntries);
    if (const auto found = set.findCharacter(text.substr(0, 4))) {
        FUZZ_CHECK(*found < set.size());
    }
}

// A set of `desc` whose patterns and names come from the bytes: it is written as a text that
// reads back as the same set, for that description only.
void checkEncoding(const DisplayDescription& desc, std::string_view bytes) {
    PatternSet set(desc);
    std::size_t at = 0;
    while (at < bytes.size() && !set.full()) {
        Pattern pattern(desc);
        for (int e = 0; e < desc.elementCount() && at < bytes.size(); e += 8, ++at) {
            for (int bit = 0; bit < 8; ++bit) {
                pattern.set(e + bit, ((static_cast<unsigned char>(bytes[at]) >> bit) & 1u) != 0);
            }
        }
        const std::string_view name = bytes.substr(at, 3);
        at += name.size();
        FUZZ_CHECK(set.add(pattern, cleanEntryName(name).name.value_or("")));
    }
    const std::string encoded = encodePatternSet(set);
    const SetDecodeResult back = decodePatternSet(encoded, desc);
    FUZZ_CHECK(back.set && *back.set == set);
    const std::optional<DisplayDescription> other =
        desc.isGrid() ? DisplayDescription::grid(desc.columns() % 64 + 1, desc.rows())
                      : DisplayDescription::segments(desc.segmentSet(), desc.digits() % 16 + 1);
    FUZZ_CHECK(other && !decodePatternSet(encoded, *other).set);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const DisplayDescription& display :
         {DisplayDescription::sevenSegmentDigit(), DisplayDescription::fifteenElementDigit(),
          DisplayDescription::matrix8x8()}) {
        checkSet(text, display);
    }
    if (size >= 3) {
        const std::optional<DisplayDescription> desc = descriptionFrom(data[0], data[1], data[2]);
        FUZZ_CHECK(desc.has_value());
        checkSet(text.substr(3), *desc);
        checkEncoding(*desc, text.substr(3, 512));
    }
    return 0;
}
