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

// What one action did to one display of a document: its pattern before and after.
struct PatternChange {
    int display = 0;  // the display's index in its document
    BitPattern before;
    BitPattern after;
    bool operator==(const PatternChange&) const = default;
};

// A change of a document beyond a pattern: a display added, removed, moved or replaced. The
// document that recorded it knows how to undo and redo it; the history only keeps it.
class StructureChange {
  public:
    virtual ~StructureChange() = default;
};

using HistoryChange = std::variant<PatternChange, std::shared_ptr<const StructureChange>>;

// One action: its changes in the order they were made (undo walks them backwards). Pattern
// changes between two structure changes name each display once.
using HistoryStep = std::vector<HistoryChange>;

// Undo and redo over document states, kept in memory for the run. Each step holds the
// displays one user action touched, before and after; beyond the capacity the oldest step is
// dropped.
class History {
  public:
    static constexpr std::size_t kDefaultCapacity = 1000;

    // A capacity of 0 is taken as 1.
    explicit History(std::size_t capacity = kDefaultCapacity);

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
    void clear();

  private:
    void push(HistoryStep step);

    std::size_t capacity_;
    std::deque<HistoryStep> undo_;  // oldest first
    std::deque<HistoryStep> redo_;  // most recently undone last
};

// True when both states light exactly the same elements (values other than 1 all count as dark).
bool sameLitElements(const DisplayState& a, const DisplayState& b);

// The main window's three displays of `state` as patterns (seven-segment digit, fifteen-element
// digit, matrix; element numbering as in display_kind.h), and back: displays missing from
// `patterns` stay dark.
std::array<BitPattern, 3> windowPatterns(const DisplayState& state);
DisplayState windowState(std::span<const BitPattern> patterns);

}  // namespace quorvane
