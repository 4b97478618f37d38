#pragma once

#include "pattern_set.h"

namespace quorvane {

// The set to store when this window edited `base` into `mine` while another window stored
// `theirs` (also made from `base`): theirs, with this window's edit applied on top of it.
//
// Entries are matched by name and pattern. What this window removed goes from theirs (if it is
// still there); what it added or changed (a rename or new pattern is a removal and an
// addition) goes in before the next entry it kept that is still there, or last; the other
// window's own additions and removals stand. An entry both windows added is kept once. Past
// kMaxSetEntries the last entries are left out. All three sets are of one description (`mine`
// is returned for any other).
PatternSet mergeSetEdits(const PatternSet& base, const PatternSet& theirs, const PatternSet& mine);

}  // namespace quorvane
