#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "display_description.h"
#include "matrix_chain.h"

namespace quorvane {

// What a module is, as the firmware author wires it.
enum class ModuleKind : std::uint8_t {
    SegmentDigits,   // 1-16 digits of one segment set, optionally with a clock colon
    DotMatrix,       // a grid of 1 x 1 to 64 x 64 LEDs, optionally chained 8 x 8 modules
    CharacterCells,  // 1-8 custom characters of a character LCD, 5 x 8 each
};

// "Seven-segment digits", "Fourteen-segment digits", "Fifteen-element digits",
// "Sixteen-segment digits", "Dot matrix", "Character cells": the names a kind list shows.
std::string_view moduleKindName(ModuleKind kind, SegmentSet set = SegmentSet::Seven);

// Character cells: each cell is 5 columns by 8 rows; the controller holds 8 of them.
inline constexpr int kCellColumns = 5;
inline constexpr int kCellRows = 8;
inline constexpr int kMaxCells = 8;

// The problem with `name` as the module's array name in any of the code languages, as a
// sentence ("“in” is a keyword in Python."), or empty when every language takes it.
std::string moduleNameProblem(std::string_view name);

struct ModuleResult;

// A module's description: its name (the name of its array in code), its kind and size and the
// options of the kind. A value; every one that exists is valid.
//
// The module's elements and pattern are those of display(): segment digits as DisplayDescription
// numbers them; a dot matrix (chained or not) as its grid; character cells as one grid of
// 5 * cells columns and 8 rows, cell c in columns 5c to 5c + 4.
class ModuleDescription {
  public:
    // Segment digits; the colon needs four seven-segment digits (clock modules light it with
    // digit 2's point bit).
    static ModuleResult segmentDigits(std::string_view name, SegmentSet set, int digits,
                                      bool colon = false);
    static ModuleResult dotMatrix(std::string_view name, int columns, int rows);
    // A grid of chained 8 x 8 modules, the chain's size.
    static ModuleResult chainedMatrix(std::string_view name, const MatrixChain& chain);
    // 1-8 cells; with `cursorRowDark` the cells are 5 x 7 characters whose eighth row, where the
    // controller draws its cursor, always stays dark.
    static ModuleResult characterCells(std::string_view name, int cells = kMaxCells,
                                       bool cursorRowDark = false);

    ModuleKind kind() const { return kind_; }
    const std::string& name() const { return name_; }
    const DisplayDescription& display() const { return display_; }

    bool hasColon() const { return colon_; }
    // The element that lights the colon (digit 2's point); -1 without a colon.
    int colonElement() const;
    // The chain of a chained dot matrix; null otherwise.
    const MatrixChain* chain() const { return chain_ ? &*chain_ : nullptr; }
    int cells() const {
        return kind_ == ModuleKind::CharacterCells ? display_.columns() / kCellColumns : 0;
    }
    bool cursorRowDark() const { return cursorRowDark_; }
    // True for the elements the module never lights: the cursor row of 5 x 7 cells.
    bool alwaysDark(int element) const;

    // The same module under another name; the same checks as when it was made.
    ModuleResult renamed(std::string_view name) const;

    // What a screen reader says for an element: the display's spokenName, for character cells
    // "cell 1, row 2, column 4" (counted from 1); empty outside.
    std::string spokenName(int element) const;
    // "4 seven-segment digits with colon", "32 × 8 dot matrix of 4 × 1 chained modules",
    // "8 character cells, 5 × 7".
    std::string description() const;

    bool operator==(const ModuleDescription&) const = default;

  private:
    explicit ModuleDescription(const DisplayDescription& display) : display_(display) {}
    static ModuleResult named(ModuleDescription module, std::string_view name);

    ModuleKind kind_ = ModuleKind::SegmentDigits;
    std::string name_;
    DisplayDescription display_;
    bool colon_ = false;
    std::optional<MatrixChain> chain_;
    bool cursorRowDark_ = false;
};

struct ModuleResult {
    std::optional<ModuleDescription> module;
    std::string error;  // empty when made
    explicit operator bool() const { return module.has_value(); }
};

}  // namespace quorvane
