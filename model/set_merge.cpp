#include "set_merge.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

namespace quorvane {

namespace {

// For each entry of `to`, the index of the entry of `from` it is matched with in a longest
// common subsequence, or nothing for an entry `to` added.
std::vector<std::optional<std::size_t>> matchedFrom(const std::vector<PatternEntry>& from,
                                                    const std::vector<PatternEntry>& to) {
    const std::size_t n = from.size();
    const std::size_t m = to.size();
    // length[i][j]: the longest common subsequence of from[i..] and to[j..].
    std::vector<std::vector<std::size_t>> length(n + 1, std::vector<std::size_t>(m + 1, 0));
    for (std::size_t i = n; i-- > 0;) {
        for (std::size_t j = m; j-- > 0;) {
            length[i][j] = from[i] == to[j] ? length[i + 1][j + 1] + 1
                                            : std::max(length[i + 1][j], length[i][j + 1]);
        }
    }
    std::vector<std::optional<std::size_t>> matched(m);
    for (std::size_t i = 0, j = 0; i < n && j < m;) {
        if (from[i] == to[j]) {
            matched[j] = i;
            ++i;
            ++j;
        } else if (length[i + 1][j] > length[i][j + 1]) {
            ++i;
        } else {
            ++j;
        }
    }
    return matched;
}

}  // namespace

PatternSet mergeSetEdits(const PatternSet& base, const PatternSet& theirs, const PatternSet& mine) {
    if (!(base.desc() == mine.desc()) || !(theirs.desc() == mine.desc())) {
        return mine;
    }
    const std::vector<PatternEntry>& before = base.entries();
    const std::vector<PatternEntry>& edited = mine.entries();
    const std::vector<std::optional<std::size_t>> kept = matchedFrom(before, edited);
    const std::vector<std::optional<std::size_t>> theirsKept =
        matchedFrom(before, theirs.entries());

    // Theirs, each entry with the base entry it is (if it is one).
    struct Slot {
        PatternEntry entry;
        std::optional<std::size_t> fromBase;
    };
    std::vector<Slot> merged;
    std::vector<bool> removedHere(before.size(), true);
    for (const auto& from : kept) {
        if (from) {
            removedHere[*from] = false;
        }
    }
    // The other window's additions, which this window may have made too.
    std::vector<PatternEntry> addedThere;
    for (std::size_t k = 0; k < theirs.size(); ++k) {
        const auto& from = theirsKept[k];
        if (from && removedHere[*from]) {
            continue;
        }
        merged.push_back({theirs.entries()[k], from});
        if (!from) {
            addedThere.push_back(theirs.entries()[k]);
        }
    }

    // This window's additions, in its order, each before the next entry it kept that is still
    // there, or last: on top of what the other window added at the same place.
    for (std::size_t j = 0; j < edited.size(); ++j) {
        if (kept[j]) {
            continue;
        }
        const auto same = std::find(addedThere.begin(), addedThere.end(), edited[j]);
        if (same != addedThere.end()) {
            addedThere.erase(same);
            continue;
        }
        auto at = merged.end();
        for (std::size_t next = j + 1; next < edited.size() && at == merged.end(); ++next) {
            if (kept[next]) {
                at = std::find_if(merged.begin(), merged.end(),
                                  [&](const Slot& slot) { return slot.fromBase == kept[next]; });
            }
        }
        merged.insert(at, Slot{edited[j], std::nullopt});
    }

    PatternSet result(mine.desc());
    for (const Slot& slot : merged) {
        if (result.full()) {
            break;
        }
        result.add(slot.entry.pattern, slot.entry.name);
    }
    return result;
}

}  // namespace quorvane
