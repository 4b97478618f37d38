#include "set_commands.h"

#include <algorithm>
#include <array>
#include <unordered_set>

#include "save_message.h"

namespace quorvane {

namespace {

std::string entries(std::size_t n) {
    return std::to_string(n) + (n == 1 ? " entry" : " entries");
}

}  // namespace

std::string setNoun(const DisplayDescription& desc) {
    if (desc.isGrid()) {
        if (desc == DisplayDescription::matrix8x8()) {
            return "matrix";
        }
        return std::to_string(desc.columns()) + " \u00D7 " + std::to_string(desc.rows()) +
               " matrix";
    }
    std::string noun(segmentSetWord(desc.segmentSet()));
    noun += "-segment";
    if (desc.digits() > 1) {
        noun = std::to_string(desc.digits()) + "-digit " + noun;
    }
    return noun;
}

std::string displayPhrase(const DisplayDescription& desc) {
    const std::string noun = setNoun(desc);
    if (desc.isGrid()) {
        return "the " + noun;
    }
    return "the " + noun + (desc.digits() > 1 ? " display" : " digit");
}

std::string_view article(std::string_view words) {
    // Spoken: an eight..., an eleven, an eighteen; an before a vowel.
    const bool vowel =
        !words.empty() && std::string_view("aeiouAEIOU").find(words[0]) != std::string_view::npos;
    if (vowel || words.starts_with("8") || words.starts_with("11 ") || words.starts_with("11-") ||
        words.starts_with("18 ") || words.starts_with("18-")) {
        return "an";
    }
    return "a";
}

MergeResult addMissingEntries(PatternSet& into, const PatternSet& from) {
    MergeResult result;
    if (into.desc() != from.desc()) {
        return result;
    }
    std::unordered_set<std::string> names;
    for (const PatternEntry& e : into.entries()) {
        names.insert(e.name);
    }
    for (const PatternEntry& e : from.entries()) {
        if (names.contains(e.name)) {
            ++result.present;
        } else if (into.full()) {
            ++result.leftOut;
        } else if (into.add(e.pattern, e.name)) {
            names.insert(e.name);
            ++result.added;
        }
    }
    return result;
}

std::string mergeMessage(const DisplayDescription& desc, const MergeResult& result) {
    const std::string noun = setNoun(desc);
    if (result.added == 0 && result.leftOut == 0) {
        return "The " + noun + " set already has every entry of the built-in set.";
    }
    if (result.added == 0) {
        return "The " + noun + " set is full: none of the " + entries(result.leftOut) +
               " missing from it fit.";
    }
    std::string text = "Added " + entries(result.added) + " of the built-in " + noun + " set";
    if (result.present > 0) {
        text += "; " + std::to_string(result.present) +
                (result.present == 1 ? " was there already" : " were there already");
    }
    if (result.leftOut > 0) {
        text += "; " + std::to_string(result.leftOut) + " did not fit (at most " +
                std::to_string(kMaxSetEntries) + ")";
    }
    return text + ".";
}

std::string noEntryMessage(const DisplayDescription& desc, std::string_view typed) {
    const std::string what =
        typed == " " ? std::string("a space") : "\u201C" + std::string(typed) + "\u201D";
    return "The " + setNoun(desc) + " set has no entry for " + what + ".";
}

std::string unreadableSetsMessage(
    const std::vector<std::pair<DisplayDescription, std::string>>& unreadable) {
    if (unreadable.empty()) {
        return {};
    }
    if (unreadable.size() == 1) {
        const auto& [desc, reason] = unreadable.front();
        std::string text = "The stored " + setNoun(desc) + " set is unreadable";
        if (!reason.empty()) {
            text += " (" + reason + ")";
        }
        return text + " and was left out.";
    }
    std::vector<std::string> nouns;
    for (const auto& [desc, reason] : unreadable) {
        nouns.push_back(setNoun(desc));
    }
    return "The stored " + listOf(nouns) + " sets are unreadable and were left out.";
}

std::size_t removeEntries(PatternSet& set, std::vector<std::size_t> rows) {
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::size_t removed = 0;
    // From the bottom up, so that the rows still to remove keep their numbers.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        if (set.remove(*row)) {
            ++removed;
        }
    }
    return removed;
}

bool moveEntries(PatternSet& set, std::vector<std::size_t>& rows, bool up) {
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.empty() || rows.back() >= set.size() || (up && rows.front() == 0) ||
        (!up && rows.back() + 1 >= set.size())) {
        return false;
    }
    // The entry next to the block takes its place after the last (before the first) of them.
    if (up) {
        for (std::size_t& row : rows) {
            set.moveUp(row);
            --row;
        }
    } else {
        for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
            set.moveDown(*row);
            ++*row;
        }
    }
    return true;
}

std::optional<PatternSet> entryRange(const PatternSet& set, std::size_t first, std::size_t last) {
    if (first > last || last >= set.size()) {
        return std::nullopt;
    }
    PatternSet range(set.desc());
    for (std::size_t k = first; k <= last; ++k) {
        const PatternEntry& entry = set.entries()[k];
        range.add(entry.pattern, entry.name);
    }
    return range;
}

}  // namespace quorvane
