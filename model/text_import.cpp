#include "text_import.h"

#include <algorithm>
#include <limits>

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

template <bool kSkipSpaces>
std::int64_t readValue(Reader<kSkipSpaces> in) {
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
    if (prefix.marker != 0) {
        for (std::size_t k = 0; k < prefix.length; ++k) {
            in.advance();
        }
        return static_cast<std::int64_t>(readRun(in, prefix.marker == 'h' ? 16 : 2, kMaxPositive));
    }

    const bool negative = first == '-';
    if (first == '+' || first == '-') {
        in.advance();
    }
    // The fraction is dropped: truncation toward zero leaves the integer part of either sign.
    if (negative) {
        const std::uint64_t magnitude = readRun(in, 10, kMaxPositive + 1);
        if (magnitude == kMaxPositive + 1) {
            return std::numeric_limits<std::int64_t>::min();
        }
        return -static_cast<std::int64_t>(magnitude);
    }
    return static_cast<std::int64_t>(readRun(in, 10, kMaxPositive));
}

template <std::size_t N>
void setDigitFromValue(std::array<std::int64_t, N>& elements, std::int64_t value) {
    const std::uint32_t bits = litBitsFromValue(value, static_cast<int>(N));
    for (std::size_t k = 0; k < N; ++k) {
        elements[k] = (bits >> k) & 1u;
    }
}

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

std::int64_t readNumber(std::string_view valueText) {
    return readValue(Reader<false>(valueText));
}

std::int64_t readDigitValue(std::string_view text) {
    return readValue(Reader<true>(text));
}

std::optional<std::array<std::int64_t, kMatrixSize>> readMatrixValues(std::string_view text) {
    if (std::ranges::count(text, ',') != kMatrixSize - 1) {
        return std::nullopt;
    }
    std::array<std::int64_t, kMatrixSize> values{};
    std::size_t start = 0;
    for (int j = 0; j < kMatrixSize; ++j) {
        const std::size_t comma = text.find(',', start);
        std::string_view field = text.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        if (j == 0) {
            field = withoutOpeningDelimiter(field);
        }
        values[static_cast<std::size_t>(j)] = readValue(Reader<true>(field));
        start = comma == std::string_view::npos ? text.size() : comma + 1;
    }
    return values;
}

std::uint32_t litBitsFromValue(std::int64_t value, int n) {
    if (n <= 0) {
        return 0;
    }
    if (n > 32) {
        n = 32;
    }
    std::uint32_t bits = 0;
    for (int k = n - 1; k >= 0; --k) {
        const std::int64_t weight = std::int64_t{1} << k;
        // value >= weight is value - weight >= 0 without the overflow at INT64_MIN.
        if (value >= weight) {
            bits |= std::uint32_t{1} << k;
            value -= weight;
        }
    }
    return bits;
}

void setRowFromValue(MatrixState& mtbm, int row, std::int64_t value) {
    if (row < 0 || row >= kMatrixSize) {
        return;
    }
    const std::uint32_t bits = litBitsFromValue(value, kMatrixSize);
    for (int i = 0; i < kMatrixSize; ++i) {
        mtbm[i][row] = (bits >> (kMatrixSize - 1 - i)) & 1u;
    }
}

void ImportD1(DisplayState& state, std::string_view text) {
    setDigitFromValue(state.d1bm, readDigitValue(text));
}

void ImportD2(DisplayState& state, std::string_view text) {
    setDigitFromValue(state.d2bm, readDigitValue(text));
}

bool ImportMT(MatrixState& mtbm, std::string_view text) {
    const auto values = readMatrixValues(text);
    if (!values) {
        return false;
    }
    for (int j = 0; j < kMatrixSize; ++j) {
        setRowFromValue(mtbm, j, (*values)[static_cast<std::size_t>(j)]);
    }
    return true;
}

}  // namespace quorvane
