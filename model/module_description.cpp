#include "module_description.h"

#include "code_text.h"
#include "display_layout.h"

namespace quorvane {

namespace {

std::string sizeText(int columns, int rows) {
    return std::to_string(columns) + " × " + std::to_string(rows);
}

ModuleResult refused(std::string message) {
    return {std::nullopt, std::move(message)};
}

}  // namespace

std::string_view moduleKindName(ModuleKind kind, SegmentSet set) {
    switch (kind) {
        case ModuleKind::DotMatrix:
            return "Dot matrix";
        case ModuleKind::CharacterCells:
            return "Character cells";
        case ModuleKind::SegmentDigits:
            break;
    }
    switch (set) {
        case SegmentSet::Fourteen:
            return "Fourteen-segment digits";
        case SegmentSet::Fifteen:
            return "Fifteen-element digits";
        case SegmentSet::Sixteen:
            return "Sixteen-segment digits";
        case SegmentSet::Seven:
            break;
    }
    return "Seven-segment digits";
}

std::string moduleNameProblem(std::string_view name) {
    for (const CodeLanguage language : kCodeLanguages) {
        std::string problem = nameProblem(language, name);
        if (!problem.empty()) {
            return problem;
        }
    }
    return {};
}

ModuleResult ModuleDescription::named(ModuleDescription module, std::string_view name) {
    std::string problem = moduleNameProblem(name);
    if (!problem.empty()) {
        return refused(std::move(problem));
    }
    module.name_ = std::string(name);
    return {std::move(module), {}};
}

ModuleResult ModuleDescription::segmentDigits(std::string_view name, SegmentSet set, int digits,
                                              bool colon) {
    const std::optional<DisplayDescription> display = DisplayDescription::segments(set, digits);
    if (!display) {
        return refused("A segment module has 1 to " +
                       std::to_string(DisplayDescription::kMaxDigits) + " digits, not " +
                       std::to_string(digits) + ".");
    }
    if (colon && !clockColon(*display)) {
        return refused("Only a module of four seven-segment digits has the clock colon.");
    }
    ModuleDescription module(*display);
    module.kind_ = ModuleKind::SegmentDigits;
    module.colon_ = colon;
    return named(std::move(module), name);
}

ModuleResult ModuleDescription::dotMatrix(std::string_view name, int columns, int rows) {
    const std::optional<DisplayDescription> display = DisplayDescription::grid(columns, rows);
    if (!display) {
        return refused("A dot matrix has 1 to " + std::to_string(DisplayDescription::kMaxGridSide) +
                       " columns and rows, not " + sizeText(columns, rows) + ".");
    }
    ModuleDescription module(*display);
    module.kind_ = ModuleKind::DotMatrix;
    return named(std::move(module), name);
}

ModuleResult ModuleDescription::chainedMatrix(std::string_view name, const MatrixChain& chain) {
    ModuleDescription module(chain.display());
    module.kind_ = ModuleKind::DotMatrix;
    module.chain_ = chain;
    return named(std::move(module), name);
}

ModuleResult ModuleDescription::characterCells(std::string_view name, int cells,
                                               bool cursorRowDark) {
    if (cells < 1 || cells > kMaxCells) {
        return refused("A character LCD holds 1 to " + std::to_string(kMaxCells) +
                       " custom characters, not " + std::to_string(cells) + ".");
    }
    ModuleDescription module(*DisplayDescription::grid(cells * kCellColumns, kCellRows));
    module.kind_ = ModuleKind::CharacterCells;
    module.cursorRowDark_ = cursorRowDark;
    return named(std::move(module), name);
}

int ModuleDescription::colonElement() const {
    return colon_ ? clockColon(display_)->element : -1;
}

bool ModuleDescription::alwaysDark(int element) const {
    return cursorRowDark_ && display_.rowOf(element) == kCellRows - 1;
}

ModuleResult ModuleDescription::renamed(std::string_view name) const {
    return named(*this, name);
}

std::string ModuleDescription::spokenName(int element) const {
    if (kind_ != ModuleKind::CharacterCells || element < 0 || element >= display_.elementCount()) {
        return display_.spokenName(element);
    }
    const int column = display_.columnOf(element);
    return "cell " + std::to_string(column / kCellColumns + 1) + ", row " +
           std::to_string(display_.rowOf(element) + 1) + ", column " +
           std::to_string(column % kCellColumns + 1);
}

std::string ModuleDescription::description() const {
    switch (kind_) {
        case ModuleKind::SegmentDigits: {
            const int digits = display_.digits();
            std::string text = std::to_string(digits) + " " +
                               std::string(segmentSetWord(display_.segmentSet())) +
                               (display_.segmentSet() == SegmentSet::Fifteen ? "-element digit"
                                                                             : "-segment digit");
            if (digits > 1) {
                text += 's';
            }
            return colon_ ? text + " with colon" : text;
        }
        case ModuleKind::DotMatrix: {
            std::string text = sizeText(display_.columns(), display_.rows()) + " dot matrix";
            if (chain_) {
                text += " of " + sizeText(chain_->modulesAcross(), chain_->modulesDown()) +
                        " chained modules";
            }
            return text;
        }
        case ModuleKind::CharacterCells:
            break;
    }
    const int count = cells();
    return std::to_string(count) + (count == 1 ? " character cell, " : " character cells, ") +
           (cursorRowDark_ ? "5 × 7" : "5 × 8");
}

}  // namespace quorvane
