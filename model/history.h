#pragma once

#include <cstddef>
#include <deque>
#include <optional>

#include "display_state.h"

namespace quorvane {

// Undo and redo over whole display states, kept in memory for the run. Each step holds the
// state before and after one user action; beyond the capacity the oldest step is dropped.
class History {
  public:
    static constexpr std::size_t kDefaultCapacity = 1000;

    // A capacity of 0 is taken as 1.
    explicit History(std::size_t capacity = kDefaultCapacity);

    // Records one action. A step that lights and darkens nothing (the same elements lit before
    // and after) is no step: it returns false and leaves the redo list alone. Any other step
    // clears the redo list.
    bool record(const DisplayState& before, const DisplayState& after);

    // The state to show after undoing the latest step (its `before`), or nothing.
    std::optional<DisplayState> undo();
    // The state to show after redoing the latest undone step (its `after`), or nothing.
    std::optional<DisplayState> redo();

    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    std::size_t undoCount() const { return undo_.size(); }
    std::size_t redoCount() const { return redo_.size(); }
    std::size_t capacity() const { return capacity_; }
    void clear();

  private:
    struct Step {
        DisplayState before;
        DisplayState after;
    };
    std::size_t capacity_;
    std::deque<Step> undo_;  // oldest first
    std::deque<Step> redo_;  // most recently undone last
};

// True when both states light exactly the same elements (values other than 1 all count as dark).
bool sameLitElements(const DisplayState& a, const DisplayState& b);

}  // namespace quorvane
