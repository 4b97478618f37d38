#include "wiring.h"

#include "state_patterns.h"

namespace quorvane {

namespace {

constexpr std::uint64_t bitsMask(int bits) {
    return bits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
}

// The line (row or column) that number `value` of a grid stands for.
int gridLine(const DisplaySpec& spec, const MatrixWiring& wiring, int value) {
    const int lines = wiring.lines == MatrixLines::Rows ? spec.rows() : spec.columns();
    return wiring.order == ValueOrder::Forward ? value : lines - 1 - value;
}

// The element that bit `bit` (0 = least significant) of a column number drives.
int columnElement(const DisplaySpec& spec, const MatrixWiring& wiring, int value, int bit) {
    const int row = wiring.msb == MsbSide::Start ? spec.rows() - 1 - bit : bit;
    return spec.element(gridLine(spec, wiring, value), row);
}

// A row number is the row's built-in value (MSB left), turned round for MSB right.
std::uint64_t rowBits(const DisplaySpec& spec, const MatrixWiring& wiring, std::uint64_t bits) {
    return wiring.msb == MsbSide::Start ? bits : reversedBits(bits, spec.columns());
}

std::uint64_t gridNumber(const DisplaySpec& spec, const BitPattern& pattern,
                         const MatrixWiring& wiring, int value) {
    std::uint64_t number = 0;
    if (wiring.lines == MatrixLines::Rows) {
        number = rowBits(spec, wiring, patternValue(spec, pattern, gridLine(spec, wiring, value)));
    } else {
        for (int bit = 0; bit < spec.rows(); ++bit) {
            number |= std::uint64_t{pattern.test(columnElement(spec, wiring, value, bit))} << bit;
        }
    }
    return wiring.activeLow ? number ^ bitsMask(wiredValueBits(spec, wiring)) : number;
}

void setGridNumber(const DisplaySpec& spec, BitPattern& pattern, const MatrixWiring& wiring,
                   int value, std::uint64_t number) {
    if (wiring.activeLow) {
        number ^= bitsMask(wiredValueBits(spec, wiring));
    }
    if (wiring.lines == MatrixLines::Rows) {
        setPatternValue(spec, pattern, gridLine(spec, wiring, value),
                        rowBits(spec, wiring, number));
        return;
    }
    for (int bit = 0; bit < spec.rows(); ++bit) {
        pattern.set(columnElement(spec, wiring, value, bit), ((number >> bit) & 1u) != 0);
    }
}

}  // namespace

DisplayWiring builtInWiring(const DisplaySpec& spec) {
    if (spec.isGrid()) {
        return MatrixWiring{};
    }
    return SegmentWiring::builtIn(spec.segmentSet());
}

bool wiringFits(const DisplaySpec& spec, const DisplayWiring& wiring) {
    if (const auto* segments = std::get_if<SegmentWiring>(&wiring)) {
        return segments->fits(spec);
    }
    return spec.isGrid();
}

int wiredValueCount(const DisplaySpec& spec, const DisplayWiring& wiring) {
    if (!wiringFits(spec, wiring)) {
        return 0;
    }
    const auto* grid = std::get_if<MatrixWiring>(&wiring);
    return grid != nullptr && grid->lines == MatrixLines::Columns ? spec.columns()
                                                                  : spec.valueCount();
}

int wiredValueBits(const DisplaySpec& spec, const DisplayWiring& wiring) {
    if (!wiringFits(spec, wiring)) {
        return 0;
    }
    const auto* grid = std::get_if<MatrixWiring>(&wiring);
    return grid != nullptr && grid->lines == MatrixLines::Columns ? spec.rows() : spec.valueBits();
}

std::vector<std::uint64_t> wiredNumbers(const DisplaySpec& spec, const BitPattern& pattern,
                                        const DisplayWiring& wiring) {
    if (!wiringFits(spec, wiring)) {
        return {};
    }
    if (isDefaultWiring(wiring)) {
        return patternValues(spec, pattern);
    }
    std::vector<std::uint64_t> numbers(static_cast<std::size_t>(wiredValueCount(spec, wiring)));
    for (std::size_t v = 0; v < numbers.size(); ++v) {
        const int value = static_cast<int>(v);
        if (const auto* segments = std::get_if<SegmentWiring>(&wiring)) {
            const int digit = segments->digitOfValue(value, spec.digits());
            numbers[v] = segments->toNumber(patternValue(spec, pattern, digit));
        } else {
            numbers[v] = gridNumber(spec, pattern, std::get<MatrixWiring>(wiring), value);
        }
    }
    return numbers;
}

bool setWiredNumbers(const DisplaySpec& spec, BitPattern& pattern, const DisplayWiring& wiring,
                     std::span<const std::uint64_t> numbers) {
    const int count = wiredValueCount(spec, wiring);
    if (count == 0 || numbers.size() != static_cast<std::size_t>(count)) {
        return false;
    }
    BitPattern wired(spec.elementCount());
    for (int v = 0; v < count; ++v) {
        const std::uint64_t number = numbers[static_cast<std::size_t>(v)];
        if (const auto* segments = std::get_if<SegmentWiring>(&wiring)) {
            const int digit = segments->digitOfValue(v, spec.digits());
            setPatternValue(spec, wired, digit, segments->toMask(number));
        } else {
            setGridNumber(spec, wired, std::get<MatrixWiring>(wiring), v, number);
        }
    }
    pattern = std::move(wired);
    return true;
}

std::string wiredText(const DisplaySpec& spec, const BitPattern& pattern,
                      const DisplayWiring& wiring, Notation notation) {
    return valuesText(wiredNumbers(spec, pattern, wiring),
                      textBitsFor(wiredValueBits(spec, wiring)), notation);
}

ImportResult importWired(const DisplaySpec& spec, BitPattern& pattern, const DisplayWiring& wiring,
                         std::string_view text) {
    if (!wiringFits(spec, wiring)) {
        return {"ERROR - the wiring does not fit this display"};
    }
    const int count = wiredValueCount(spec, wiring);
    const auto numbers = readImportValues(text, count, wiredValueBits(spec, wiring));
    if (!numbers) {
        return {listImportError(count)};
    }
    setWiredNumbers(spec, pattern, wiring, *numbers);
    return {};
}

bool isDefaultWiring(const DisplayWiring& wiring) {
    return std::visit([](const auto& w) { return w.isDefault(); }, wiring);
}

std::string wiringDescription(const DisplayWiring& wiring) {
    return std::visit([](const auto& w) { return w.description(); }, wiring);
}

std::string wiringText(const DisplayWiring& wiring) {
    return std::visit([](const auto& w) { return w.toText(); }, wiring);
}

std::optional<DisplayWiring> wiringFromText(const DisplaySpec& spec, std::string_view text) {
    if (spec.isGrid()) {
        if (auto grid = MatrixWiring::fromText(text)) {
            return *grid;
        }
        return std::nullopt;
    }
    if (auto segments = SegmentWiring::fromText(spec.segmentSet(), text)) {
        return *segments;
    }
    return std::nullopt;
}

namespace {

struct MatrixWords {
    std::string_view lines, msbStart, msbEnd, forward, backward;
};

constexpr MatrixWords kRowWords{"rows", "left", "right", "top to bottom", "bottom to top"};
constexpr MatrixWords kColumnWords{"columns", "top", "bottom", "left to right", "right to left"};

const MatrixWords& wordsOf(MatrixLines lines) {
    return lines == MatrixLines::Columns ? kColumnWords : kRowWords;
}

// "top to bottom" -> "top-to-bottom": the stored form has no spaces inside a word.
std::string dashed(std::string_view words) {
    std::string out(words);
    for (char& c : out) {
        c = c == ' ' ? '-' : c;
    }
    return out;
}

}  // namespace

std::string MatrixWiring::description() const {
    const MatrixWords& words = wordsOf(lines);
    std::string out(words.lines);
    out += ", MSB ";
    out += msb == MsbSide::Start ? words.msbStart : words.msbEnd;
    out += ", ";
    out += order == ValueOrder::Forward ? words.forward : words.backward;
    if (activeLow) {
        out += ", active low";
    }
    return out;
}

std::string MatrixWiring::toText() const {
    const MatrixWords& words = wordsOf(lines);
    std::string out(words.lines);
    out += " msb-";
    out += msb == MsbSide::Start ? words.msbStart : words.msbEnd;
    out += ' ';
    out += dashed(order == ValueOrder::Forward ? words.forward : words.backward);
    if (activeLow) {
        out += " active-low";
    }
    return out;
}

std::optional<MatrixWiring> MatrixWiring::fromText(std::string_view text) {
    // Every wiring has one text: compare with each of the sixteen.
    for (const MatrixLines lines : {MatrixLines::Rows, MatrixLines::Columns}) {
        for (const MsbSide msb : {MsbSide::Start, MsbSide::End}) {
            for (const ValueOrder order : {ValueOrder::Forward, ValueOrder::Backward}) {
                for (const bool activeLow : {false, true}) {
                    const MatrixWiring wiring{lines, msb, order, activeLow};
                    if (wiring.toText() == text) {
                        return wiring;
                    }
                }
            }
        }
    }
    return std::nullopt;
}

namespace {

MatrixNumbers toMatrixNumbers(const std::vector<std::uint64_t>& numbers) {
    MatrixNumbers out{};
    for (std::size_t v = 0; v < out.size() && v < numbers.size(); ++v) {
        out[v] = static_cast<std::uint8_t>(numbers[v]);
    }
    return out;
}

std::array<std::uint64_t, kMatrixSize> widened(const MatrixNumbers& numbers) {
    std::array<std::uint64_t, kMatrixSize> out{};
    std::copy(numbers.begin(), numbers.end(), out.begin());
    return out;
}

BitPattern wiredMatrix(const MatrixWiring& wiring, const MatrixNumbers& numbers) {
    BitPattern pattern;
    setWiredNumbers(DisplaySpec::matrix8x8(), pattern, wiring, widened(numbers));
    return pattern;
}

}  // namespace

MatrixNumbers MatrixWiring::toNumbers(const MatrixNumbers& rows) const {
    const DisplaySpec& spec = DisplaySpec::matrix8x8();
    const BitPattern pattern = wiredMatrix(MatrixWiring{}, rows);
    return toMatrixNumbers(wiredNumbers(spec, pattern, *this));
}

MatrixNumbers MatrixWiring::toRows(const MatrixNumbers& numbers) const {
    const DisplaySpec& spec = DisplaySpec::matrix8x8();
    return toMatrixNumbers(patternValues(spec, wiredMatrix(*this, numbers)));
}

namespace {

// The single digit of a segment wiring's set.
DisplaySpec digitOf(const SegmentWiring& wiring) {
    return *DisplaySpec::segments(wiring.segmentSet());
}

}  // namespace

std::uint32_t digitNumber(const DisplayState& state, const SegmentWiring& wiring) {
    const DisplaySpec digit = digitOf(wiring);
    const auto numbers = wiredNumbers(digit, patternOf(state, digit), wiring);
    return numbers.empty() ? 0 : static_cast<std::uint32_t>(numbers.front());
}

void setDigitNumber(DisplayState& state, const SegmentWiring& wiring, std::uint32_t number) {
    const DisplaySpec digit = digitOf(wiring);
    const std::uint64_t numbers[] = {number};
    BitPattern pattern;
    if (setWiredNumbers(digit, pattern, wiring, numbers)) {
        applyPattern(state, digit, pattern);
    }
}

std::string digitText(const DisplayState& state, const SegmentWiring& wiring, Notation notation) {
    const DisplaySpec digit = digitOf(wiring);
    return wiredText(digit, patternOf(state, digit), wiring, notation);
}

void importDigit(DisplayState& state, const SegmentWiring& wiring, std::string_view text) {
    const DisplaySpec digit = digitOf(wiring);
    BitPattern pattern;
    if (importWired(digit, pattern, wiring, text)) {
        applyPattern(state, digit, pattern);
    }
}

MatrixNumbers matrixNumbers(const MatrixState& mtbm, const MatrixWiring& wiring) {
    return toMatrixNumbers(wiredNumbers(DisplaySpec::matrix8x8(), matrixPattern(mtbm), wiring));
}

void setMatrixNumbers(MatrixState& mtbm, const MatrixWiring& wiring, const MatrixNumbers& numbers) {
    applyMatrixPattern(mtbm, wiredMatrix(wiring, numbers));
}

std::string matrixText(const MatrixState& mtbm, const MatrixWiring& wiring, Notation notation) {
    return wiredText(DisplaySpec::matrix8x8(), matrixPattern(mtbm), wiring, notation);
}

bool importMatrix(MatrixState& mtbm, const MatrixWiring& wiring, std::string_view text) {
    BitPattern pattern;
    if (!importWired(DisplaySpec::matrix8x8(), pattern, wiring, text)) {
        return false;
    }
    applyMatrixPattern(mtbm, pattern);
    return true;
}

}  // namespace quorvane
