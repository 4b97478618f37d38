#include "history.h"

#include <algorithm>
#include <utility>

namespace quorvane {

namespace {

template <std::size_t N>
BitPattern patternOf(const std::array<std::int64_t, N>& elements) {
    BitPattern pattern(static_cast<int>(N));
    for (std::size_t k = 0; k < N; ++k) {
        pattern.set(static_cast<int>(k), isLit(elements[k]));
    }
    return pattern;
}

template <std::size_t N>
void writeElements(const BitPattern& pattern, std::array<std::int64_t, N>& elements) {
    for (std::size_t k = 0; k < N; ++k) {
        elements[k] = pattern.test(static_cast<int>(k)) ? 1 : 0;
    }
}

// The state a step shows on one side: `before` for undo, `after` for redo.
DisplayState sideOf(const HistoryStep& step, bool before) {
    std::array<BitPattern, 3> patterns;
    for (const HistoryChange& each : step) {
        const auto* change = std::get_if<PatternChange>(&each);
        if (change != nullptr && change->display >= 0 && change->display < 3) {
            patterns[static_cast<std::size_t>(change->display)] =
                before ? change->before : change->after;
        }
    }
    return windowState(patterns);
}

}  // namespace

std::array<BitPattern, 3> windowPatterns(const DisplayState& state) {
    BitPattern matrix(kMatrixSize * kMatrixSize);
    for (int row = 0; row < kMatrixSize; ++row) {
        for (int column = 0; column < kMatrixSize; ++column) {
            matrix.set(
                matrixElement(column, row),
                isLit(state.mtbm[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)]));
        }
    }
    return {patternOf(state.d1bm), patternOf(state.d2bm), std::move(matrix)};
}

DisplayState windowState(std::span<const BitPattern> patterns) {
    DisplayState state;
    if (patterns.size() > 0) {
        writeElements(patterns[0], state.d1bm);
    }
    if (patterns.size() > 1) {
        writeElements(patterns[1], state.d2bm);
    }
    if (patterns.size() > 2) {
        for (int element = 0; element < kMatrixSize * kMatrixSize; ++element) {
            state.mtbm[static_cast<std::size_t>(matrixColumn(element))]
                      [static_cast<std::size_t>(matrixRow(element))] =
                patterns[2].test(element) ? 1 : 0;
        }
    }
    return state;
}

bool sameLitElements(const DisplayState& a, const DisplayState& b) {
    return windowPatterns(a) == windowPatterns(b);
}

History::History(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1)) {}

bool History::record(HistoryStep step) {
    std::erase_if(step, [](const HistoryChange& each) {
        const auto* change = std::get_if<PatternChange>(&each);
        return change != nullptr && change->before == change->after;
    });
    if (step.empty()) {
        return false;
    }
    push(std::move(step));
    return true;
}

bool History::record(const DisplayState& before, const DisplayState& after) {
    std::array<BitPattern, 3> from = windowPatterns(before);
    std::array<BitPattern, 3> to = windowPatterns(after);
    if (from == to) {
        return false;
    }
    HistoryStep step;
    for (int display = 0; display < 3; ++display) {
        const auto k = static_cast<std::size_t>(display);
        step.emplace_back(PatternChange{display, std::move(from[k]), std::move(to[k])});
    }
    push(std::move(step));
    return true;
}

void History::push(HistoryStep step) {
    redo_.clear();
    if (undo_.size() >= capacity_) {
        undo_.pop_front();
    }
    undo_.push_back(std::move(step));
}

std::optional<HistoryStep> History::undoStep() {
    if (undo_.empty()) {
        return std::nullopt;
    }
    redo_.push_back(std::move(undo_.back()));
    undo_.pop_back();
    return redo_.back();
}

std::optional<HistoryStep> History::redoStep() {
    if (redo_.empty()) {
        return std::nullopt;
    }
    undo_.push_back(std::move(redo_.back()));
    redo_.pop_back();
    return undo_.back();
}

std::optional<DisplayState> History::undo() {
    const std::optional<HistoryStep> step = undoStep();
    return step ? std::optional(sideOf(*step, true)) : std::nullopt;
}

std::optional<DisplayState> History::redo() {
    const std::optional<HistoryStep> step = redoStep();
    return step ? std::optional(sideOf(*step, false)) : std::nullopt;
}

void History::clear() {
    undo_.clear();
    redo_.clear();
}

}  // namespace quorvane
