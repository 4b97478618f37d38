#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "bit_pattern.h"
#include "display_description.h"
#include "pattern_set.h"
#include "set_commands.h"

namespace quorvane {

// Glyphs of a font or frames of a picture on their way into a set.
struct ImportedEntry {
    std::string name;  // empty, or one the set refuses: the set's default name
    BitPattern pattern;
    std::optional<int> delayMs;  // an animation's delay; cut to the range a set keeps
};

struct ImportedSet {
    PatternSet set;
    std::vector<std::string> warnings;  // sentences for the user
};

// The grid glyphs are drawn on for the set of a module of `desc`: one 5 x 8 character of a
// character-cell module, the whole grid of any other grid module; nothing for segment digits.
std::optional<DisplayDescription> glyphGrid(const DisplayDescription& desc, bool characterCells);

// The entries, each drawn on `drawn`, as a set of `desc`: a pattern of the same size as is, a
// smaller one (a glyph on one cell of a character-cell module) at the top left of a dark
// pattern. Entries whose pattern is of another size than `drawn`, or that `drawn` does not fit
// into, are left out; past kMaxSetEntries the rest is left out with a warning.
ImportedSet importedSet(const DisplayDescription& desc, const DisplayDescription& drawn,
                        std::span<const ImportedEntry> entries);

// "frame 1", "frame 2", ...: the names of a picture's frames (counted from 1).
std::string frameEntryName(std::size_t number);

// Appends every entry of `from` (names and delays included) to `into` while it has room;
// nothing when the sets belong to different descriptions. `present` stays 0.
MergeResult appendEntries(PatternSet& into, const PatternSet& from);

// What appending did, for the status line: "Added 95 entries to the set." with the entries
// left out when the set was full.
std::string appendMessage(const MergeResult& result);

}  // namespace quorvane
