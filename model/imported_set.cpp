#include "imported_set.h"

#include <algorithm>
#include <utility>

#include "character_cells.h"
#include "module_description.h"
#include "pattern.h"

namespace quorvane {

namespace {

std::string entries(std::size_t n) {
    return std::to_string(n) + (n == 1 ? " entry" : " entries");
}

}  // namespace

std::optional<DisplayDescription> glyphGrid(const DisplayDescription& desc, bool characterCells) {
    if (!desc.isGrid()) {
        return std::nullopt;
    }
    if (characterCells && isCellGrid(desc)) {
        return DisplayDescription::grid(kCellColumns, kCellRows);
    }
    return desc;
}

ImportedSet importedSet(const DisplayDescription& desc, const DisplayDescription& drawn,
                        std::span<const ImportedEntry> entries) {
    ImportedSet out{PatternSet(desc), {}};
    const bool same = drawn == desc;
    const bool fits = desc.isGrid() && drawn.isGrid() && drawn.columns() <= desc.columns() &&
                      drawn.rows() <= desc.rows();
    if (!same && !fits) {
        return out;
    }
    std::size_t leftOut = 0;
    bool shortened = false;
    for (const ImportedEntry& entry : entries) {
        if (entry.pattern.size() != drawn.elementCount()) {
            continue;
        }
        if (out.set.full()) {
            ++leftOut;
            continue;
        }
        BitPattern bits = entry.pattern;
        if (!same) {
            bits = BitPattern(desc.elementCount());
            for (int row = 0; row < drawn.rows(); ++row) {
                for (int column = 0; column < drawn.columns(); ++column) {
                    bits.set(desc.element(column, row),
                             entry.pattern.test(drawn.element(column, row)));
                }
            }
        }
        const std::optional<Pattern> pattern = Pattern::fromBits(desc, bits);
        SetEditResult added = out.set.add(*pattern, entry.name);
        if (!added) {
            added = out.set.add(*pattern);
        }
        if (added && entry.delayMs) {
            const int delay = std::clamp(*entry.delayMs, kMinFrameDelayMs, kMaxFrameDelayMs);
            shortened = shortened || delay != *entry.delayMs;
            out.set.setDelay(added.index, delay);
        }
    }
    if (shortened) {
        out.warnings.push_back("Frame delays were cut to the " + std::to_string(kMinFrameDelayMs) +
                               " to " + std::to_string(kMaxFrameDelayMs) + " ms that a set keeps.");
    }
    if (leftOut > 0) {
        out.warnings.push_back(
            "A set holds at most " + std::to_string(kMaxSetEntries) + " entries: " +
            (leftOut == 1 ? std::string("the last one was left out.")
                          : "the last " + std::to_string(leftOut) + " were left out."));
    }
    return out;
}

std::string frameEntryName(std::size_t number) {
    std::string name = "frame ";
    name += std::to_string(number);
    return name;
}

MergeResult appendEntries(PatternSet& into, const PatternSet& from) {
    MergeResult result;
    if (into.desc() != from.desc()) {
        return result;
    }
    for (const PatternEntry& entry : from.entries()) {
        const SetEditResult added = into.add(entry.pattern, entry.name);
        if (!added) {
            ++result.leftOut;
            continue;
        }
        into.setDelay(added.index, entry.delayMs);
        ++result.added;
    }
    return result;
}

std::string appendMessage(const MergeResult& result) {
    std::string text = "Added " + entries(result.added) + " to the set.";
    if (result.leftOut > 0) {
        text += " The set is full: " + entries(result.leftOut) + " did not fit.";
    }
    return text;
}

}  // namespace quorvane
