#pragma once

#include <optional>
#include <string>

#include "bit_pattern.h"
#include "code_paste.h"
#include "module_description.h"
#include "pattern_set.h"
#include "wiring.h"

namespace quorvane {

// What pasted code (readPastedCode) does to a module: it becomes the module's pattern, or the
// entries of its set, or it is refused with a reason for the status line.
//
// - A chained matrix takes 8 bytes per module in chain order (as chainCode writes them: flat,
//   or one group of 8 per module); character cells take 8 bytes per cell (as cellCode writes
//   them). Values above 0xFF are refused; cells ignore bits 5-7 as the controller does.
// - Other modules take the numbers of their wiring, as fitPaste does for a pattern.
// - With `takesSet`, what is not one pattern but several (groups of a whole pattern each, or a
//   flat list of a multiple of a pattern's values) becomes the entries of the set, each named
//   with the set's default name; at most kMaxSetEntries.
struct ModulePaste {
    std::optional<BitPattern> pattern;
    std::optional<PatternSet> set;
    std::string error;  // empty when there is a pattern or a set
};

ModulePaste pasteIntoModule(const PasteResult& read, const ModuleDescription& module,
                            const DisplayWiring& wiring, bool takesSet);

}  // namespace quorvane
