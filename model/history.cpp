#include "history.h"

#include <algorithm>
#include <bit>
#include <limits>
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

// The state a step shows on one side: `before` for undo, `after` for redo. The window's
// displays are small enough to be kept whole: the other side is not needed.
DisplayState sideOf(const HistoryStep& step, bool before) {
    std::array<BitPattern, 3> patterns;
    for (const HistoryChange& each : step) {
        const auto* change = std::get_if<PatternChange>(&each);
        if (change != nullptr && change->display() >= 0 && change->display() < 3) {
            patterns[static_cast<std::size_t>(change->display())] =
                before ? change->before(BitPattern()) : change->after(BitPattern());
        }
    }
    return windowState(patterns);
}

constexpr int kChunk = 64;

}  // namespace

PatternChange::PatternChange(int display, const BitPattern& before, const BitPattern& after)
    : display_(display), size_(after.size()) {
    // Patterns of two sizes are no change the history can replay.
    if (before.size() != after.size()) {
        size_ = 0;
        return;
    }
    if (size_ <= kWholeBits) {
        wholeBefore_ = before.bits(0, size_);
        wholeAfter_ = after.bits(0, size_);
        return;
    }
    std::vector<std::uint64_t> differ;
    differ.reserve(static_cast<std::size_t>((size_ + kChunk - 1) / kChunk));
    int flips = 0;
    for (int first = 0; first < size_; first += kChunk) {
        differ.push_back(before.bits(first, kChunk) ^ after.bits(first, kChunk));
        flips += std::popcount(differ.back());
    }
    const int maskBytes = static_cast<int>(differ.size()) * 8;
    if (flips * static_cast<int>(sizeof(std::uint16_t)) <= maskBytes &&
        size_ <= std::numeric_limits<std::uint16_t>::max() + 1) {
        flips_.reserve(static_cast<std::size_t>(flips));
        for (std::size_t word = 0; word < differ.size(); ++word) {
            for (std::uint64_t bits = differ[word]; bits != 0; bits &= bits - 1) {
                flips_.push_back(
                    static_cast<std::uint16_t>(word * kChunk + std::countr_zero(bits)));
            }
        }
        return;
    }
    mask_ = BitPattern(size_);
    for (std::size_t word = 0; word < differ.size(); ++word) {
        mask_.setBits(static_cast<int>(word) * kChunk, kChunk, differ[word]);
    }
}

bool PatternChange::changes() const {
    return wholeBefore_ != wholeAfter_ || !flips_.empty() || !mask_.none();
}

BitPattern PatternChange::flipped(const BitPattern& other, bool toBefore) const {
    if (size_ <= kWholeBits) {
        BitPattern whole(size_);
        whole.setBits(0, size_, toBefore ? wholeBefore_ : wholeAfter_);
        return whole;
    }
    if (other.size() != size_) {
        return other;
    }
    BitPattern result = other;
    for (const std::uint16_t element : flips_) {
        result.flip(element);
    }
    if (mask_.size() == size_) {
        for (int first = 0; first < size_; first += kChunk) {
            result.setBits(first, kChunk, result.bits(first, kChunk) ^ mask_.bits(first, kChunk));
        }
    }
    return result;
}

std::size_t PatternChange::heapBytes() const {
    return flips_.capacity() * sizeof(std::uint16_t) +
           static_cast<std::size_t>((mask_.size() + kChunk - 1) / kChunk) * 8;
}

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

History::History(std::size_t capacity, std::size_t budgetBytes)
    : capacity_(std::max<std::size_t>(capacity, 1)), budget_(budgetBytes) {}

bool History::record(HistoryStep step) {
    std::erase_if(step, [](const HistoryChange& each) {
        const auto* change = std::get_if<PatternChange>(&each);
        return change != nullptr && !change->changes();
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
        step.emplace_back(PatternChange(display, from[k], to[k]));
    }
    push(std::move(step));
    return true;
}

std::size_t History::bytesOf(const HistoryStep& step) {
    std::size_t bytes = sizeof(Kept) + step.capacity() * sizeof(HistoryChange);
    for (const HistoryChange& each : step) {
        if (const auto* change = std::get_if<PatternChange>(&each)) {
            bytes += change->heapBytes();
        } else if (const auto& structure = std::get<std::shared_ptr<const StructureChange>>(each)) {
            bytes += structure->bytes();
        }
    }
    return bytes;
}

void History::push(HistoryStep step) {
    for (const Kept& dropped : redo_) {
        bytes_ -= dropped.bytes;
    }
    redo_.clear();
    step.shrink_to_fit();
    const std::size_t bytes = bytesOf(step);
    undo_.push_back({std::move(step), bytes});
    bytes_ += bytes;
    while (undo_.size() > capacity_ || (bytes_ > budget_ && undo_.size() > 1)) {
        bytes_ -= undo_.front().bytes;
        undo_.pop_front();
    }
}

std::optional<HistoryStep> History::undoStep() {
    if (undo_.empty()) {
        return std::nullopt;
    }
    redo_.push_back(std::move(undo_.back()));
    undo_.pop_back();
    return redo_.back().step;
}

std::optional<HistoryStep> History::redoStep() {
    if (redo_.empty()) {
        return std::nullopt;
    }
    undo_.push_back(std::move(redo_.back()));
    redo_.pop_back();
    return undo_.back().step;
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
    bytes_ = 0;
}

}  // namespace quorvane
