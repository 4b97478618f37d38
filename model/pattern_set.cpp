#include "pattern_set.h"

#include "state_patterns.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <utility>

#include "utf8.h"

namespace quorvane {

namespace {

constexpr std::string_view kSetMagic = "QVSET";
constexpr int kSetVersion = 1;

bool isAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isAsciiSpace(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && isAsciiSpace(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t k = 0; k < a.size(); ++k) {
        if (asciiLower(a[k]) != asciiLower(b[k])) {
            return false;
        }
    }
    return true;
}

SetEditResult success(std::size_t index) {
    return {true, index, {}};
}

SetEditResult failure(std::string message) {
    return {false, 0, std::move(message)};
}

SetEditResult noEntry(std::size_t index) {
    // Positions are counted from 1 for the reader.
    return failure("There is no entry number " + std::to_string(index + 1) + ".");
}

// Hex digits of one stored value.
int hexDigitsPerValue(const DisplayDescription& desc) {
    return (desc.valueBits() + 3) / 4;
}

// The number of segments, as the description field writes it: "7", "14", "15", "16".
std::string_view segmentCount(SegmentSet set) {
    constexpr std::array<std::string_view, 4> kCounts = {"7", "14", "15", "16"};
    const auto index = static_cast<std::size_t>(set);
    return index < kCounts.size() ? kCounts[index] : std::string_view("?");
}

// Reads "<a>x<b>" of two numbers of 1 to 2 digits without a leading 0.
std::optional<std::pair<int, int>> readPair(std::string_view text) {
    const auto number = [](std::string_view digits) -> std::optional<int> {
        if (digits.empty() || digits.size() > 2 || digits[0] == '0') {
            return std::nullopt;
        }
        int value = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (ec != std::errc{} || end != digits.data() + digits.size()) {
            return std::nullopt;
        }
        return value;
    };
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) {
        return std::nullopt;
    }
    const auto a = number(text.substr(0, x));
    const auto b = number(text.substr(x + 1));
    if (!a || !b) {
        return std::nullopt;
    }
    return std::pair{*a, *b};
}

// True when `code` is the description field of some description.
bool isDescriptionCode(std::string_view code) {
    if (code.size() < 2 || (code[0] != 's' && code[0] != 'g')) {
        return false;
    }
    const auto pair = readPair(code.substr(1));
    if (!pair) {
        return false;
    }
    std::optional<DisplayDescription> desc;
    if (code[0] == 'g') {
        desc = DisplayDescription::grid(pair->first, pair->second);
    } else {
        for (const SegmentSet set :
             {SegmentSet::Seven, SegmentSet::Fourteen, SegmentSet::Fifteen, SegmentSet::Sixteen}) {
            if (segmentCount(set) == std::to_string(pair->first)) {
                desc = DisplayDescription::segments(set, pair->second);
            }
        }
    }
    return desc && setDescriptionCode(*desc) == code;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// Splits off the next field, which must end with '|'; nothing when the text ends first.
std::optional<std::string_view> nextField(std::string_view& rest) {
    const std::size_t bar = rest.find('|');
    if (bar == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view field = rest.substr(0, bar);
    rest.remove_prefix(bar + 1);
    return field;
}

// A delay as the set text writes it: 1 to 5 decimal digits without a leading 0, in range.
std::optional<int> readDelay(std::string_view digits) {
    if (digits.empty() || digits.size() > 5 || digits[0] == '0') {
        return std::nullopt;
    }
    int value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc{} || end != digits.data() + digits.size() ||
        !frameDelayProblem(value).empty()) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::size_t> readCount(std::string_view field) {
    if (field.empty() || field.size() > 3 || (field.size() > 1 && field[0] == '0')) {
        return std::nullopt;
    }
    std::size_t count = 0;
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), count);
    if (ec != std::errc{} || end != field.data() + field.size()) {
        return std::nullopt;
    }
    return count;
}

}  // namespace

int frameIntervalMs(int framesPerSecond) {
    return static_cast<int>(std::lround(1000.0 / std::max(framesPerSecond, 1)));
}

int frameDelayMs(const PatternEntry& entry, int framesPerSecond) {
    return entry.delayMs.value_or(frameIntervalMs(framesPerSecond));
}

std::string frameDelayProblem(int delayMs) {
    if (delayMs >= kMinFrameDelayMs && delayMs <= kMaxFrameDelayMs) {
        return {};
    }
    return "A frame delay is " + std::to_string(kMinFrameDelayMs) + " to " +
           std::to_string(kMaxFrameDelayMs) + " ms.";
}

NameResult cleanEntryName(std::string_view name) {
    const std::string_view text = trimmed(name);
    if (text.empty()) {
        return {std::nullopt, "A name cannot be empty."};
    }
    std::size_t length = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::optional<char32_t> cp = decodeUtf8(text, at);
        if (!cp) {
            return {std::nullopt, "A name must be valid UTF-8 text."};
        }
        if (*cp < 0x20 || (*cp >= 0x7F && *cp <= 0x9F)) {
            return {std::nullopt, "A name cannot contain control characters."};
        }
        ++length;
    }
    if (length > kMaxEntryNameLength) {
        return {std::nullopt, "A name can be at most " + std::to_string(kMaxEntryNameLength) +
                                  " characters long."};
    }
    return {std::string(text), {}};
}

const PatternEntry* PatternSet::get(std::size_t index) const {
    return index < entries_.size() ? &entries_[index] : nullptr;
}

SetEditResult PatternSet::add(const DisplayState& current, std::string_view name) {
    if (!isStateDisplay(desc_)) {
        return failure("The pattern belongs to another display.");
    }
    return add(Pattern::fromState(current, desc_), name);
}

SetEditResult PatternSet::add(const Pattern& pattern, std::string_view name) {
    if (full()) {
        return failure("The set is full: it holds at most " + std::to_string(kMaxSetEntries) +
                       " entries.");
    }
    if (pattern.desc() != desc_) {
        return failure("The pattern belongs to another display.");
    }
    std::string stored;
    if (trimmed(name).empty()) {
        stored = defaultName();
    } else {
        NameResult cleaned = cleanEntryName(name);
        if (!cleaned.name) {
            return failure(std::move(cleaned.message));
        }
        stored = std::move(*cleaned.name);
    }
    entries_.push_back({std::move(stored), pattern, std::nullopt});
    return success(entries_.size() - 1);
}

SetEditResult PatternSet::replace(std::size_t index, const DisplayState& current) {
    if (index >= entries_.size()) {
        return noEntry(index);
    }
    if (!isStateDisplay(desc_)) {
        return failure("The pattern belongs to another display.");
    }
    return replace(index, Pattern::fromState(current, desc_));
}

SetEditResult PatternSet::replace(std::size_t index, const Pattern& pattern) {
    if (index >= entries_.size()) {
        return noEntry(index);
    }
    if (pattern.desc() != desc_) {
        return failure("The pattern belongs to another display.");
    }
    entries_[index].pattern = pattern;
    return success(index);
}

SetEditResult PatternSet::rename(std::size_t index, std::string_view name) {
    if (index >= entries_.size()) {
        return noEntry(index);
    }
    NameResult cleaned = cleanEntryName(name);
    if (!cleaned.name) {
        return failure(std::move(cleaned.message));
    }
    entries_[index].name = std::move(*cleaned.name);
    return success(index);
}

SetEditResult PatternSet::setDelay(std::size_t index, std::optional<int> delayMs) {
    if (index >= entries_.size()) {
        return noEntry(index);
    }
    if (delayMs) {
        if (std::string problem = frameDelayProblem(*delayMs); !problem.empty()) {
            return failure(std::move(problem));
        }
    }
    entries_[index].delayMs = delayMs;
    return success(index);
}

bool PatternSet::hasDelays() const {
    for (const PatternEntry& e : entries_) {
        if (e.delayMs) {
            return true;
        }
    }
    return false;
}

SetEditResult PatternSet::remove(std::size_t index) {
    if (index >= entries_.size()) {
        return noEntry(index);
    }
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
    return success(index);
}

SetEditResult PatternSet::moveUp(std::size_t index) {
    if (index >= entries_.size()) {
        return noEntry(index);
    }
    if (index == 0) {
        return failure("The entry is already at the top.");
    }
    std::swap(entries_[index], entries_[index - 1]);
    return success(index - 1);
}

SetEditResult PatternSet::moveDown(std::size_t index) {
    if (index >= entries_.size()) {
        return noEntry(index);
    }
    if (index + 1 == entries_.size()) {
        return failure("The entry is already at the bottom.");
    }
    std::swap(entries_[index], entries_[index + 1]);
    return success(index + 1);
}

std::string PatternSet::defaultName() const {
    // At most 256 names are taken, so this ends within 257 tries.
    for (std::size_t n = entries_.size() + 1;; ++n) {
        std::string name = "Pattern " + std::to_string(n);
        bool taken = false;
        for (const PatternEntry& e : entries_) {
            if (e.name == name) {
                taken = true;
                break;
            }
        }
        if (!taken) {
            return name;
        }
    }
}

std::optional<std::size_t> PatternSet::findCharacter(std::string_view typed) const {
    if (typed.empty()) {
        return std::nullopt;
    }
    const std::string_view wanted = typed == " " ? std::string_view("blank") : typed;
    for (std::size_t k = 0; k < entries_.size(); ++k) {
        if (entries_[k].name == wanted) {
            return k;
        }
    }
    for (std::size_t k = 0; k < entries_.size(); ++k) {
        if (equalsIgnoringAsciiCase(entries_[k].name, wanted)) {
            return k;
        }
    }
    return std::nullopt;
}

std::string setDescriptionCode(const DisplayDescription& desc) {
    if (desc == DisplayDescription::sevenSegmentDigit()) {
        return "d1";
    }
    if (desc == DisplayDescription::fifteenElementDigit()) {
        return "d2";
    }
    if (desc == DisplayDescription::matrix8x8()) {
        return "mt";
    }
    std::string code(1, desc.isGrid() ? 'g' : 's');
    code += desc.isGrid() ? std::to_string(desc.columns()) : segmentCount(desc.segmentSet());
    code += 'x';
    code += std::to_string(desc.isGrid() ? desc.rows() : desc.digits());
    return code;
}

std::string encodePatternSet(const PatternSet& set) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const int digits = hexDigitsPerValue(set.desc());
    const std::size_t width = static_cast<std::size_t>(digits * set.desc().valueCount());
    std::string out;
    out.reserve(16 + set.size() * (width + 12));
    out.append(kSetMagic);
    out.append(std::to_string(kSetVersion));
    out.push_back('|');
    out.append(setDescriptionCode(set.desc()));
    out.push_back('|');
    out.append(std::to_string(set.size()));
    out.push_back('|');
    for (const PatternEntry& e : set.entries()) {
        for (int v = 0; v < set.desc().valueCount(); ++v) {
            const std::uint64_t value = e.pattern.value(v);
            for (int d = digits - 1; d >= 0; --d) {
                out.push_back(kHex[(value >> (4 * d)) & 0xF]);
            }
        }
        if (e.delayMs) {
            out.push_back('@');
            out.append(std::to_string(*e.delayMs));
        }
        out.push_back(':');
        for (const char c : e.name) {
            if (c == '%') {
                out.append("%25");
            } else if (c == '|') {
                out.append("%7C");
            } else {
                out.push_back(c);
            }
        }
        out.push_back('|');
    }
    return out;
}

SetDecodeResult decodePatternSet(std::string_view text, const DisplayDescription& expected) {
    auto fail = [](std::string reason) { return SetDecodeResult{std::nullopt, std::move(reason)}; };
    if (text.empty()) {
        return fail("empty text");
    }
    std::string_view rest = text;

    const std::optional<std::string_view> magic = nextField(rest);
    if (!magic || !magic->starts_with(kSetMagic)) {
        return fail("not a pattern set");
    }
    const std::string_view version = magic->substr(kSetMagic.size());
    if (version != std::to_string(kSetVersion)) {
        return fail("unsupported version \"" + std::string(version.substr(0, 16)) + "\"");
    }
    const std::optional<std::string_view> display = nextField(rest);
    if (!display) {
        return fail("text cut short");
    }
    if (*display != setDescriptionCode(expected)) {
        if (*display == "d1" || *display == "d2" || *display == "mt" ||
            isDescriptionCode(*display)) {
            return fail("set of another display");
        }
        return fail("unknown display");
    }
    const std::optional<std::string_view> countField = nextField(rest);
    if (!countField) {
        return fail("text cut short");
    }
    const std::optional<std::size_t> count = readCount(*countField);
    if (!count) {
        return fail("bad entry count");
    }
    if (*count > kMaxSetEntries) {
        return fail("more than " + std::to_string(kMaxSetEntries) + " entries");
    }

    const std::size_t digits = static_cast<std::size_t>(hexDigitsPerValue(expected));
    const std::size_t valueCount = static_cast<std::size_t>(expected.valueCount());
    const std::size_t width = digits * valueCount;
    PatternSet set(expected);
    std::vector<std::uint64_t> values(valueCount);
    set.entries_.reserve(*count);
    std::string name;
    for (std::size_t n = 0; n < *count; ++n) {
        auto failAt = [&fail, n](std::string_view what) {
            return fail(std::string(what) + " in entry " + std::to_string(n + 1));
        };
        if (rest.empty()) {
            return fail("fewer entries than counted");
        }
        const std::optional<std::string_view> entry = nextField(rest);
        if (!entry) {
            return fail("text cut short");
        }
        const std::string_view field = *entry;
        if (field.size() <= width || (field[width] != ':' && field[width] != '@')) {
            return failAt("bad value");
        }
        std::optional<int> delay;
        if (field[width] == '@') {
            const std::size_t colon = field.find(':', width);
            delay = colon == std::string_view::npos
                        ? std::nullopt
                        : readDelay(field.substr(width + 1, colon - width - 1));
            if (!delay) {
                return failAt("bad delay");
            }
        }
        for (std::size_t v = 0; v < valueCount; ++v) {
            std::uint64_t value = 0;
            for (std::size_t d = 0; d < digits; ++d) {
                const int h = hexValue(field[v * digits + d]);
                if (h < 0) {
                    return failAt("bad value");
                }
                value = (value << 4) | static_cast<std::uint64_t>(h);
            }
            values[v] = value;
        }
        std::optional<Pattern> pattern = Pattern::fromValues(expected, values);
        if (!pattern) {
            return failAt("value out of range");
        }
        const std::string_view escaped = field.substr(field.find(':', width) + 1);
        std::string_view stored = escaped;
        if (escaped.find('%') != std::string_view::npos) {
            name.clear();
            for (std::size_t k = 0; k < escaped.size();) {
                const std::size_t percent = escaped.find('%', k);
                name.append(escaped.substr(k, percent - k));
                if (percent == std::string_view::npos) {
                    break;
                }
                const int hi = percent + 2 < escaped.size() ? hexValue(escaped[percent + 1]) : -1;
                const int lo = hi >= 0 ? hexValue(escaped[percent + 2]) : -1;
                if (lo < 0) {
                    return failAt("bad escape");
                }
                name.push_back(static_cast<char>(hi * 16 + lo));
                k = percent + 3;
            }
            stored = name;
        }
        // Only names the editor could have made are accepted, so a damaged one is not
        // silently altered.
        NameResult cleaned = cleanEntryName(stored);
        if (!cleaned.name || *cleaned.name != stored) {
            return failAt("bad name");
        }
        set.entries_.push_back({std::move(*cleaned.name), std::move(*pattern), delay});
    }
    if (!rest.empty()) {
        return fail("more entries than counted");
    }
    return {std::move(set), {}};
}

SetSplice setSplice(const PatternSet& before, const PatternSet& after) {
    const std::vector<PatternEntry>& a = before.entries();
    const std::vector<PatternEntry>& b = after.entries();
    std::size_t first = 0;
    while (first < a.size() && first < b.size() && a[first] == b[first]) {
        ++first;
    }
    std::size_t same = 0;
    while (same < a.size() - first && same < b.size() - first &&
           a[a.size() - 1 - same] == b[b.size() - 1 - same]) {
        ++same;
    }
    return {first,
            {a.begin() + static_cast<long>(first), a.end() - static_cast<long>(same)},
            {b.begin() + static_cast<long>(first), b.end() - static_cast<long>(same)}};
}

std::optional<PatternSet> splicedSet(const PatternSet& set, std::size_t first, std::size_t count,
                                     std::span<const PatternEntry> entries) {
    if (first > set.size() || count > set.size() - first ||
        set.size() - count + entries.size() > kMaxSetEntries) {
        return std::nullopt;
    }
    PatternSet spliced(set.desc());
    const auto add = [&spliced](const PatternEntry& entry) {
        return static_cast<bool>(spliced.add(entry.pattern, entry.name));
    };
    for (std::size_t k = 0; k < first; ++k) {
        add(set.entries()[k]);
    }
    for (const PatternEntry& entry : entries) {
        if (!add(entry)) {
            return std::nullopt;
        }
    }
    for (std::size_t k = first + count; k < set.size(); ++k) {
        add(set.entries()[k]);
    }
    return spliced;
}

}  // namespace quorvane
