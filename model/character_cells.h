#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bit_pattern.h"
#include "code_text.h"
#include "display_description.h"
#include "pattern.h"
#include "pattern_set.h"
#include "text_import.h"

namespace quorvane {

// The custom characters of a character LCD controller's character RAM: 8 bytes per character,
// its top row first, each row in the 5 low bits with the leftmost column in bit 4. A row of
// cells is a grid of 5 * n columns and 8 rows (cell c in columns 5c to 5c + 4), as a character
// cell module's pattern is; a single character is such a grid of one cell. With
// `cursorRowDark` the characters are 5 x 7: the eighth row, where the controller draws the
// cursor, is written as 0 and read back dark.

// True for a grid of 5 * n columns (n in 1-8) and 8 rows.
bool isCellGrid(const DisplayDescription& desc);

// The 8 * n bytes of the cells, first cell first; empty unless isCellGrid(desc) and the
// pattern is of its size.
std::vector<std::uint8_t> cellBytes(const DisplayDescription& desc, const BitPattern& pattern,
                                    bool cursorRowDark = false);
// Sets every element of `pattern` (made the grid's size) from exactly 8 * n bytes; bits 5-7 of
// a byte are ignored, as the controller ignores them. False, and nothing changed, for another
// count or a description that is not a cell grid.
bool setCellBytes(const DisplayDescription& desc, BitPattern& pattern,
                  std::span<const std::uint8_t> bytes, bool cursorRowDark = false);
// Reads 8 * n values of 5 bits (as readImportValues does) and sets the cells; a rejected text
// leaves `pattern` untouched and says why.
ImportResult importCells(const DisplayDescription& desc, BitPattern& pattern, std::string_view text,
                         bool cursorRowDark = false);

// The character RAM load for a set of custom characters: 8 bytes each, in set order, 64 for a
// full set of 8. `error` says why there are no bytes: a set of another description than
// 5 x 8, an empty set or more than 8 characters.
struct CgramResult {
    std::vector<std::uint8_t> bytes;
    std::string error;
    explicit operator bool() const { return error.empty(); }
};
CgramResult cgramBytes(const PatternSet& characters, bool cursorRowDark = false);

// The code of the cells or of a set of characters: one array with a row of 8 bytes per cell
// (commented "cell 1" ...) or per character (commented with its entry name), as setCode writes
// a set of 5 x 8 frames. A name isValidCodeName refuses becomes "custom_characters". Empty
// where cellBytes or cgramBytes give no bytes.
std::string cellCode(const CodeStyle& style, std::string_view name, const DisplayDescription& desc,
                     const BitPattern& pattern, bool cursorRowDark = false);
std::string cgramCode(const CodeStyle& style, std::string_view name, const PatternSet& characters,
                      bool cursorRowDark = false);
// The code of frames of a row of cells: one array with a row of 8 bytes per cell and frame,
// frame by frame, commented with the frame's name and the cell ("wave, cell 2"; a single cell
// with the frame's name alone, as cgramCode). Empty unless every frame is a pattern of `desc`
// and isCellGrid(desc).
std::string cellSetCode(const CodeStyle& style, std::string_view name,
                        const DisplayDescription& desc, std::span<const PatternEntry> frames,
                        bool cursorRowDark = false);

}  // namespace quorvane
