#include "module_paste.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "character_cells.h"
#include "matrix_chain.h"
#include "set_commands.h"

namespace quorvane {
namespace {

using Values = std::vector<std::uint64_t>;

std::string countText(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The patterns of `per` values each that the pasted values hold: one group per pattern, or a
// flat list of whole patterns (one group of a whole pattern is one pattern too). Groups of
// `part` values each (the chain's modules, the cells) are joined into patterns first.
struct Split {
    std::vector<Values> patterns;
    std::string error;
};
Split splitPatterns(const PastedCode& code, std::size_t per, std::size_t part,
                    const std::string& noun) {
    Split split;
    Values flat;
    if (code.grouped) {
        const bool byParts = std::all_of(code.groups.begin(), code.groups.end(),
                                         [part](const Values& g) { return g.size() == part; });
        if (byParts && code.groups.size() * part == per) {
            for (const Values& group : code.groups) {
                flat.insert(flat.end(), group.begin(), group.end());
            }
        } else {
            for (std::size_t g = 0; g < code.groups.size(); ++g) {
                if (code.groups[g].size() != per) {
                    split.error = "entry " + std::to_string(g + 1) + " has " +
                                  countText(code.groups[g].size(), "value", "values") + "; " +
                                  noun + " needs " + std::to_string(per);
                    return split;
                }
            }
            split.patterns = code.groups;
            return split;
        }
    } else {
        flat = code.values;
    }
    if (flat.empty() || flat.size() % per != 0) {
        split.error = "found " + countText(flat.size(), "value", "values") + "; " + noun +
                      " needs " + std::to_string(per);
        return split;
    }
    for (std::size_t at = 0; at < flat.size(); at += per) {
        split.patterns.emplace_back(flat.begin() + static_cast<std::ptrdiff_t>(at),
                                    flat.begin() + static_cast<std::ptrdiff_t>(at + per));
    }
    return split;
}

std::string byteRangeError(std::uint64_t value, const std::string& noun) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string hex;
    for (std::uint64_t rest = value; rest != 0 || hex.empty(); rest >>= 4) {
        hex.insert(hex.begin(), kHex[rest & 0xF]);
    }
    return "0x" + hex + " (" + std::to_string(value) + ") is out of range: " + noun +
           " takes 0 to 0xFF";
}

// Chains and cells: patterns of bytes, turned into the module's elements by `toPattern`.
template <typename ToPattern>
ModulePaste pasteBytes(const PastedCode& code, const ModuleDescription& module, std::size_t per,
                       std::size_t part, const std::string& noun, bool takesSet,
                       ToPattern toPattern) {
    ModulePaste paste;
    const Split split = splitPatterns(code, per, part, noun);
    if (!split.error.empty()) {
        paste.error = split.error;
        return paste;
    }
    if (split.patterns.size() > 1 && !takesSet) {
        paste.error = "found " + countText(split.patterns.size(), "pattern", "patterns") + "; " +
                      noun + " shows one";
        return paste;
    }
    if (split.patterns.size() > kMaxSetEntries) {
        paste.error = "a set holds at most " + std::to_string(kMaxSetEntries) + " entries";
        return paste;
    }
    std::vector<BitPattern> patterns;
    for (const Values& values : split.patterns) {
        std::vector<std::uint8_t> bytes;
        bytes.reserve(values.size());
        for (const std::uint64_t value : values) {
            if (value > 0xFF) {
                paste.error = byteRangeError(value, noun);
                return paste;
            }
            bytes.push_back(static_cast<std::uint8_t>(value));
        }
        BitPattern pattern(module.display().elementCount());
        if (!toPattern(pattern, bytes)) {
            paste.error = "the values do not fit " + noun;
            return paste;
        }
        patterns.push_back(std::move(pattern));
    }
    if (patterns.size() == 1) {
        paste.pattern = std::move(patterns.front());
        return paste;
    }
    PatternSet set(module.display());
    for (const BitPattern& bits : patterns) {
        set.add(*Pattern::fromBits(module.display(), bits));
    }
    paste.set = std::move(set);
    return paste;
}

}  // namespace

ModulePaste pasteIntoModule(const PasteResult& read, const ModuleDescription& module,
                            const DisplayWiring& wiring, bool takesSet) {
    ModulePaste paste;
    if (!read.code) {
        paste.error = read.error.empty() ? "found no values" : read.error;
        return paste;
    }
    const PastedCode& code = *read.code;
    const DisplayDescription& desc = module.display();
    if (const MatrixChain* chain = module.chain()) {
        const auto modules = static_cast<std::size_t>(chain->moduleCount());
        return pasteBytes(
            code, module, modules * MatrixChain::kModuleSide, MatrixChain::kModuleSide,
            "the chain of " + countText(modules, "module", "modules"), takesSet,
            [chain](BitPattern& pattern, const std::vector<std::uint8_t>& bytes) {
                std::vector<ModuleBytes> each(bytes.size() / MatrixChain::kModuleSide);
                for (std::size_t k = 0; k < bytes.size(); ++k) {
                    each[k / MatrixChain::kModuleSide][k % MatrixChain::kModuleSide] = bytes[k];
                }
                return setChainModuleBytes(*chain, pattern, each);
            });
    }
    if (module.kind() == ModuleKind::CharacterCells) {
        const auto cells = static_cast<std::size_t>(module.cells());
        return pasteBytes(
            code, module, cells * kCellRows, kCellRows,
            countText(cells, "character cell", "character cells"), takesSet,
            [&desc, &module](BitPattern& pattern, const std::vector<std::uint8_t>& bytes) {
                return setCellBytes(desc, pattern, bytes, module.cursorRowDark());
            });
    }
    const auto* matrix = std::get_if<MatrixWiring>(&wiring);
    const MatrixLines lines = matrix != nullptr ? matrix->lines : MatrixLines::Rows;
    const PasteFit one = fitPaste(read, desc, PasteUse::Pattern, lines);
    if (one.fits()) {
        BitPattern pattern(desc.elementCount());
        if (setWiredNumbers(desc, pattern, wiring, one.patterns.front())) {
            paste.pattern = std::move(pattern);
        } else {
            paste.error = "the wiring does not fit the module";
        }
        return paste;
    }
    if (!takesSet) {
        paste.error = one.error;
        return paste;
    }
    const PasteFit many = fitPaste(read, desc, PasteUse::Set, lines);
    if (!many.fits()) {
        // A flat list is most likely meant as one pattern: say what that needs.
        paste.error = code.grouped ? many.error : one.error;
        return paste;
    }
    if (many.patterns.size() > kMaxSetEntries) {
        paste.error = "a set holds at most " + std::to_string(kMaxSetEntries) + " entries";
        return paste;
    }
    PatternSet set(desc);
    for (const Values& numbers : many.patterns) {
        BitPattern bits(desc.elementCount());
        if (!setWiredNumbers(desc, bits, wiring, numbers)) {
            paste.error = "the wiring does not fit the module";
            return paste;
        }
        set.add(*Pattern::fromBits(desc, bits));
    }
    paste.set = std::move(set);
    return paste;
}

}  // namespace quorvane
