#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bit_pattern.h"
#include "code_text.h"
#include "display_description.h"
#include "pattern_set.h"
#include "text_import.h"

namespace quorvane {

// How an 8 x 8 module of a chain sits on the panel: turned clockwise by a quarter turn or more
// as seen from the front, and mirrored (its columns run right to left) before it is turned.
enum class ModuleRotation : std::uint8_t { R0, R90, R180, R270 };

struct ChainedModule {
    ModuleRotation rotation = ModuleRotation::R0;
    bool mirrored = false;
    bool operator==(const ChainedModule&) const = default;
};

// Where the first module of the chain (the one wired to the microcontroller) sits in the top
// row of modules.
enum class ChainStart : std::uint8_t { Left, Right };
// How the chain goes on at the end of a row of modules: every row from the same side, or
// back the other way (serpentine).
enum class ChainRows : std::uint8_t { InOrder, Serpentine };

// A column and a row of modules on the panel, 0 the top left.
struct ModulePlace {
    int column = 0;
    int row = 0;
    bool operator==(const ModulePlace&) const = default;
};

// One module's eight digit registers in the order of their addresses (digit 0 first, register
// address 1). With no turn and no mirror register r holds the module's row r, its leftmost LED
// in bit 7.
using ModuleBytes = std::array<std::uint8_t, 8>;

struct ChainResult;

// A grid made of chained 8 x 8 driver modules (one driver chip per module, shifted through in
// chain order): its size in modules, the order of the chain, and each module's mounting. The
// grid's pattern is the picture as it is seen; the chain's bytes are what each module's driver
// must hold to show it.
class MatrixChain {
  public:
    static constexpr int kModuleSide = 8;
    static constexpr int kMaxModules = (DisplayDescription::kMaxGridSide / kModuleSide) *
                                       (DisplayDescription::kMaxGridSide / kModuleSide);

    // A chain of columns x rows LEDs, both multiples of 8 in 8-64, every module unturned and
    // not mirrored; a message saying what is wrong otherwise.
    static ChainResult make(int columns, int rows, ChainStart start = ChainStart::Left,
                            ChainRows rowOrder = ChainRows::InOrder);

    int columns() const { return modulesAcross_ * kModuleSide; }
    int rows() const { return modulesDown_ * kModuleSide; }
    int modulesAcross() const { return modulesAcross_; }
    int modulesDown() const { return modulesDown_; }
    int moduleCount() const { return modulesAcross_ * modulesDown_; }
    ChainStart start() const { return start_; }
    ChainRows rowOrder() const { return rowOrder_; }
    // The grid the chain shows.
    DisplayDescription display() const { return *DisplayDescription::grid(columns(), rows()); }

    // The mounting of module `index` (0 = first in the chain); unturned outside the chain.
    ChainedModule module(int index) const;
    // False, and nothing changed, for an index outside the chain.
    bool setModule(int index, ChainedModule module);
    void setAllModules(ChainedModule module);
    void setStart(ChainStart start) { start_ = start; }
    void setRowOrder(ChainRows order) { rowOrder_ = order; }

    // Where module `index` of the chain sits, and which module sits at `place`; {-1, -1} and
    // -1 outside.
    ModulePlace placeOf(int index) const;
    int indexAt(ModulePlace place) const;
    // The chain index of the module holding the grid's LED at `column`, `row`; -1 outside.
    int moduleOfLed(int column, int row) const;

    // For a tooltip: "4 × 1 modules, first at the left, in order", "…, serpentine".
    std::string description() const;

    bool operator==(const MatrixChain&) const = default;

  private:
    MatrixChain() = default;

    int modulesAcross_ = 1;
    int modulesDown_ = 1;
    ChainStart start_ = ChainStart::Left;
    ChainRows rowOrder_ = ChainRows::InOrder;
    std::vector<ChainedModule> modules_;  // chain order
};

struct ChainResult {
    std::optional<MatrixChain> chain;
    std::string error;  // empty when made
    explicit operator bool() const { return chain.has_value(); }
};

// The bytes of every module, in chain order, for a pattern of the chain's grid (elements row
// by row, as DisplayDescription numbers them); empty for a pattern of another size.
std::vector<ModuleBytes> chainModuleBytes(const MatrixChain& chain, const BitPattern& pattern);
// Sets every LED of `pattern` (made the grid's size) from exactly moduleCount() modules' bytes;
// false, and nothing changed, for another count.
bool setChainModuleBytes(const MatrixChain& chain, BitPattern& pattern,
                         std::span<const ModuleBytes> modules);

// The bytes as the chain is shifted: for each digit register 1 to 8, one byte per module in
// chain order (register 1 of every module first). And back: nothing unless `shifted` holds
// exactly 8 bytes per module.
std::vector<std::uint8_t> chainShiftOrder(std::span<const ModuleBytes> modules);
std::optional<std::vector<ModuleBytes>> modulesFromShiftOrder(std::span<const std::uint8_t> shifted,
                                                              int moduleCount);

// The chain's values as a text: the modules in chain order, each module's eight bytes in
// register order, joined by ", " (with textBitsFor(8) digits each). Empty for a pattern of
// another size.
std::string chainText(const MatrixChain& chain, const BitPattern& pattern, Notation notation);
// Reads moduleCount() x 8 values of 8 bits in that order (as readImportValues does) and sets
// the pattern. A rejected text leaves `pattern` untouched and says why.
ImportResult importChain(const MatrixChain& chain, BitPattern& pattern, std::string_view text);

// The code of the chain: one array holding a row of eight bytes per module in chain order,
// each commented with the module's number and place ("module 1, row 1, column 4"), as setCode
// writes a
// set of 8 x 8 frames. A name isValidCodeName refuses becomes "matrix_chain". Empty for a
// pattern of another size.
std::string chainCode(const CodeStyle& style, std::string_view name, const MatrixChain& chain,
                      const BitPattern& pattern);
// The code of frames of the chain's grid: one array with a row of eight bytes per module and
// frame, frame by frame and each frame's modules in chain order, commented with the frame's name
// and the module's place ("wave, module 2, row 1, column 2"). Empty when a frame is of another
// size.
std::string chainSetCode(const CodeStyle& style, std::string_view name, const MatrixChain& chain,
                         std::span<const PatternEntry> frames);

}  // namespace quorvane
