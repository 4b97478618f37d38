#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "display_description.h"
#include "pattern_set.h"

namespace quorvane {

// How a display's set is called in sentences: "seven-segment", "fifteen-segment", "matrix"
// for the window's three; "fourteen-segment", "4-digit seven-segment", "32 × 8 matrix" for
// others (columns × rows, with U+00D7).
std::string setNoun(const DisplayDescription& desc);
// What a sentence calls the display itself: "the seven-segment digit", "the matrix",
// "the 4-digit seven-segment display", "the 32 × 8 matrix".
std::string displayPhrase(const DisplayDescription& desc);
// "a" or "an" for a noun phrase that begins with `words` ("an 8 × 16 matrix set").
std::string_view article(std::string_view words);

// What adding the missing entries of one set to another did.
struct MergeResult {
    std::size_t added = 0;    // entries appended, in the order of the source set
    std::size_t present = 0;  // source entries whose name the target already had
    std::size_t leftOut = 0;  // missing entries that did not fit (the target was full)
    bool operator==(const MergeResult&) const = default;
};

// Appends to `into` every entry of `from` whose name `into` does not hold yet (names compared
// exactly), as long as `into` has room; entries already there keep their patterns. Nothing
// is added when the sets belong to different descriptions.
MergeResult addMissingEntries(PatternSet& into, const PatternSet& from);

// Removes the entries at `rows` (in any order; repeats and rows past the end count once or
// not at all); how many were removed.
std::size_t removeEntries(PatternSet& set, std::vector<std::size_t> rows);
// Moves the entries at `rows` one place up (or down) together, each keeping its place among
// the others; false, nothing moved, when one of them is at the top (bottom) already or a row is
// past the end. `rows` become their new places, in ascending order.
bool moveEntries(PatternSet& set, std::vector<std::size_t>& rows, bool up);
// The entries from the one at `first` to the one at `last` (both included), in order;
// nothing when either is past the end or `last` comes before `first`.
std::optional<PatternSet> entryRange(const PatternSet& set, std::size_t first, std::size_t last);

// The status line after merging the built-in set of `display` into the user's set.
std::string mergeMessage(const DisplayDescription& desc, const MergeResult& result);

// The status line when a typed character has no entry: "The seven-segment set has no entry
// for “Q”." A typed space is named as such, since it looks for the entry "blank".
std::string noEntryMessage(const DisplayDescription& desc, std::string_view typed);

// One status line for every stored set that could not be read, with the reason when there is
// one; empty when the list is empty. The order of the list is kept.
std::string unreadableSetsMessage(
    const std::vector<std::pair<DisplayDescription, std::string>>& unreadable);

}  // namespace quorvane
