#include "set_commands.h"

#include <unordered_set>

namespace quorvane {

namespace {

std::string entries(std::size_t n) {
    return std::to_string(n) + (n == 1 ? " entry" : " entries");
}

// "a", "a and b", "a, b and c".
std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        if (k > 0) {
            out += k + 1 == parts.size() ? " and " : ", ";
        }
        out += parts[k];
    }
    return out;
}

}  // namespace

std::string_view setNoun(DisplayKind display) {
    switch (display) {
        case DisplayKind::Digit1:
            return "seven-segment";
        case DisplayKind::Digit2:
            return "fifteen-segment";
        case DisplayKind::Matrix:
            return "matrix";
    }
    return "unknown";
}

MergeResult addMissingEntries(PatternSet& into, const PatternSet& from) {
    MergeResult result;
    if (into.display() != from.display()) {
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

std::string mergeMessage(DisplayKind display, const MergeResult& result) {
    const std::string noun(setNoun(display));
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

std::string noEntryMessage(DisplayKind display, std::string_view typed) {
    const std::string what =
        typed == " " ? std::string("a space") : "\u201C" + std::string(typed) + "\u201D";
    return "The " + std::string(setNoun(display)) + " set has no entry for " + what + ".";
}

std::string unreadableSetsMessage(
    const std::vector<std::pair<DisplayKind, std::string>>& unreadable) {
    if (unreadable.empty()) {
        return {};
    }
    if (unreadable.size() == 1) {
        const auto& [display, reason] = unreadable.front();
        std::string text = "The stored " + std::string(setNoun(display)) + " set is unreadable";
        if (!reason.empty()) {
            text += " (" + reason + ")";
        }
        return text + " and was left out.";
    }
    std::vector<std::string> nouns;
    for (const auto& [display, reason] : unreadable) {
        nouns.emplace_back(setNoun(display));
    }
    return "The stored " + joined(nouns) + " sets are unreadable and were left out.";
}

}  // namespace quorvane
