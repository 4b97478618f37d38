#include "module_choices.h"

#include <algorithm>
#include <array>

namespace quorvane {
namespace {

constexpr std::array<ModuleChoice, 6> kChoices = {{
    {ModuleKind::SegmentDigits, SegmentSet::Seven},
    {ModuleKind::SegmentDigits, SegmentSet::Fourteen},
    {ModuleKind::SegmentDigits, SegmentSet::Fifteen},
    {ModuleKind::SegmentDigits, SegmentSet::Sixteen},
    {ModuleKind::DotMatrix, SegmentSet::Seven},
    {ModuleKind::CharacterCells, SegmentSet::Seven},
}};

std::string_view baseName(const ModuleChoice& choice) {
    switch (choice.kind) {
        case ModuleKind::DotMatrix:
            return "matrix";
        case ModuleKind::CharacterCells:
            return "characters";
        case ModuleKind::SegmentDigits:
            break;
    }
    switch (choice.set) {
        case SegmentSet::Fourteen:
            return "fourteen_segment";
        case SegmentSet::Fifteen:
            return "fifteen_element";
        case SegmentSet::Sixteen:
            return "sixteen_segment";
        case SegmentSet::Seven:
            break;
    }
    return "seven_segment";
}

}  // namespace

std::span<const ModuleChoice> moduleChoices() {
    return kChoices;
}

bool colonApplies(const ModuleForm& form) {
    return form.choice.kind == ModuleKind::SegmentDigits && form.choice.set == SegmentSet::Seven &&
           form.digits == 4;
}

bool chainApplies(const ModuleForm& form) {
    const auto fits = [](int side) {
        return side >= MatrixChain::kModuleSide && side <= DisplayDescription::kMaxGridSide &&
               side % MatrixChain::kModuleSide == 0;
    };
    return form.choice.kind == ModuleKind::DotMatrix && fits(form.columns) && fits(form.rows);
}

ModuleResult moduleFromForm(const ModuleForm& form) {
    switch (form.choice.kind) {
        case ModuleKind::SegmentDigits:
            return ModuleDescription::segmentDigits(form.name, form.choice.set, form.digits,
                                                    form.colon && colonApplies(form));
        case ModuleKind::CharacterCells:
            return ModuleDescription::characterCells(form.name, form.cells, form.cursorRowDark);
        case ModuleKind::DotMatrix:
            break;
    }
    if (!form.chained) {
        return ModuleDescription::dotMatrix(form.name, form.columns, form.rows);
    }
    ChainResult made = MatrixChain::make(form.columns, form.rows, form.start, form.rowOrder);
    if (!made) {
        return {std::nullopt, made.error};
    }
    const int count = std::min(made.chain->moduleCount(), static_cast<int>(form.mounting.size()));
    for (int k = 0; k < count; ++k) {
        made.chain->setModule(k, form.mounting[static_cast<std::size_t>(k)]);
    }
    return ModuleDescription::chainedMatrix(form.name, *made.chain);
}

std::string freeModuleName(const ModuleChoice& choice, std::span<const std::string> taken) {
    const std::string base(baseName(choice));
    std::string name = base;
    for (int n = 2; std::find(taken.begin(), taken.end(), name) != taken.end(); ++n) {
        name = base + "_" + std::to_string(n);
    }
    return name;
}

}  // namespace quorvane
