#include "matrix_chain.h"

#include <algorithm>

namespace quorvane {

namespace {

constexpr int kSide = MatrixChain::kModuleSide;

struct Led {
    int row;
    int column;
};

// Where the module's own LED at register `row`, bit 7 - `column` shows inside the module's
// square on the panel: mirrored first, then turned clockwise.
Led mountedAt(ChainedModule module, Led own) {
    Led at = module.mirrored ? Led{own.row, kSide - 1 - own.column} : own;
    switch (module.rotation) {
        case ModuleRotation::R90:
            return {at.column, kSide - 1 - at.row};
        case ModuleRotation::R180:
            return {kSide - 1 - at.row, kSide - 1 - at.column};
        case ModuleRotation::R270:
            return {kSide - 1 - at.column, at.row};
        case ModuleRotation::R0:
            break;
    }
    return at;
}

// Calls `use(module, register, bit, element)` for every LED of the chain: `element` is the
// grid's element the module's bit drives.
template <class Use>
void forEachLed(const MatrixChain& chain, Use use) {
    const int columns = chain.columns();
    for (int index = 0; index < chain.moduleCount(); ++index) {
        const ModulePlace place = chain.placeOf(index);
        const ChainedModule module = chain.module(index);
        for (int reg = 0; reg < kSide; ++reg) {
            for (int column = 0; column < kSide; ++column) {
                const Led at = mountedAt(module, {reg, column});
                const int element =
                    (place.row * kSide + at.row) * columns + place.column * kSide + at.column;
                use(index, reg, kSide - 1 - column, element);
            }
        }
    }
}

std::vector<std::uint64_t> flatValues(std::span<const ModuleBytes> modules) {
    std::vector<std::uint64_t> values;
    values.reserve(modules.size() * kSide);
    for (const ModuleBytes& bytes : modules) {
        values.insert(values.end(), bytes.begin(), bytes.end());
    }
    return values;
}

// readImportValues reads lists of at most 64 values; a chain has up to 512. The first field
// keeps its exact reading; later slices start after a comma.
std::optional<std::vector<std::uint64_t>> readLongList(std::string_view text, int count) {
    constexpr int kSlice = 64;
    if (count < 1 || std::ranges::count(text, ',') != count - 1) {
        return std::nullopt;
    }
    std::vector<std::uint64_t> values;
    values.reserve(static_cast<std::size_t>(count));
    std::size_t start = 0;
    while (static_cast<int>(values.size()) < count) {
        const int fields = std::min(kSlice, count - static_cast<int>(values.size()));
        // The slice ends at its own last value: before the comma after it, or at the end.
        std::size_t end = text.find(',', start);
        for (int f = 1; f < fields && end != std::string_view::npos; ++f) {
            end = text.find(',', end + 1);
        }
        const std::string_view slice = text.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        const auto read = readImportValues(slice, fields, kSide);
        if (!read) {
            return std::nullopt;
        }
        values.insert(values.end(), read->begin(), read->end());
        start = end == std::string_view::npos ? text.size() : end + 1;
    }
    return values;
}

std::string placeName(const MatrixChain& chain, int index) {
    const ModulePlace place = chain.placeOf(index);
    return "module " + std::to_string(index + 1) + ", row " + std::to_string(place.row + 1) +
           ", column " + std::to_string(place.column + 1);
}

}  // namespace

ChainResult MatrixChain::make(int columns, int rows, ChainStart start, ChainRows rowOrder) {
    const auto fits = [](int side) {
        return side >= kSide && side <= DisplayDescription::kMaxGridSide && side % kSide == 0;
    };
    if (!fits(columns) || !fits(rows)) {
        return {std::nullopt,
                "A chain of 8 × 8 modules needs columns and rows that are multiples "
                "of 8 from 8 to 64; " +
                    std::to_string(columns) + " × " + std::to_string(rows) + " is not."};
    }
    MatrixChain chain;
    chain.modulesAcross_ = columns / kSide;
    chain.modulesDown_ = rows / kSide;
    chain.start_ = start;
    chain.rowOrder_ = rowOrder;
    chain.modules_.assign(static_cast<std::size_t>(chain.moduleCount()), ChainedModule{});
    return {chain, {}};
}

ChainedModule MatrixChain::module(int index) const {
    if (index < 0 || index >= moduleCount()) {
        return {};
    }
    return modules_[static_cast<std::size_t>(index)];
}

bool MatrixChain::setModule(int index, ChainedModule module) {
    if (index < 0 || index >= moduleCount()) {
        return false;
    }
    modules_[static_cast<std::size_t>(index)] = module;
    return true;
}

void MatrixChain::setAllModules(ChainedModule module) {
    std::ranges::fill(modules_, module);
}

ModulePlace MatrixChain::placeOf(int index) const {
    if (index < 0 || index >= moduleCount()) {
        return {-1, -1};
    }
    const int row = index / modulesAcross_;
    const int step = index % modulesAcross_;
    bool fromLeft = start_ == ChainStart::Left;
    if (rowOrder_ == ChainRows::Serpentine && row % 2 == 1) {
        fromLeft = !fromLeft;
    }
    return {fromLeft ? step : modulesAcross_ - 1 - step, row};
}

int MatrixChain::indexAt(ModulePlace place) const {
    if (place.column < 0 || place.column >= modulesAcross_ || place.row < 0 ||
        place.row >= modulesDown_) {
        return -1;
    }
    bool fromLeft = start_ == ChainStart::Left;
    if (rowOrder_ == ChainRows::Serpentine && place.row % 2 == 1) {
        fromLeft = !fromLeft;
    }
    const int step = fromLeft ? place.column : modulesAcross_ - 1 - place.column;
    return place.row * modulesAcross_ + step;
}

int MatrixChain::moduleOfLed(int column, int row) const {
    if (column < 0 || row < 0) {
        return -1;
    }
    return indexAt({column / kSide, row / kSide});
}

std::string MatrixChain::description() const {
    std::string text = std::to_string(modulesAcross_) + " × " + std::to_string(modulesDown_) +
                       " modules, first at the " + (start_ == ChainStart::Left ? "left" : "right");
    if (modulesDown_ > 1) {
        text += rowOrder_ == ChainRows::Serpentine ? ", serpentine" : ", rows in order";
    }
    return text;
}

std::vector<ModuleBytes> chainModuleBytes(const MatrixChain& chain, const BitPattern& pattern) {
    if (pattern.size() != chain.columns() * chain.rows()) {
        return {};
    }
    std::vector<ModuleBytes> modules(static_cast<std::size_t>(chain.moduleCount()), ModuleBytes{});
    forEachLed(chain, [&](int index, int reg, int bit, int element) {
        if (pattern.test(element)) {
            modules[static_cast<std::size_t>(index)][static_cast<std::size_t>(reg)] |=
                static_cast<std::uint8_t>(1u << bit);
        }
    });
    return modules;
}

bool setChainModuleBytes(const MatrixChain& chain, BitPattern& pattern,
                         std::span<const ModuleBytes> modules) {
    if (static_cast<int>(modules.size()) != chain.moduleCount()) {
        return false;
    }
    BitPattern shown(chain.columns() * chain.rows());
    forEachLed(chain, [&](int index, int reg, int bit, int element) {
        shown.set(
            element,
            ((modules[static_cast<std::size_t>(index)][static_cast<std::size_t>(reg)] >> bit) &
             1u) != 0);
    });
    pattern = std::move(shown);
    return true;
}

std::vector<std::uint8_t> chainShiftOrder(std::span<const ModuleBytes> modules) {
    std::vector<std::uint8_t> shifted;
    shifted.reserve(modules.size() * kSide);
    for (std::size_t reg = 0; reg < kSide; ++reg) {
        for (const ModuleBytes& bytes : modules) {
            shifted.push_back(bytes[reg]);
        }
    }
    return shifted;
}

std::optional<std::vector<ModuleBytes>> modulesFromShiftOrder(std::span<const std::uint8_t> shifted,
                                                              int moduleCount) {
    if (moduleCount < 1 || shifted.size() != static_cast<std::size_t>(moduleCount) * kSide) {
        return std::nullopt;
    }
    std::vector<ModuleBytes> modules(static_cast<std::size_t>(moduleCount), ModuleBytes{});
    for (std::size_t k = 0; k < shifted.size(); ++k) {
        modules[k % modules.size()][k / modules.size()] = shifted[k];
    }
    return modules;
}

std::string chainText(const MatrixChain& chain, const BitPattern& pattern, Notation notation) {
    const std::vector<ModuleBytes> modules = chainModuleBytes(chain, pattern);
    if (modules.empty()) {
        return {};
    }
    return valuesText(flatValues(modules), kSide, notation);
}

ImportResult importChain(const MatrixChain& chain, BitPattern& pattern, std::string_view text) {
    const int count = chain.moduleCount() * kSide;
    const auto values = readLongList(text, count);
    if (!values) {
        return {listImportError(count)};
    }
    std::vector<ModuleBytes> modules(static_cast<std::size_t>(chain.moduleCount()), ModuleBytes{});
    for (std::size_t k = 0; k < values->size(); ++k) {
        modules[k / kSide][k % kSide] = static_cast<std::uint8_t>((*values)[k] & 0xFFu);
    }
    setChainModuleBytes(chain, pattern, modules);
    return {};
}

namespace {

// Appends a row per module of the pattern's chain bytes; false for a pattern of another size.
bool appendModuleEntries(const MatrixChain& chain, const BitPattern& pattern,
                         std::string_view frame, std::vector<CodeEntry>& entries) {
    const std::vector<ModuleBytes> modules = chainModuleBytes(chain, pattern);
    if (modules.empty()) {
        return false;
    }
    for (std::size_t index = 0; index < modules.size(); ++index) {
        std::string comment = frame.empty() ? std::string() : std::string(frame) + ", ";
        comment += placeName(chain, static_cast<int>(index));
        entries.push_back({std::move(comment), std::vector<std::uint64_t>(modules[index].begin(),
                                                                          modules[index].end())});
    }
    return true;
}

std::string chainEntriesCode(const CodeStyle& style, std::string_view name,
                             std::span<const CodeEntry> entries) {
    const std::string_view safeName =
        isValidCodeName(style.language, name) ? name : std::string_view("matrix_chain");
    return setCode(style, safeName, DisplayDescription::matrix8x8(), entries);
}

}  // namespace

std::string chainCode(const CodeStyle& style, std::string_view name, const MatrixChain& chain,
                      const BitPattern& pattern) {
    std::vector<CodeEntry> entries;
    if (!appendModuleEntries(chain, pattern, {}, entries)) {
        return {};
    }
    return chainEntriesCode(style, name, entries);
}

std::string chainSetCode(const CodeStyle& style, std::string_view name, const MatrixChain& chain,
                         std::span<const PatternEntry> frames) {
    std::vector<CodeEntry> entries;
    for (const PatternEntry& frame : frames) {
        if (!appendModuleEntries(chain, frame.pattern.bits(), frame.name, entries)) {
            return {};
        }
    }
    return chainEntriesCode(style, name, entries);
}

}  // namespace quorvane
