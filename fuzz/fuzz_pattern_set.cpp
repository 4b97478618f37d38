// Feeds arbitrary bytes to the reader of stored pattern sets (the text kept in the preferences
// file, which anyone can edit) and to the set operations that follow a load, and aborts when
// a property that must hold for every text is broken.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "builtin_sets.h"
#include "fuzz_check.h"
#include "pattern_set.h"
#include "set_commands.h"

namespace {

using namespace quorvane;

void checkSet(std::string_view text, DisplayKind display) {
    const SetDecodeResult decoded = decodePatternSet(text, display);
    // Either a set or a reason, never both and never neither.
    FUZZ_CHECK(decoded.set.has_value() == decoded.error.empty());
    if (!decoded.set) {
        return;
    }
    const PatternSet& set = *decoded.set;
    FUZZ_CHECK(set.display() == display);
    FUZZ_CHECK(set.size() <= kMaxSetEntries);
    for (const PatternEntry& e : set.entries()) {
        FUZZ_CHECK(e.pattern.display() == display);
        const NameResult cleaned = cleanEntryName(e.name);
        FUZZ_CHECK(cleaned.name && *cleaned.name == e.name);
    }
    // What was read is written back as a text that reads as the same set, and that text is
    // its own encoding.
    const std::string encoded = encodePatternSet(set);
    const SetDecodeResult again = decodePatternSet(encoded, display);
    FUZZ_CHECK(again.set && *again.set == set);
    FUZZ_CHECK(encodePatternSet(*again.set) == encoded);

    // The commands that follow a load keep the set's bounds.
    PatternSet merged = set;
    const MergeResult result = addMissingEntries(merged, builtinSet(display));
    FUZZ_CHECK(merged.size() == set.size() + result.added);
    FUZZ_CHECK(merged.size() <= kMaxSetEntries);
    if (const auto found = set.findCharacter(text.substr(0, 4))) {
        FUZZ_CHECK(*found < set.size());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const DisplayKind display :
         {DisplayKind::Digit1, DisplayKind::Digit2, DisplayKind::Matrix}) {
        checkSet(text, display);
    }
    return 0;
}
