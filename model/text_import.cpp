#include "text_import.h"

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

// The marker that a value prefix at the start of `text` stands for ('h', 'b' or 0), and the
// length of that prefix.
struct Prefix {
    char marker = 0;
    std::size_t length = 0;
};

Prefix sourcePrefix(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    const char first = toLower(text[0]);
    if (first == '0' && text.size() >= 2) {
        const char second = toLower(text[1]);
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

Prefix markerPrefix(std::string_view text) {
    if (text.size() >= 2 && text[0] == '&') {
        const char letter = toLower(text[1]);
        if (letter == 'h' || letter == 'b') {
            return {letter, 2};
        }
    }
    return {};
}

int digitValue(char c, int base) {
    int value = 64;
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

// Reads the longest run of digits of `base` from `pos`, saturating at `limit`.
std::uint64_t readRun(std::string_view text, std::size_t pos, int base, std::uint64_t limit) {
    std::uint64_t value = 0;
    for (; pos < text.size(); ++pos) {
        const int digit = digitValue(text[pos], base);
        if (digit < 0) {
            break;
        }
        const auto d = static_cast<std::uint64_t>(digit);
        if (value > (limit - d) / static_cast<std::uint64_t>(base)) {
            value = limit;
        } else {
            value = value * static_cast<std::uint64_t>(base) + d;
        }
    }
    return value;
}

constexpr std::uint64_t kMaxPositive =
    static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());

template <std::size_t N>
void setDigitFromValue(std::array<std::int64_t, N>& elements, std::int64_t value) {
    const std::uint32_t bits = litBitsFromValue(value, static_cast<int>(N));
    for (std::size_t k = 0; k < N; ++k) {
        elements[k] = (bits >> k) & 1u;
    }
}

}  // namespace

std::string CleanInputString(std::string_view text) {
    std::string spaceless(text.size(), '\0');
    std::size_t length = 0;
    for (const char c : text) {
        if (c != ' ') {
            spaceless[length++] = c;
        }
    }
    const std::string_view in(spaceless.data(), length);

    // Prefix rewriting and line endings in one pass: neither creates or removes what the other
    // looks at (commas, prefixes, CR, LF). Every character yields at most two.
    std::string result(2 * in.size(), '\0');
    std::size_t out = 0;
    bool valueStart = true;
    for (std::size_t pos = 0; pos < in.size();) {
        if (valueStart) {
            valueStart = false;
            const Prefix prefix = sourcePrefix(in.substr(pos));
            if (prefix.marker != 0) {
                result[out++] = '&';
                result[out++] = prefix.marker;
                pos += prefix.length;
                continue;
            }
        }
        const char c = in[pos++];
        if (c == '\r' || c == '\n') {
            result[out++] = '\r';
            result[out++] = '\n';
            if (c == '\r' && pos < in.size() && in[pos] == '\n') {
                ++pos;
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
    std::size_t pos = 0;
    while (pos < valueText.size() && isSkippedSpace(valueText[pos])) {
        ++pos;
    }
    const std::string_view rest = valueText.substr(pos);
    Prefix prefix = markerPrefix(rest);
    if (prefix.marker == 0) {
        prefix = sourcePrefix(rest);
    }
    if (prefix.marker != 0) {
        const int base = prefix.marker == 'h' ? 16 : 2;
        return static_cast<std::int64_t>(readRun(rest, prefix.length, base, kMaxPositive));
    }

    bool negative = false;
    std::size_t at = 0;
    if (at < rest.size() && (rest[at] == '+' || rest[at] == '-')) {
        negative = rest[at] == '-';
        ++at;
    }
    // The fraction is dropped: truncation toward zero leaves the integer part of either sign.
    if (negative) {
        const std::uint64_t magnitude = readRun(rest, at, 10, kMaxPositive + 1);
        if (magnitude == kMaxPositive + 1) {
            return std::numeric_limits<std::int64_t>::min();
        }
        return -static_cast<std::int64_t>(magnitude);
    }
    return static_cast<std::int64_t>(readRun(rest, at, 10, kMaxPositive));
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
    setDigitFromValue(state.d1bm, readNumber(CleanInputString(text)));
}

void ImportD2(DisplayState& state, std::string_view text) {
    setDigitFromValue(state.d2bm, readNumber(CleanInputString(text)));
}

bool ImportMT(MatrixState& mtbm, std::string_view text) {
    std::size_t commas = 0;
    for (const char c : text) {
        commas += (c == ',') ? 1 : 0;
    }
    if (commas != kMatrixSize - 1) {
        return false;
    }

    const std::string cleaned = CleanInputString(text);
    std::string_view rest = cleaned;
    for (int j = 0; j < kMatrixSize; ++j) {
        const std::size_t comma = rest.find(',');
        const std::string_view field = rest.substr(0, comma);
        setRowFromValue(mtbm, j, readNumber(field));
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
    }
    return true;
}

}  // namespace quorvane
