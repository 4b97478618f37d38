#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bit_pattern.h"
#include "code_text.h"
#include "display_description.h"
#include "module_description.h"
#include "pattern_set.h"
#include "wiring.h"

namespace quorvane {

// What a display sends to its driver, and its code, for a display that may be a module
// (`module` null for a plain display, whose values are its wiring's numbers):
// - segment digits: one value per digit through the segment wiring, in its digit order;
// - a chained matrix: each module's eight register bytes, the modules in chain order (the
//   grid wiring does not apply: each driver's bytes are fixed by its mounting);
// - character cells: eight bytes per cell as a character RAM load takes them;
// - any other grid: its rows or columns through the grid wiring.
// Empty when the wiring does not fit the display or the pattern is of another size.
std::vector<std::uint64_t> outputValues(const DisplayDescription& desc,
                                        const ModuleDescription* module,
                                        const DisplayWiring& wiring, const BitPattern& pattern);

// The values as a text in `notation`, joined by ", ": what copying the display gives and a
// paste into it reads back. A chain's and character cells' bytes take 8 binary digits each,
// anything else is its wiring's text (wiredText). Empty where outputValues is.
std::string outputText(const DisplayDescription& desc, const ModuleDescription* module,
                       const DisplayWiring& wiring, const BitPattern& pattern, Notation notation);

// The bits of each of outputValues' values: a chain's and character cells' bytes are 8 bits,
// anything else has its wiring's width (wiredValueBits).
int outputValueBits(const DisplayDescription& desc, const ModuleDescription* module,
                    const DisplayWiring& wiring);

// The code of one pattern: a chain as chainCode writes it, cells as cellCode, anything else as
// patternCode through the wiring. A name the language refuses becomes a generic one.
std::string outputCode(const CodeStyle& style, std::string_view name,
                       const DisplayDescription& desc, const ModuleDescription* module,
                       const DisplayWiring& wiring, const BitPattern& pattern);

// The code of a set of patterns of the display, one array: a chain's frames as one row of
// eight bytes per module and frame (commented "<frame>, module 2, row 1, column 2"), cells as
// one row per cell and frame ("<frame>, cell 3"; a single cell's frames are its characters,
// as cgramCode writes them), anything else as setCode through the wiring.
std::string outputSetCode(const CodeStyle& style, std::string_view name,
                          const DisplayDescription& desc, const ModuleDescription* module,
                          const DisplayWiring& wiring, const PatternSet& set);

}  // namespace quorvane
