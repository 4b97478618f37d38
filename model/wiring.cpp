#include "wiring.h"

#include "state_patterns.h"

namespace quorvane {

namespace {

constexpr std::uint64_t bitsMask(int bits) {
    return bits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
}

// The line (row or column) that number `value` of a grid stands for.
int gridLine(const DisplayDescription& desc, const MatrixWiring& wiring, int value) {
    const int lines = wiring.lines == MatrixLines::Rows ? desc.rows() : desc.columns();
    return wiring.order == ValueOrder::Forward ? value : lines - 1 - value;
}

// The element that bit `bit` (0 = least significant) of a column number drives.
int columnElement(const DisplayDescription& desc, const MatrixWiring& wiring, int value, int bit) {
    const int row = wiring.msb == MsbSide::Start ? desc.rows() - 1 - bit : bit;
    return desc.element(gridLine(desc, wiring, value), row);
}

// A row number is the row's built-in value (MSB left), turned round for MSB right.
std::uint64_t rowBits(const DisplayDescription& desc, const MatrixWiring& wiring,
                      std::uint64_t bits) {
    return wiring.msb == MsbSide::Start ? bits : reversedBits(bits, desc.columns());
}

std::uint64_t gridNumber(const DisplayDescription& desc, const BitPattern& pattern,
                         const MatrixWiring& wiring, int value) {
    std::uint64_t number = 0;
    if (wiring.lines == MatrixLines::Rows) {
        number = rowBits(desc, wiring, patternValue(desc, pattern, gridLine(desc, wiring, value)));
    } else {
        for (int bit = 0; bit < desc.rows(); ++bit) {
            number |= std::uint64_t{pattern.test(columnElement(desc, wiring, value, bit))} << bit;
        }
    }
    return wiring.activeLow ? number ^ bitsMask(wiredValueBits(desc, wiring)) : number;
}

void setGridNumber(const DisplayDescription& desc, BitPattern& pattern, const MatrixWiring& wiring,
                   int value, std::uint64_t number) {
    if (wiring.activeLow) {
        number ^= bitsMask(wiredValueBits(desc, wiring));
    }
    if (wiring.lines == MatrixLines::Rows) {
        setPatternValue(desc, pattern, gridLine(desc, wiring, value),
                        rowBits(desc, wiring, number));
        return;
    }
    for (int bit = 0; bit < desc.rows(); ++bit) {
        pattern.set(columnElement(desc, wiring, value, bit), ((number >> bit) & 1u) != 0);
    }
}

}  // namespace

DisplayWiring builtInWiring(const DisplayDescription& desc) {
    if (desc.isGrid()) {
        return MatrixWiring{};
    }
    return SegmentWiring::builtIn(desc.segmentSet());
}

bool wiringFits(const DisplayDescription& desc, const DisplayWiring& wiring) {
    if (const auto* segments = std::get_if<SegmentWiring>(&wiring)) {
        return segments->fits(desc);
    }
    return desc.isGrid();
}

int wiredValueCount(const DisplayDescription& desc, const DisplayWiring& wiring) {
    if (!wiringFits(desc, wiring)) {
        return 0;
    }
    const auto* grid = std::get_if<MatrixWiring>(&wiring);
    return grid != nullptr && grid->lines == MatrixLines::Columns ? desc.columns()
                                                                  : desc.valueCount();
}

int wiredValueBits(const DisplayDescription& desc, const DisplayWiring& wiring) {
    if (!wiringFits(desc, wiring)) {
        return 0;
    }
    const auto* grid = std::get_if<MatrixWiring>(&wiring);
    return grid != nullptr && grid->lines == MatrixLines::Columns ? desc.rows() : desc.valueBits();
}

std::vector<std::uint64_t> wiredNumbers(const DisplayDescription& desc, const BitPattern& pattern,
                                        const DisplayWiring& wiring) {
    if (!wiringFits(desc, wiring)) {
        return {};
    }
    if (isDefaultWiring(wiring)) {
        return patternValues(desc, pattern);
    }
    std::vector<std::uint64_t> numbers(static_cast<std::size_t>(wiredValueCount(desc, wiring)));
    for (std::size_t v = 0; v < numbers.size(); ++v) {
        const int value = static_cast<int>(v);
        if (const auto* segments = std::get_if<SegmentWiring>(&wiring)) {
            const int digit = segments->digitOfValue(value, desc.digits());
            numbers[v] = segments->toNumber(patternValue(desc, pattern, digit));
        } else {
            numbers[v] = gridNumber(desc, pattern, std::get<MatrixWiring>(wiring), value);
        }
    }
    return numbers;
}

bool setWiredNumbers(const DisplayDescription& desc, BitPattern& pattern,
                     const DisplayWiring& wiring, std::span<const std::uint64_t> numbers) {
    const int count = wiredValueCount(desc, wiring);
    if (count == 0 || numbers.size() != static_cast<std::size_t>(count)) {
        return false;
    }
    BitPattern wired(desc.elementCount());
    for (int v = 0; v < count; ++v) {
        const std::uint64_t number = numbers[static_cast<std::size_t>(v)];
        if (const auto* segments = std::get_if<SegmentWiring>(&wiring)) {
            const int digit = segments->digitOfValue(v, desc.digits());
            setPatternValue(desc, wired, digit, segments->toMask(number));
        } else {
            setGridNumber(desc, wired, std::get<MatrixWiring>(wiring), v, number);
        }
    }
    pattern = std::move(wired);
    return true;
}

std::string wiredText(const DisplayDescription& desc, const BitPattern& pattern,
                      const DisplayWiring& wiring, Notation notation) {
    return valuesText(wiredNumbers(desc, pattern, wiring),
                      textBitsFor(wiredValueBits(desc, wiring)), notation);
}

ImportResult importWired(const DisplayDescription& desc, BitPattern& pattern,
                         const DisplayWiring& wiring, std::string_view text) {
    if (!wiringFits(desc, wiring)) {
        return {"ERROR - the wiring does not fit this display"};
    }
    const int count = wiredValueCount(desc, wiring);
    const auto numbers = readImportValues(text, count, wiredValueBits(desc, wiring));
    if (!numbers) {
        return {listImportError(count)};
    }
    setWiredNumbers(desc, pattern, wiring, *numbers);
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

std::optional<DisplayWiring> wiringFromText(const DisplayDescription& desc, std::string_view text) {
    if (desc.isGrid()) {
        if (auto grid = MatrixWiring::fromText(text)) {
            return *grid;
        }
        return std::nullopt;
    }
    if (auto segments = SegmentWiring::fromText(desc.segmentSet(), text)) {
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
    setWiredNumbers(DisplayDescription::matrix8x8(), pattern, wiring, widened(numbers));
    return pattern;
}

}  // namespace

MatrixNumbers MatrixWiring::toNumbers(const MatrixNumbers& rows) const {
    const DisplayDescription& desc = DisplayDescription::matrix8x8();
    const BitPattern pattern = wiredMatrix(MatrixWiring{}, rows);
    return toMatrixNumbers(wiredNumbers(desc, pattern, *this));
}

MatrixNumbers MatrixWiring::toRows(const MatrixNumbers& numbers) const {
    const DisplayDescription& desc = DisplayDescription::matrix8x8();
    return toMatrixNumbers(patternValues(desc, wiredMatrix(*this, numbers)));
}

namespace {

// The single digit of a segment wiring's set.
DisplayDescription digitOf(const SegmentWiring& wiring) {
    return *DisplayDescription::segments(wiring.segmentSet());
}

}  // namespace

std::uint32_t digitNumber(const DisplayState& state, const SegmentWiring& wiring) {
    const DisplayDescription digit = digitOf(wiring);
    const auto numbers = wiredNumbers(digit, patternOf(state, digit), wiring);
    return numbers.empty() ? 0 : static_cast<std::uint32_t>(numbers.front());
}

void setDigitNumber(DisplayState& state, const SegmentWiring& wiring, std::uint32_t number) {
    const DisplayDescription digit = digitOf(wiring);
    const std::uint64_t numbers[] = {number};
    BitPattern pattern;
    if (setWiredNumbers(digit, pattern, wiring, numbers)) {
        applyPattern(state, digit, pattern);
    }
}

std::string digitText(const DisplayState& state, const SegmentWiring& wiring, Notation notation) {
    const DisplayDescription digit = digitOf(wiring);
    return wiredText(digit, patternOf(state, digit), wiring, notation);
}

void importDigit(DisplayState& state, const SegmentWiring& wiring, std::string_view text) {
    const DisplayDescription digit = digitOf(wiring);
    BitPattern pattern;
    if (importWired(digit, pattern, wiring, text)) {
        applyPattern(state, digit, pattern);
    }
}

MatrixNumbers matrixNumbers(const MatrixState& mtbm, const MatrixWiring& wiring) {
    return toMatrixNumbers(
        wiredNumbers(DisplayDescription::matrix8x8(), matrixPattern(mtbm), wiring));
}

void setMatrixNumbers(MatrixState& mtbm, const MatrixWiring& wiring, const MatrixNumbers& numbers) {
    applyMatrixPattern(mtbm, wiredMatrix(wiring, numbers));
}

std::string matrixText(const MatrixState& mtbm, const MatrixWiring& wiring, Notation notation) {
    return wiredText(DisplayDescription::matrix8x8(), matrixPattern(mtbm), wiring, notation);
}

bool importMatrix(MatrixState& mtbm, const MatrixWiring& wiring, std::string_view text) {
    BitPattern pattern;
    if (!importWired(DisplayDescription::matrix8x8(), pattern, wiring, text)) {
        return false;
    }
    applyMatrixPattern(mtbm, pattern);
    return true;
}

}  // namespace quorvane
