#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "bit_pattern.h"
#include "display_state.h"

namespace quorvane {

// What one action did to the pattern of one display of a document. A pattern of up to 64
// elements is kept whole on both sides; a larger one as the elements the action flipped (their
// numbers, or a mask when many flipped), so that a press on a 64 x 64 grid costs a few bytes.
class PatternChange {
  public:
    PatternChange(int display, const BitPattern& before, const BitPattern& after);

    int display() const { return display_; }  // the display's index in its document
    // False when the action left the pattern as it was.
    bool changes() const;
    // The pattern before the action, given the one after it, and the other way round. A
    // pattern of another size than the one changed comes back as it is.
    BitPattern before(const BitPattern& after) const { return flipped(after, true); }
    BitPattern after(const BitPattern& before) const { return flipped(before, false); }
    // The memory it holds outside itself.
    std::size_t heapBytes() const;

    bool operator==(const PatternChange&) const = default;

  private:
    static constexpr int kWholeBits = 64;
    BitPattern flipped(const BitPattern& other, bool toBefore) const;

    int display_;
    int size_;
    // Patterns of up to kWholeBits elements: both sides whole.
    std::uint64_t wholeBefore_ = 0;
    std::uint64_t wholeAfter_ = 0;
    // Larger patterns: the flipped elements, or a mask of them when that is smaller.
    std::vector<std::uint16_t> flips_;
    BitPattern mask_;
};

// A change of a document beyond a pattern: a display added, removed, moved or replaced. The
// document that recorded it knows how to undo and redo it; the history only keeps it, and
// counts the memory it says it holds.
class StructureChange {
  public:
    virtual ~StructureChange() = default;
    virtual std::size_t bytes() const = 0;
};

using HistoryChange = std::variant<PatternChange, std::shared_ptr<const StructureChange>>;

// One action: its changes in the order they were made (undo walks them backwards). Pattern
// changes between two structure changes name each display once.
using HistoryStep = std::vector<HistoryChange>;

// Undo and redo over document states, kept in memory for the run. Each step holds what one
// user action changed; beyond the capacity, or when the steps together hold more memory than
// the budget, the oldest steps are dropped (the newest is always kept). Pattern steps are small
// enough that the budget never cuts the capacity's worth of them short: 10,000 inversions of a
// 64 x 64 grid hold about 6 MB.
class History {
  public:
    static constexpr std::size_t kDefaultCapacity = 10000;
    static constexpr std::size_t kDefaultBudgetBytes = 64 * 1024 * 1024;

    // A capacity of 0 is taken as 1.
    explicit History(std::size_t capacity = kDefaultCapacity,
                     std::size_t budgetBytes = kDefaultBudgetBytes);

    // Records one action. Pattern changes that leave their display as it was are dropped; a
    // step with none left is no step: it returns false and leaves the redo list alone. Any other
    // step clears the redo list.
    bool record(HistoryStep step);

    // The latest step, now the latest undone one: the caller shows each display's `before`.
    std::optional<HistoryStep> undoStep();
    // The latest undone step, done again: the caller shows each display's `after`.
    std::optional<HistoryStep> redoStep();

    // The same over the main window's three displays as whole states (displays 0, 1 and 2).
    // A step recorded this way holds all three, so that undo and redo give whole states.
    bool record(const DisplayState& before, const DisplayState& after);
    std::optional<DisplayState> undo();
    std::optional<DisplayState> redo();

    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    std::size_t undoCount() const { return undo_.size(); }
    std::size_t redoCount() const { return redo_.size(); }
    std::size_t capacity() const { return capacity_; }
    // The memory the steps hold, as they count it.
    std::size_t bytes() const { return bytes_; }
    void clear();

  private:
    struct Kept {
        HistoryStep step;
        std::size_t bytes = 0;
    };
    static std::size_t bytesOf(const HistoryStep& step);
    void push(HistoryStep step);

    std::size_t capacity_;
    std::size_t budget_;
    std::size_t bytes_ = 0;  // of both lists
    std::deque<Kept> undo_;  // oldest first
    std::deque<Kept> redo_;  // most recently undone last
};

// True when both states light exactly the same elements (values other than 1 all count as dark).
bool sameLitElements(const DisplayState& a, const DisplayState& b);

// The main window's three displays of `state` as patterns (seven-segment digit, fifteen-element
// digit, matrix; element numbering as in display_kind.h), and back: displays missing from
// `patterns` stay dark.
std::array<BitPattern, 3> windowPatterns(const DisplayState& state);
DisplayState windowState(std::span<const BitPattern> patterns);

}  // namespace quorvane
