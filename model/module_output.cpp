#include "module_output.h"

#include "character_cells.h"
#include "mask_text.h"
#include "matrix_chain.h"

namespace quorvane {

namespace {

MatrixLines linesOf(const DisplayWiring& wiring) {
    const auto* matrix = std::get_if<MatrixWiring>(&wiring);
    return matrix != nullptr ? matrix->lines : MatrixLines::Rows;
}

bool isCells(const ModuleDescription* module) {
    return module != nullptr && module->kind() == ModuleKind::CharacterCells;
}

// Chains and character cells send the bytes their driver chips hold, whatever the wiring.
bool sendsDriverBytes(const ModuleDescription* module) {
    return (module != nullptr && module->chain() != nullptr) || isCells(module);
}

}  // namespace

std::vector<std::uint64_t> outputValues(const DisplayDescription& desc,
                                        const ModuleDescription* module,
                                        const DisplayWiring& wiring, const BitPattern& pattern) {
    if (pattern.size() != desc.elementCount()) {
        return {};
    }
    if (const MatrixChain* chain = module != nullptr ? module->chain() : nullptr) {
        std::vector<std::uint64_t> values;
        for (const ModuleBytes& bytes : chainModuleBytes(*chain, pattern)) {
            values.insert(values.end(), bytes.begin(), bytes.end());
        }
        return values;
    }
    if (isCells(module)) {
        const std::vector<std::uint8_t> bytes = cellBytes(desc, pattern, module->cursorRowDark());
        return {bytes.begin(), bytes.end()};
    }
    return wiredNumbers(desc, pattern, wiring);
}

std::string outputText(const DisplayDescription& desc, const ModuleDescription* module,
                       const DisplayWiring& wiring, const BitPattern& pattern, Notation notation) {
    if (pattern.size() != desc.elementCount() || !wiringFits(desc, wiring)) {
        return {};
    }
    if (sendsDriverBytes(module)) {
        return valuesText(outputValues(desc, module, wiring, pattern), 8, notation);
    }
    return wiredText(desc, pattern, wiring, notation);
}

int outputValueBits(const DisplayDescription& desc, const ModuleDescription* module,
                    const DisplayWiring& wiring) {
    if (sendsDriverBytes(module)) {
        return 8;
    }
    return wiredValueBits(desc, wiring);
}

std::string outputCode(const CodeStyle& style, std::string_view name,
                       const DisplayDescription& desc, const ModuleDescription* module,
                       const DisplayWiring& wiring, const BitPattern& pattern) {
    if (const MatrixChain* chain = module != nullptr ? module->chain() : nullptr) {
        return chainCode(style, name, *chain, pattern);
    }
    if (isCells(module)) {
        return cellCode(style, name, desc, pattern, module->cursorRowDark());
    }
    return patternCode(style, name, desc, wiredNumbers(desc, pattern, wiring), linesOf(wiring));
}

std::string outputSetCode(const CodeStyle& style, std::string_view name,
                          const DisplayDescription& desc, const ModuleDescription* module,
                          const DisplayWiring& wiring, const PatternSet& set) {
    if (const MatrixChain* chain = module != nullptr ? module->chain() : nullptr) {
        return chainSetCode(style, name, *chain, set.entries());
    }
    if (isCells(module)) {
        return cellSetCode(style, name, desc, set.entries(), module->cursorRowDark());
    }
    std::vector<CodeEntry> entries;
    entries.reserve(set.size());
    for (const PatternEntry& entry : set.entries()) {
        entries.push_back({entry.name, wiredNumbers(desc, entry.pattern.bits(), wiring)});
    }
    return setCode(style, name, desc, entries, linesOf(wiring));
}

}  // namespace quorvane
