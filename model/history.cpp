#include "history.h"

#include <algorithm>
#include <utility>

namespace quorvane {

namespace {

template <std::size_t N>
bool sameLit(const std::array<std::int64_t, N>& a, const std::array<std::int64_t, N>& b) {
    return std::equal(a.begin(), a.end(), b.begin(),
                      [](std::int64_t x, std::int64_t y) { return isLit(x) == isLit(y); });
}

}  // namespace

bool sameLitElements(const DisplayState& a, const DisplayState& b) {
    if (!sameLit(a.d1bm, b.d1bm) || !sameLit(a.d2bm, b.d2bm)) {
        return false;
    }
    for (int i = 0; i < kMatrixSize; ++i) {
        if (!sameLit(a.mtbm[i], b.mtbm[i])) {
            return false;
        }
    }
    return true;
}

History::History(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1)) {}

bool History::record(const DisplayState& before, const DisplayState& after) {
    if (sameLitElements(before, after)) {
        return false;
    }
    redo_.clear();
    if (undo_.size() >= capacity_) {
        undo_.pop_front();
    }
    undo_.push_back({before, after});
    return true;
}

std::optional<DisplayState> History::undo() {
    if (undo_.empty()) {
        return std::nullopt;
    }
    redo_.push_back(std::move(undo_.back()));
    undo_.pop_back();
    return redo_.back().before;
}

std::optional<DisplayState> History::redo() {
    if (redo_.empty()) {
        return std::nullopt;
    }
    undo_.push_back(std::move(redo_.back()));
    redo_.pop_back();
    return undo_.back().after;
}

void History::clear() {
    undo_.clear();
    redo_.clear();
}

}  // namespace quorvane
