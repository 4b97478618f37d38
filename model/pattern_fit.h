#pragma once

#include "bit_pattern.h"
#include "display_description.h"
#include "pattern_set.h"

namespace quorvane {

// A pattern carried over to another description of its display (a module made larger,
// smaller or of another kind): on grids each LED keeps its row and column; on segment digits
// each digit keeps its segments of the same name; what has no place in `to` is left out and
// the rest of `to` stays dark. Between a grid and segment digits nothing carries over.
BitPattern fitPattern(const DisplayDescription& from, const BitPattern& pattern,
                      const DisplayDescription& to);

// Every entry of `set` carried over as fitPattern does, in order, with its name.
PatternSet fitSet(const PatternSet& set, const DisplayDescription& to);

}  // namespace quorvane
