#include "text_import.h"

#include <algorithm>
#include <limits>

#include "mask_text.h"
#include "paste_lexer.h"
#include "state_patterns.h"

namespace quorvane {

namespace {

constexpr char toLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

// Tabs and line breaks survive cleaning; skipping them lets a list broken over lines read
// the same as one on a single line.
constexpr bool isSkippedSpace(char c) {
    return c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The marker that a raw value prefix stands for ('h', 'b' or 0) and the prefix's length, from
// the first two characters of a value ('\0' where there is none).
struct Prefix {
    char marker = 0;
    std::size_t length = 0;
};

constexpr Prefix sourcePrefix(char first, char second) {
    first = toLower(first);
    second = toLower(second);
    if (first == '0') {
        if (second == 'x') {
            return {'h', 2};
        }
        if (second == 'b') {
            return {'b', 2};
        }
        return {};
    }
    if (first == 'h' || first == 'b') {
        return {first, 1};
    }
    return {};
}

// Larger than any digit of the bases read (2, 10, 16), so "not a digit" fails `< base`.
constexpr int kNotADigit = 64;

int digitValue(char c, int base) {
    int value = kNotADigit;
    if (c >= '0' && c <= '9') {
        value = c - '0';
    } else if (base == 16) {
        const char lower = toLower(c);
        if (lower >= 'a' && lower <= 'f') {
            value = lower - 'a' + 10;
        }
    }
    return value < base ? value : -1;
}

// Walks a value text in place. With kSkipSpaces it sees the text as cleaning would leave it
// for the number reader: without its spaces (prefixes and line endings need no rewriting,
// since the reader knows the raw prefixes and skips CR and LF alike). So an import reads a
// long text without building its cleaned copy.
template <bool kSkipSpaces>
class Reader {
  public:
    explicit Reader(std::string_view text) : text_(text) { settle(); }

    bool done() const { return pos_ >= text_.size(); }
    char get() const { return done() ? '\0' : text_[pos_]; }
    void advance() {
        ++pos_;
        settle();
    }
    // Where the walk stands in the text: past what has been read (and the spaces after it).
    std::size_t position() const { return pos_; }
    // The character after the current one, or '\0'.
    char next() const {
        Reader ahead = *this;
        ahead.advance();
        return ahead.get();
    }

  private:
    void settle() {
        if constexpr (kSkipSpaces) {
            while (pos_ < text_.size() && text_[pos_] == ' ') {
                ++pos_;
            }
        }
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

// Reads the longest run of digits of `base`, saturating at `limit`. A ' between two digits
// is a separator (0b0011'1100). The saturation test compares with limit / base and
// limit % base, worked out once, instead of dividing for every digit.
template <bool kSkipSpaces>
std::uint64_t readRun(Reader<kSkipSpaces>& in, int base, std::uint64_t limit) {
    const auto b = static_cast<std::uint64_t>(base);
    const std::uint64_t quotient = limit / b;
    const std::uint64_t remainder = limit % b;
    std::uint64_t value = 0;
    bool anyDigit = false;
    for (; !in.done(); in.advance()) {
        const char c = in.get();
        const int digit = digitValue(c, base);
        if (digit < 0) {
            if (c == '\'' && anyDigit && digitValue(in.next(), base) >= 0) {
                continue;
            }
            break;
        }
        anyDigit = true;
        const auto d = static_cast<std::uint64_t>(digit);
        if (value > quotient || (value == quotient && d > remainder)) {
            value = limit;
        } else {
            value = value * b + d;
        }
    }
    return value;
}

constexpr std::uint64_t kMaxPositive =
    static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
constexpr std::uint64_t kMaxUnsigned = std::numeric_limits<std::uint64_t>::max();

// A number as read: its sign and its magnitude, saturated at 2^64 - 1. Every reading below is
// this one narrowed: saturation keeps the smaller of the true magnitude and the limit, so
// saturating at 2^64 - 1 first changes no narrower result.
struct Magnitude {
    bool negative = false;
    std::uint64_t value = 0;
};

// A number as read, with the base it was read in and where the reading stopped.
struct Reading {
    Magnitude number;
    int base = 10;
    std::size_t end = 0;
};

template <bool kSkipSpaces>
Reading readValue(Reader<kSkipSpaces> in) {
    while (!in.done() && isSkippedSpace(in.get())) {
        in.advance();
    }
    const char first = in.get();
    const char second = in.next();
    Prefix prefix;
    if (first == '&' && (toLower(second) == 'h' || toLower(second) == 'b')) {
        prefix = {toLower(second), 2};
    } else {
        prefix = sourcePrefix(first, second);
    }
    Reading reading;
    if (prefix.marker != 0) {
        for (std::size_t k = 0; k < prefix.length; ++k) {
            in.advance();
        }
        reading.base = prefix.marker == 'h' ? 16 : 2;
        reading.number = {false, readRun(in, reading.base, kMaxUnsigned)};
        reading.end = in.position();
        return reading;
    }

    const bool negative = first == '-';
    if (first == '+' || first == '-') {
        in.advance();
    }
    // The fraction is dropped: truncation toward zero leaves the integer part of either sign.
    reading.number = {negative, readRun(in, 10, kMaxUnsigned)};
    reading.end = in.position();
    return reading;
}

template <bool kSkipSpaces>
Magnitude readMagnitude(Reader<kSkipSpaces> in) {
    return readValue(in).number;
}

// Saturates at INT64_MAX, or INT64_MIN for a negative number.
std::int64_t toInt64(Magnitude number) {
    if (number.negative) {
        if (number.value > kMaxPositive) {
            return std::numeric_limits<std::int64_t>::min();
        }
        return -static_cast<std::int64_t>(number.value);
    }
    return static_cast<std::int64_t>(std::min(number.value, kMaxPositive));
}

constexpr std::uint64_t bitsMask(int bits) {
    return bits >= 64 ? kMaxUnsigned : (std::uint64_t{1} << bits) - 1;
}

std::uint64_t toBits(Magnitude number, int bits) {
    if (number.negative || bits <= 0) {
        return 0;
    }
    return std::min(number.value, bitsMask(bits));
}

constexpr int kMaxListValues = 64;

// The first field of a matrix list without the list's opening '{' or '[' (and the blanks in
// front of it). The closing one needs nothing: the reader stops at it.
std::string_view withoutOpeningDelimiter(std::string_view field) {
    std::size_t pos = 0;
    while (pos < field.size() && (field[pos] == ' ' || isSkippedSpace(field[pos]))) {
        ++pos;
    }
    if (pos < field.size() && (field[pos] == '{' || field[pos] == '[')) {
        return field.substr(pos + 1);
    }
    return field;
}

}  // namespace

std::string CleanInputString(std::string_view text) {
    // One pass: spaces are dropped as they come, so a prefix is looked for at the next two
    // characters that are not spaces. A CR or LF yields at most two characters, and so does a
    // lone h or b at the start or after a comma.
    const auto grows =
        static_cast<std::size_t>(std::ranges::count(text, '\r') + std::ranges::count(text, '\n') +
                                 std::ranges::count(text, ','));
    std::string result(text.size() + grows + 1, '\0');
    std::size_t out = 0;
    const auto nextNonSpace = [&text](std::size_t pos) {
        while (pos < text.size() && text[pos] == ' ') {
            ++pos;
        }
        return pos;
    };
    bool valueStart = true;
    for (std::size_t pos = 0; pos < text.size();) {
        if (text[pos] == ' ') {
            ++pos;
            continue;
        }
        if (valueStart) {
            valueStart = false;
            const std::size_t second = nextNonSpace(pos + 1);
            const Prefix prefix =
                sourcePrefix(text[pos], second < text.size() ? text[second] : '\0');
            if (prefix.marker != 0) {
                result[out++] = '&';
                result[out++] = prefix.marker;
                pos = prefix.length == 1 ? pos + 1 : second + 1;
                continue;
            }
        }
        const char c = text[pos++];
        if (c == '\r' || c == '\n') {
            result[out++] = '\r';
            result[out++] = '\n';
            if (c == '\r') {
                const std::size_t after = nextNonSpace(pos);
                if (after < text.size() && text[after] == '\n') {
                    pos = after + 1;
                }
            }
        } else {
            result[out++] = c;
            valueStart = (c == ',');
        }
    }
    result.resize(out);
    return result;
}

namespace {

// Calls `use(index, field)` for each of the `count` fields of a list, after checking that it
// has exactly count - 1 commas; false (and no call) when it has not. The first field comes
// without the list's opening delimiter.
template <class Use>
bool forEachListField(std::string_view text, int count, Use use) {
    if (count < 1 || std::ranges::count(text, ',') != count - 1) {
        return false;
    }
    std::size_t start = 0;
    for (int v = 0; v < count; ++v) {
        const std::size_t comma = text.find(',', start);
        std::string_view field = text.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        if (v == 0) {
            field = withoutOpeningDelimiter(field);
        }
        use(v, field);
        start = comma == std::string_view::npos ? text.size() : comma + 1;
    }
    return true;
}

// The same for a display's values: a single value is the whole text.
template <class Use>
bool forEachImportField(std::string_view text, int count, Use use) {
    if (count == 1) {
        use(0, text);
        return true;
    }
    return count <= kMaxListValues && forEachListField(text, count, use);
}

// The numbers of the fields, as `use(index, number)`.
template <class Use>
bool forEachListValue(std::string_view text, int count, Use use) {
    return forEachListField(text, count, [&use](int v, std::string_view field) {
        use(v, readMagnitude(Reader<true>(field)));
    });
}

template <class Use>
bool forEachImportValue(std::string_view text, int count, Use use) {
    return forEachImportField(text, count, [&use](int v, std::string_view field) {
        use(v, readMagnitude(Reader<true>(field)));
    });
}

constexpr bool isBlank(char c) {
    return c == ' ' || isSkippedSpace(c);
}

std::string_view withoutBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

constexpr bool isLetterOrDigit(char c) {
    const char lower = toLower(c);
    return (c >= '0' && c <= '9') || (lower >= 'a' && lower <= 'z');
}

// The number as it was written: decimal with its sign, or with its prefix.
std::string numberText(const Reading& reading) {
    std::uint64_t value = reading.number.value;
    if (reading.base == 10) {
        std::string out = reading.number.negative && value != 0 ? "-" : "";
        out += std::to_string(value);
        return out;
    }
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const auto base = static_cast<std::uint64_t>(reading.base);
    std::string digits;
    do {
        digits += kDigits[value % base];
        value /= base;
    } while (value != 0);
    std::string out = reading.base == 16 ? "0x" : "0b";
    out.append(digits.rbegin(), digits.rend());
    return out;
}

// Hexadecimal digits up to the end of the word: "F" of "3F", "abc" of "12abc", not "const".
bool looksHexadecimal(std::string_view ignored) {
    std::size_t k = 0;
    while (k < ignored.size() && isLetterOrDigit(ignored[k])) {
        if (digitValue(ignored[k], 16) < 0) {
            return false;
        }
        ++k;
    }
    return k > 0;
}

std::string ignoredReason(const Reading& reading, std::string_view ignored, bool single) {
    const char first = ignored.front();
    if (first == ',' && single) {
        return "only one value is read";
    }
    if (reading.base == 2 && isLetterOrDigit(first)) {
        return "binary has only the digits 0 and 1";
    }
    if (reading.base == 16 && isLetterOrDigit(first)) {
        return "hexadecimal has only the digits 0 to 9 and A to F";
    }
    if (reading.base == 10 && !reading.number.negative && looksHexadecimal(ignored)) {
        return "hexadecimal needs 0x";
    }
    if (reading.base == 10 && first == '.' && ignored.size() > 1 &&
        digitValue(ignored[1], 10) >= 0) {
        return "the fraction is dropped";
    }
    return {};
}

std::string quotedText(std::string_view text) {
    std::string out(1, '"');
    out += text;
    out += '"';
    return out;
}

void importInto(DisplayState& state, const DisplayDescription& display, std::string_view text) {
    BitPattern pattern;
    if (importPattern(display, pattern, text)) {
        applyPattern(state, display, pattern);
    }
}

}  // namespace

std::int64_t readNumber(std::string_view valueText) {
    return toInt64(readMagnitude(Reader<false>(valueText)));
}

std::int64_t readDigitValue(std::string_view text) {
    return toInt64(readMagnitude(Reader<true>(text)));
}

std::uint64_t readValueBits(std::string_view text, int bits) {
    return toBits(readMagnitude(Reader<true>(text)), std::min(bits, 64));
}

std::optional<std::array<std::int64_t, kMatrixSize>> readMatrixValues(std::string_view text) {
    std::array<std::int64_t, kMatrixSize> values{};
    const bool accepted = forEachListValue(text, kMatrixSize, [&values](int v, Magnitude number) {
        values[static_cast<std::size_t>(v)] = toInt64(number);
    });
    if (!accepted) {
        return std::nullopt;
    }
    return values;
}

std::optional<std::vector<std::uint64_t>> readImportValues(std::string_view text, int count,
                                                           int bits) {
    if (count < 1 || count > kMaxListValues) {
        return std::nullopt;
    }
    std::vector<std::uint64_t> values(static_cast<std::size_t>(count));
    const bool accepted = forEachImportValue(text, count, [&](int v, Magnitude number) {
        values[static_cast<std::size_t>(v)] = toBits(number, bits);
    });
    if (!accepted) {
        return std::nullopt;
    }
    return values;
}

std::string listImportError(int count) {
    return "ERROR - expecting an array of " + std::to_string(count) +
           " values (separated by commas)";
}

std::vector<IgnoredCharacters> ignoredCharacters(std::string_view text, int count) {
    std::vector<IgnoredCharacters> found;
    forEachImportField(text, count, [&](int v, std::string_view field) {
        const Reading reading = readValue(Reader<true>(field));
        std::string_view shown = withoutBlanks(field);
        std::string_view rest = withoutBlanks(field.substr(std::min(reading.end, field.size())));
        // The bracket that closes a list belongs to the list, not to its last value.
        const bool last = count > 1 && v == count - 1;
        if (last && !rest.empty() && (rest.back() == '}' || rest.back() == ']')) {
            rest = withoutBlanks(rest.substr(0, rest.size() - 1));
            shown = withoutBlanks(shown.substr(0, shown.size() - 1));
        }
        if (rest.empty()) {
            return;
        }
        found.push_back({v, numberText(reading), paste::clipped(shown), paste::clipped(rest),
                         ignoredReason(reading, rest, count == 1)});
    });
    return found;
}

std::string ignoredMessage(const std::vector<IgnoredCharacters>& ignored, int count) {
    constexpr std::size_t kNamed = 2;
    std::string out;
    for (std::size_t k = 0; k < ignored.size() && k < kNamed; ++k) {
        const IgnoredCharacters& part = ignored[k];
        if (count > 1) {
            out += k == 0 ? "Value " : ". Value ";
            out += std::to_string(part.value + 1);
            out += ": read ";
        } else {
            out += "Read ";
        }
        out += part.number;
        out += " from ";
        out += quotedText(part.text);
        out += "; ";
        out += quotedText(part.ignored);
        out += " was ignored";
        if (!part.reason.empty()) {
            out += ": ";
            out += part.reason;
        }
    }
    if (ignored.size() > kNamed) {
        const std::size_t more = ignored.size() - kNamed;
        out += ". ";
        out += std::to_string(more);
        out += more == 1 ? " more value had characters ignored"
                         : " more values had characters ignored";
    }
    return out;
}

ImportResult importPattern(const DisplayDescription& desc, BitPattern& pattern,
                           std::string_view text) {
    const int count = desc.valueCount();
    const int bits = desc.valueBits();
    // The commas are counted before any value is read, so a rejected text writes nothing.
    BitPattern imported(desc.elementCount());
    const bool accepted = forEachImportValue(text, count, [&](int v, Magnitude number) {
        setPatternValue(desc, imported, v, toBits(number, bits));
    });
    if (!accepted) {
        return {listImportError(count)};
    }
    pattern = std::move(imported);
    return {};
}

std::uint64_t litBitsFromValue(std::int64_t value, int n) {
    if (n <= 0 || value <= 0) {
        return 0;
    }
    return std::min(static_cast<std::uint64_t>(value), bitsMask(std::min(n, 64)));
}

void setRowFromValue(MatrixState& mtbm, int row, std::int64_t value) {
    const DisplayDescription& desc = DisplayDescription::matrix8x8();
    if (row < 0 || row >= desc.rows()) {
        return;
    }
    // Only this row is written: the others keep whatever they hold.
    BitPattern pattern(desc.elementCount());
    setPatternValue(desc, pattern, row, litBitsFromValue(value, desc.valueBits()));
    for (int i = 0; i < kMatrixSize; ++i) {
        mtbm[i][row] = pattern.test(desc.element(i, row)) ? 1 : 0;
    }
}

void ImportD1(DisplayState& state, std::string_view text) {
    importInto(state, DisplayDescription::sevenSegmentDigit(), text);
}

void ImportD2(DisplayState& state, std::string_view text) {
    importInto(state, DisplayDescription::fifteenElementDigit(), text);
}

bool ImportMT(MatrixState& mtbm, std::string_view text) {
    BitPattern pattern;
    if (!importPattern(DisplayDescription::matrix8x8(), pattern, text)) {
        return false;
    }
    applyMatrixPattern(mtbm, pattern);
    return true;
}

}  // namespace quorvane
