#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "display_state.h"
#include "pattern.h"

namespace quorvane {

struct SetDecodeResult;

// How long a frame of a set is shown, in milliseconds. An entry without one shows for the
// set's frame rate.
inline constexpr int kMinFrameDelayMs = 1;
inline constexpr int kMaxFrameDelayMs = 65535;  // what a 16-bit delay array holds

struct PatternEntry {
    std::string name;  // UTF-8, always a valid entry name (see cleanEntryName)
    Pattern pattern;
    std::optional<int> delayMs;  // kMinFrameDelayMs-kMaxFrameDelayMs when set
    bool operator==(const PatternEntry&) const = default;
};

// The time between frames at `framesPerSecond` (at least 1), rounded to whole milliseconds.
int frameIntervalMs(int framesPerSecond);
// How long `entry` is shown when its set plays at `framesPerSecond`: its own delay, else the
// frame rate's interval.
int frameDelayMs(const PatternEntry& entry, int framesPerSecond);
// The sentence that refuses a delay outside kMinFrameDelayMs-kMaxFrameDelayMs, empty for one
// inside.
std::string frameDelayProblem(int delayMs);

// Outcome of an edit. On success `index` is where the affected entry is now (the new entry,
// or the moved one at its new place; for remove, the index it had) and `message` is empty.
// On failure the set is unchanged and `message` is a sentence for the status line.
struct SetEditResult {
    bool ok = false;
    std::size_t index = 0;
    std::string message;
    explicit operator bool() const { return ok; }
};

// Outcome of cleaning an entry name: the name to store, or a sentence saying why it is refused.
struct NameResult {
    std::optional<std::string> name;
    std::string message;
};

inline constexpr std::size_t kMaxSetEntries = 256;
inline constexpr std::size_t kMaxEntryNameLength = 64;  // in Unicode code points

// Entry names: leading and trailing ASCII whitespace is trimmed; what is left must be valid
// UTF-8, 1 to 64 code points long, with no control character (U+0000-U+001F, U+007F-U+009F).
// Names need not be unique.
NameResult cleanEntryName(std::string_view name);

// An ordered list of named patterns of one display description, at most 256 entries. Every
// index is checked: a wrong one is refused with a message, never undefined behaviour.
class PatternSet {
  public:
    explicit PatternSet(const DisplayDescription& desc) : desc_(desc) {}

    const DisplayDescription& desc() const { return desc_; }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    bool full() const { return entries_.size() >= kMaxSetEntries; }
    const std::vector<PatternEntry>& entries() const { return entries_; }
    // Nothing (null) for an index past the end.
    const PatternEntry* get(std::size_t index) const;

    // Appends the set's display taken from `current` (refused for a description the window
    // does not show). An empty (or all-blank) name gets the default name.
    SetEditResult add(const DisplayState& current, std::string_view name = {});
    // Appends `pattern`, which must be of the set's description.
    SetEditResult add(const Pattern& pattern, std::string_view name = {});
    // Replaces the pattern of entry `index` with the set's display from `current`, or with
    // `pattern` (of the set's description); the name stays.
    SetEditResult replace(std::size_t index, const DisplayState& current);
    SetEditResult replace(std::size_t index, const Pattern& pattern);
    SetEditResult rename(std::size_t index, std::string_view name);
    // Gives entry `index` its own delay, or (nothing) lets it follow the frame rate again.
    SetEditResult setDelay(std::size_t index, std::optional<int> delayMs);
    // True when some entry has a delay of its own.
    bool hasDelays() const;
    SetEditResult remove(std::size_t index);
    // Swap with the neighbour; refused at the top (moveUp) or the bottom (moveDown).
    SetEditResult moveUp(std::size_t index);
    SetEditResult moveDown(std::size_t index);

    // "Pattern N": N starts at size() + 1 and counts up past names already in the set.
    std::string defaultName() const;

    // The entry to show for a typed character (the UTF-8 text of the key press): the first
    // entry whose name is exactly `typed`, else the first whose name equals it ignoring the
    // case of ASCII letters. A typed space also finds an entry named "blank" (names are
    // trimmed, so none can be a space). Nothing when no entry matches or `typed` is empty.
    std::optional<std::size_t> findCharacter(std::string_view typed) const;

    bool operator==(const PatternSet&) const = default;

  private:
    // Fills a set from checked entries without checking them again.
    friend SetDecodeResult decodePatternSet(std::string_view text,
                                            const DisplayDescription& expected);

    DisplayDescription desc_;
    std::vector<PatternEntry> entries_;
};

// What replacing a set with another of its description changed: from entry `first` on,
// `removed` gave way to `inserted`; the entries before and after them are the same in both.
struct SetSplice {
    std::size_t first = 0;
    std::vector<PatternEntry> removed;
    std::vector<PatternEntry> inserted;
};
SetSplice setSplice(const PatternSet& before, const PatternSet& after);
// `set` with its `count` entries from `first` on replaced by `entries`: nothing when they lie
// outside the set, an entry is of another description or the set would grow past
// kMaxSetEntries.
std::optional<PatternSet> splicedSet(const PatternSet& set, std::size_t first, std::size_t count,
                                     std::span<const PatternEntry> entries);

// The stored text of a set, one line in which every field ends with '|':
//   QVSET1|<description>|<count>|<values>:<name>|<values>:<name>|...
// <description> is d1, d2 or mt for the window's three displays; s<segments>x<digits> for
// other segment displays ("s7x4", "s16x16", "s14x1") and g<columns>x<rows> for other grids
// ("g32x8"). <values> are the pattern's values (Pattern::values), first value first, each in
// upper-case hex with exactly as many digits as its bits need (2 for 8 bits, 4 for 15, 16 for
// 64): "3F" (digit 1), "7FFF" (digit 2), "183C7EFF18181818" (matrix rows, top first). In
// <name> '%' and '|' are written as %25 and %7C. An entry with a delay of its own writes it
// after the values as "@<milliseconds>" in decimal ("183C7EFF18181818@250:arrow|"); a set
// without delays is written exactly as before delays existed. Since every field is closed,
// counted and of a fixed width, a text cut short anywhere is recognised as damaged.
std::string encodePatternSet(const PatternSet& set);
// The <description> field of that text.
std::string setDescriptionCode(const DisplayDescription& desc);

// The set, or a short reason (and no set) when the text is damaged, has another version,
// belongs to another description than `expected`, or holds a wrong count, value or name.
struct SetDecodeResult {
    std::optional<PatternSet> set;
    std::string error;
};
SetDecodeResult decodePatternSet(std::string_view text, const DisplayDescription& expected);

}  // namespace quorvane
