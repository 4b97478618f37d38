#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "matrix_chain.h"
#include "module_description.h"

namespace quorvane {

// The kinds of module a user can add, in the order a kind list shows them.
struct ModuleChoice {
    ModuleKind kind = ModuleKind::SegmentDigits;
    SegmentSet set = SegmentSet::Seven;  // for segment digits
    bool operator==(const ModuleChoice&) const = default;
};
std::span<const ModuleChoice> moduleChoices();

// What a form for a new module holds; only the fields of the chosen kind count.
struct ModuleForm {
    ModuleChoice choice;
    std::string name;
    int digits = 4;
    bool colon = false;
    int columns = 8;
    int rows = 8;
    // A grid of chained 8 x 8 modules: the chain's order and each module's mounting in chain
    // order (missing ones unturned, extra ones ignored).
    bool chained = false;
    ChainStart start = ChainStart::Left;
    ChainRows rowOrder = ChainRows::InOrder;
    std::vector<ChainedModule> mounting;
    int cells = kMaxCells;
    bool cursorRowDark = false;
};

// The module the form describes, or a sentence saying what is wrong with it.
ModuleResult moduleFromForm(const ModuleForm& form);
// Whether the form's options apply: the colon to four seven-segment digits, a chain to a grid
// whose sides are multiples of 8.
bool colonApplies(const ModuleForm& form);
bool chainApplies(const ModuleForm& form);

// A name for a new module of `choice` that none of `taken` has: "seven_segment", then
// "seven_segment_2", ...
std::string freeModuleName(const ModuleChoice& choice, std::span<const std::string> taken);

}  // namespace quorvane
