#include "character_cells.h"

namespace quorvane {

namespace {

constexpr int kColumns = 5;
constexpr int kRows = 8;
constexpr int kMaxCharacters = 8;
constexpr int kCursorRow = kRows - 1;

const DisplayDescription& cellDescription() {
    static const DisplayDescription desc = *DisplayDescription::grid(kColumns, kRows);
    return desc;
}

// Calls `use(byteIndex, bit, element)` for every LED of every cell of a cell grid.
template <class Use>
void forEachCellLed(const DisplayDescription& desc, Use use) {
    const int cells = desc.columns() / kColumns;
    for (int cell = 0; cell < cells; ++cell) {
        for (int row = 0; row < kRows; ++row) {
            for (int column = 0; column < kColumns; ++column) {
                use(cell * kRows + row, kColumns - 1 - column,
                    desc.element(cell * kColumns + column, row));
            }
        }
    }
}

bool darkRow(int byteIndex, bool cursorRowDark) {
    return cursorRowDark && byteIndex % kRows == kCursorRow;
}

std::string codeOf(const CodeStyle& style, std::string_view name,
                   std::span<const CodeEntry> entries) {
    const std::string_view safeName =
        isValidCodeName(style.language, name) ? name : std::string_view("custom_characters");
    return setCode(style, safeName, cellDescription(), entries);
}

std::vector<CodeEntry> entriesOf(std::span<const std::uint8_t> bytes) {
    std::vector<CodeEntry> entries;
    for (std::size_t first = 0; first + kRows <= bytes.size(); first += kRows) {
        entries.push_back(
            {{},
             std::vector<std::uint64_t>(bytes.begin() + static_cast<long>(first),
                                        bytes.begin() + static_cast<long>(first + kRows))});
    }
    return entries;
}

}  // namespace

bool isCellGrid(const DisplayDescription& desc) {
    return desc.isGrid() && desc.rows() == kRows && desc.columns() % kColumns == 0 &&
           desc.columns() <= kColumns * kMaxCharacters;
}

std::vector<std::uint8_t> cellBytes(const DisplayDescription& desc, const BitPattern& pattern,
                                    bool cursorRowDark) {
    if (!isCellGrid(desc) || pattern.size() != desc.elementCount()) {
        return {};
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(desc.columns() / kColumns * kRows), 0);
    forEachCellLed(desc, [&](int byteIndex, int bit, int element) {
        if (pattern.test(element) && !darkRow(byteIndex, cursorRowDark)) {
            bytes[static_cast<std::size_t>(byteIndex)] |= static_cast<std::uint8_t>(1u << bit);
        }
    });
    return bytes;
}

bool setCellBytes(const DisplayDescription& desc, BitPattern& pattern,
                  std::span<const std::uint8_t> bytes, bool cursorRowDark) {
    if (!isCellGrid(desc) ||
        bytes.size() != static_cast<std::size_t>(desc.columns() / kColumns * kRows)) {
        return false;
    }
    BitPattern cells(desc.elementCount());
    forEachCellLed(desc, [&](int byteIndex, int bit, int element) {
        cells.set(element, !darkRow(byteIndex, cursorRowDark) &&
                               ((bytes[static_cast<std::size_t>(byteIndex)] >> bit) & 1u) != 0);
    });
    pattern = std::move(cells);
    return true;
}

ImportResult importCells(const DisplayDescription& desc, BitPattern& pattern, std::string_view text,
                         bool cursorRowDark) {
    if (!isCellGrid(desc)) {
        return {"ERROR - this display is not a row of 5 x 8 character cells"};
    }
    const int count = desc.columns() / kColumns * kRows;
    const auto values = readImportValues(text, count, kColumns);
    if (!values) {
        return {listImportError(count)};
    }
    const std::vector<std::uint8_t> bytes(values->begin(), values->end());
    setCellBytes(desc, pattern, bytes, cursorRowDark);
    return {};
}

CgramResult cgramBytes(const PatternSet& characters, bool cursorRowDark) {
    if (characters.desc() != cellDescription()) {
        return {{}, "Custom characters are 5 × 8 cells."};
    }
    if (characters.empty()) {
        return {{}, "There are no custom characters to load."};
    }
    if (characters.size() > static_cast<std::size_t>(kMaxCharacters)) {
        return {{},
                "The character RAM holds 8 custom characters; the set has " +
                    std::to_string(characters.size()) + "."};
    }
    CgramResult result;
    for (const PatternEntry& entry : characters.entries()) {
        const std::vector<std::uint8_t> bytes =
            cellBytes(cellDescription(), entry.pattern.bits(), cursorRowDark);
        result.bytes.insert(result.bytes.end(), bytes.begin(), bytes.end());
    }
    return result;
}

std::string cellCode(const CodeStyle& style, std::string_view name, const DisplayDescription& desc,
                     const BitPattern& pattern, bool cursorRowDark) {
    const std::vector<std::uint8_t> bytes = cellBytes(desc, pattern, cursorRowDark);
    if (bytes.empty()) {
        return {};
    }
    std::vector<CodeEntry> entries = entriesOf(bytes);
    for (std::size_t cell = 0; cell < entries.size(); ++cell) {
        entries[cell].name = "cell " + std::to_string(cell + 1);
    }
    return codeOf(style, name, entries);
}

std::string cgramCode(const CodeStyle& style, std::string_view name, const PatternSet& characters,
                      bool cursorRowDark) {
    const CgramResult cgram = cgramBytes(characters, cursorRowDark);
    if (!cgram) {
        return {};
    }
    std::vector<CodeEntry> entries = entriesOf(cgram.bytes);
    for (std::size_t k = 0; k < entries.size(); ++k) {
        entries[k].name = characters.get(k)->name;
    }
    return codeOf(style, name, entries);
}

std::string cellSetCode(const CodeStyle& style, std::string_view name,
                        const DisplayDescription& desc, std::span<const PatternEntry> frames,
                        bool cursorRowDark) {
    std::vector<CodeEntry> entries;
    for (const PatternEntry& frame : frames) {
        if (!(frame.pattern.desc() == desc)) {
            return {};
        }
        std::vector<CodeEntry> cells =
            entriesOf(cellBytes(desc, frame.pattern.bits(), cursorRowDark));
        if (cells.empty()) {
            return {};
        }
        for (std::size_t k = 0; k < cells.size(); ++k) {
            cells[k].name =
                cells.size() == 1 ? frame.name : frame.name + ", cell " + std::to_string(k + 1);
            entries.push_back(std::move(cells[k]));
        }
    }
    return isCellGrid(desc) ? codeOf(style, name, entries) : std::string();
}

}  // namespace quorvane
