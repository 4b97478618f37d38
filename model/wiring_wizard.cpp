#include "wiring_wizard.h"

#include <algorithm>
#include <array>
#include <utility>

namespace quorvane {

namespace {

std::string number(int n) {
    return std::to_string(n);
}

// "bit 7 of value 2": bits as the firmware counts them, values from 1.
std::string bitName(int value, int bit) {
    std::string text = "bit ";
    text += number(bit);
    text += " of value ";
    text += number(value + 1);
    return text;
}

std::string capitalised(std::string text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') {
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    }
    return text;
}

std::vector<std::uint64_t> oneBit(int count, int value, int bit) {
    std::vector<std::uint64_t> values(static_cast<std::size_t>(std::max(0, count)), 0);
    if (value >= 0 && value < count && bit >= 0 && bit < 64) {
        values[static_cast<std::size_t>(value)] = std::uint64_t{1} << bit;
    }
    return values;
}

std::string mountingText(ChainedModule module) {
    static constexpr std::array<std::string_view, 4> kTurns = {"", "turned 90°", "turned 180°",
                                                               "turned 270°"};
    std::string text = module.mirrored ? "mirrored" : "";
    const std::string_view turn = kTurns[static_cast<std::size_t>(module.rotation)];
    if (!turn.empty()) {
        if (!text.empty()) {
            text += " and ";
        }
        text += turn;
    }
    return text;
}

}  // namespace

// Replays the answers given so far against the questions a plan asks, in the order it asks
// them; the first question without an answer is the next probe.
class WizardReplay {
  public:
    explicit WizardReplay(const WiringWizard& wizard) : wizard_(wizard) {}

    // The element that bit `bit` of value `value` lit alone (-1: none), or nothing when the
    // question is still open (then `next` holds its probe).
    std::optional<int> resolve(int value, int bit) {
        if (activeLow_) {
            return take({value, bit, *activeLow_});
        }
        const std::optional<int> plain = take({value, bit, false});
        if (!plain || *plain >= 0) {
            if (plain) {
                activeLow_ = false;
            }
            return plain;
        }
        const std::optional<int> inverted = take({value, bit, true});
        if (inverted && *inverted >= 0) {
            activeLow_ = true;
        }
        return inverted;
    }

    bool activeLow() const { return activeLow_.value_or(false); }
    bool polarityKnown() const { return activeLow_.has_value(); }

    WiringWizard::Plan open() const { return {next, {}}; }
    static WiringWizard::Plan found(const DisplayWiring& wiring, std::string description,
                                    std::optional<MatrixChain> chain = {}) {
        WiringWizard::Plan plan;
        plan.result.wiring = wiring;
        plan.result.chain = std::move(chain);
        plan.result.description = std::move(description);
        return plan;
    }
    static WiringWizard::Plan failed(std::vector<std::string> problems) {
        WiringWizard::Plan plan;
        plan.result.problems = std::move(problems);
        return plan;
    }

    WiringWizard::Plan segments();
    WiringWizard::Plan grid();
    WiringWizard::Plan chain();

  private:
    std::optional<int> take(const WizardProbe& probe) {
        if (at_ >= wizard_.answers_.size()) {
            next = probe;
            return std::nullopt;
        }
        return wizard_.answers_[at_++].element;
    }

    // Narrows `candidates` down with `probes` (value from `valueBase`, bit), asking each one
    // whose predictions differ, and at least one. `predict(candidate, probe)` says what the
    // candidate lights, in the terms `key(element, probeName)` gives the lit element (which may
    // refuse it with a problem). True once settled, false with problems saying why not, and
    // nothing while a question is open.
    template <class Candidate, class Predict, class Key>
    std::optional<bool> narrow(std::vector<Candidate>& candidates,
                               const std::vector<std::pair<int, int>>& probes, int valueBase,
                               Predict predict, Key key, std::vector<std::string>& problems,
                               const std::string& what);

    const WiringWizard& wizard_;
    std::size_t at_ = 0;
    std::optional<bool> activeLow_;

  public:
    std::optional<WizardProbe> next;
};

template <class Candidate, class Predict, class Key>
std::optional<bool> WizardReplay::narrow(std::vector<Candidate>& candidates,
                                         const std::vector<std::pair<int, int>>& probes,
                                         int valueBase, Predict predict, Key key,
                                         std::vector<std::string>& problems,
                                         const std::string& what) {
    std::vector<bool> asked(probes.size(), false);
    bool any = false;
    while (true) {
        std::size_t pick = probes.size();
        for (std::size_t i = 0; i < probes.size() && pick == probes.size(); ++i) {
            if (asked[i]) {
                continue;
            }
            const int first = predict(candidates.front(), probes[i]);
            for (const Candidate& c : candidates) {
                if (predict(c, probes[i]) != first) {
                    pick = i;
                    break;
                }
            }
        }
        if (pick == probes.size()) {
            if (any || probes.empty()) {
                return true;
            }
            pick = 0;  // one answer at least, for the polarity and the place
        }
        asked[pick] = true;
        any = true;
        const auto [value, bit] = probes[pick];
        const std::optional<int> lit = resolve(valueBase + value, bit);
        if (!lit) {
            return std::nullopt;
        }
        std::string probeName = what;
        probeName += bitName(valueBase + value, bit);
        if (*lit < 0) {
            problems.push_back(capitalised(probeName) + " lit nothing.");
            return false;
        }
        const std::optional<int> observed = key(*lit, probeName);
        if (!observed) {
            return false;
        }
        std::erase_if(candidates,
                      [&](const Candidate& c) { return predict(c, probes[pick]) != *observed; });
        if (candidates.empty()) {
            std::string problem = capitalised(probeName);
            problem += " lit ";
            problem += wizard_.desc_.spokenName(*lit);
            problem += ", which no wiring Quorvane knows would light.";
            problems.push_back(problem);
            return false;
        }
    }
}

WiringWizard::Plan WizardReplay::segments() {
    const DisplayDescription& desc = wizard_.desc_;
    const SegmentSet set = desc.segmentSet();
    const int digits = desc.digits();
    const int width = desc.elementsPerDigit();
    const auto names = segmentNames(set);
    std::vector<int> bitSegment(static_cast<std::size_t>(width), -1);
    std::vector<int> valueDigit(static_cast<std::size_t>(digits), -1);
    std::vector<std::string> problems;
    auto noteDigit = [&](int value, int element) {
        int& known = valueDigit[static_cast<std::size_t>(value)];
        const int digit = desc.digitOf(element);
        if (known >= 0 && known != digit) {
            std::string problem = "Value ";
            problem += number(value + 1);
            problem += " lit segments of digit ";
            problem += number(known + 1);
            problem += " and of digit ";
            problem += number(digit + 1);
            problem += ".";
            problems.push_back(problem);
        } else {
            known = digit;
        }
    };

    for (int bit = 0; bit < width; ++bit) {
        for (int value = 0; value < digits; ++value) {
            const std::optional<int> lit = resolve(value, bit);
            if (!lit) {
                return open();
            }
            if (*lit >= 0) {
                bitSegment[static_cast<std::size_t>(bit)] = desc.segmentOf(*lit);
                noteDigit(value, *lit);
                break;
            }
        }
    }
    const auto anchor = std::ranges::find_if(bitSegment, [](int s) { return s >= 0; });
    if (anchor == bitSegment.end()) {
        return failed(
            {"No bit lit a segment: is the board connected, with the right driver, "
             "and wired to this module?"});
    }
    const int anchorBit = static_cast<int>(anchor - bitSegment.begin());
    for (int value = 0; value < digits; ++value) {
        if (valueDigit[static_cast<std::size_t>(value)] >= 0) {
            continue;
        }
        const std::optional<int> lit = resolve(value, anchorBit);
        if (!lit) {
            return open();
        }
        if (*lit < 0) {
            problems.push_back(capitalised(bitName(value, anchorBit)) + " lit nothing.");
            continue;
        }
        noteDigit(value, *lit);
        if (desc.segmentOf(*lit) != *anchor) {
            std::string problem = capitalised(bitName(value, anchorBit));
            problem += " lit segment ";
            problem += names[static_cast<std::size_t>(desc.segmentOf(*lit))];
            problem += ", on another digit it lit segment ";
            problem += names[static_cast<std::size_t>(*anchor)];
            problem += ": the digits are wired differently.";
            problems.push_back(problem);
        }
    }

    for (int bit = 0; bit < width; ++bit) {
        if (bitSegment[static_cast<std::size_t>(bit)] < 0) {
            std::string problem = "Bit ";
            problem += number(bit);
            problem += " lit nothing on any digit.";
            problems.push_back(problem);
        }
    }
    for (int segment = 0; segment < width; ++segment) {
        std::vector<int> bits;
        for (int bit = 0; bit < width; ++bit) {
            if (bitSegment[static_cast<std::size_t>(bit)] == segment) {
                bits.push_back(bit);
            }
        }
        if (bits.size() > 1) {
            std::string problem = "Bits";
            for (std::size_t i = 0; i < bits.size(); ++i) {
                problem += i == 0 ? " " : (i + 1 == bits.size() ? " and " : ", ");
                problem += number(bits[i]);
            }
            problem += bits.size() == 2 ? " both lit segment " : " all lit segment ";
            problem += names[static_cast<std::size_t>(segment)];
            problem += ".";
            problems.push_back(problem);
        }
    }

    DigitOrder digitOrder = std::get<SegmentWiring>(wizard_.current_).digitOrder();
    if (digits > 1 && std::ranges::all_of(valueDigit, [](int d) { return d >= 0; })) {
        bool left = true, right = true;
        for (int value = 0; value < digits; ++value) {
            left = left && valueDigit[static_cast<std::size_t>(value)] == value;
            right = right && valueDigit[static_cast<std::size_t>(value)] == digits - 1 - value;
        }
        if (left || right) {
            digitOrder = left ? DigitOrder::LeftFirst : DigitOrder::RightFirst;
        } else {
            std::string problem = "The values light digits";
            for (int value = 0; value < digits; ++value) {
                problem += value == 0 ? " " : ", ";
                problem += number(valueDigit[static_cast<std::size_t>(value)] + 1);
            }
            problem += " (counted from the left): neither left to right nor right to left.";
            problems.push_back(problem);
        }
    }
    if (!problems.empty()) {
        return failed(std::move(problems));
    }

    std::string order;
    for (const int segment : bitSegment) {
        if (!order.empty()) {
            order += ' ';
        }
        order += names[static_cast<std::size_t>(segment)];
    }
    SegmentWiring wiring = *SegmentWiring::custom(set, order, activeLow()).wiring;
    // A found order that is the built-in or the reversed one is named as such.
    for (const SegmentWiring& named :
         {SegmentWiring::builtIn(set, activeLow()), SegmentWiring::reversed(set, activeLow())}) {
        bool same = true;
        for (int bit = 0; bit < width; ++bit) {
            same = same && named.elementAtBit(bit) == wiring.elementAtBit(bit);
        }
        if (same) {
            wiring = named;
            break;
        }
    }
    wiring = wiring.withDigitOrder(digitOrder);
    return found(wiring, wiringDescription(wiring));
}

WiringWizard::Plan WizardReplay::grid() {
    const DisplayDescription& desc = wizard_.desc_;
    const MatrixWiring current = std::get<MatrixWiring>(wizard_.current_);
    const int count = wizard_.valueCount_;
    const int bits = wizard_.valueBits_;
    std::vector<MatrixWiring> candidates;
    MatrixWiring first = current;
    first.activeLow = false;
    candidates.push_back(first);
    for (const MatrixLines lines : {MatrixLines::Rows, MatrixLines::Columns}) {
        for (const MsbSide msb : {MsbSide::Start, MsbSide::End}) {
            for (const ValueOrder order : {ValueOrder::Forward, ValueOrder::Backward}) {
                const MatrixWiring w{lines, msb, order, false};
                if (!(w == first) && wiredValueCount(desc, w) == count &&
                    wiredValueBits(desc, w) == bits) {
                    candidates.push_back(w);
                }
            }
        }
    }
    std::vector<std::pair<int, int>> probes;
    for (const auto& p : std::initializer_list<std::pair<int, int>>{{0, bits - 1},
                                                                    {0, bits - 2},
                                                                    {1, bits - 1},
                                                                    {0, 0},
                                                                    {count - 1, bits - 1},
                                                                    {count - 1, 0}}) {
        if (p.first >= 0 && p.first < count && p.second >= 0 && p.second < bits &&
            std::ranges::find(probes, p) == probes.end()) {
            probes.push_back(p);
        }
    }
    auto predict = [&](const MatrixWiring& w, std::pair<int, int> probe) {
        BitPattern pattern(desc.elementCount());
        setWiredNumbers(desc, pattern, w, oneBit(count, probe.first, probe.second));
        return soleLitElement(pattern);
    };
    std::vector<std::string> problems;
    const std::optional<bool> settled = narrow(
        candidates, probes, 0, predict,
        [](int element, const std::string&) { return std::optional<int>(element); }, problems, "");
    if (!settled) {
        return open();
    }
    if (!*settled) {
        return failed(std::move(problems));
    }
    MatrixWiring wiring = candidates.front();
    wiring.activeLow = activeLow();
    return found(wiring, wiringDescription(wiring));
}

WiringWizard::Plan WizardReplay::chain() {
    const DisplayDescription& desc = wizard_.desc_;
    const MatrixChain& chain = *wizard_.chain_;
    constexpr int kSide = MatrixChain::kModuleSide;
    const int modules = chain.moduleCount();
    const int columns = desc.columns();
    std::vector<ChainedModule> mounted(static_cast<std::size_t>(modules));
    std::vector<ModulePlace> places(static_cast<std::size_t>(modules));
    std::vector<std::string> problems;
    const std::vector<std::pair<int, int>> probes = {{0, 7}, {0, 6}, {1, 7},
                                                     {7, 0}, {0, 0}, {7, 7}};
    // Where inside its 8 x 8 square each mounting shows each register's bit (register * 8 +
    // bit): the same wherever the module sits.
    auto mountingIndex = [](const ChainedModule& m) {
        return static_cast<std::size_t>(m.rotation) * 2 + (m.mirrored ? 1 : 0);
    };
    std::array<std::array<int, kSide * kSide>, 8> inSquare{};
    MatrixChain single = *MatrixChain::make(kSide, kSide).chain;
    for (const ModuleRotation turn :
         {ModuleRotation::R0, ModuleRotation::R90, ModuleRotation::R180, ModuleRotation::R270}) {
        for (const bool mirrored : {false, true}) {
            single.setModule(0, {turn, mirrored});
            for (int reg = 0; reg < kSide; ++reg) {
                for (int bit = 0; bit < kSide; ++bit) {
                    ModuleBytes bytes{};
                    bytes[static_cast<std::size_t>(reg)] = static_cast<std::uint8_t>(1u << bit);
                    BitPattern pattern(kSide * kSide);
                    setChainModuleBytes(single, pattern, std::span<const ModuleBytes>(&bytes, 1));
                    inSquare[mountingIndex({turn, mirrored})]
                            [static_cast<std::size_t>(reg * kSide + bit)] = soleLitElement(pattern);
                }
            }
        }
    }

    for (int index = 0; index < modules; ++index) {
        std::vector<ChainedModule> candidates{chain.module(index)};
        for (const ModuleRotation turn : {ModuleRotation::R0, ModuleRotation::R90,
                                          ModuleRotation::R180, ModuleRotation::R270}) {
            for (const bool mirrored : {false, true}) {
                const ChainedModule m{turn, mirrored};
                if (!(m == candidates.front())) {
                    candidates.push_back(m);
                }
            }
        }
        auto predict = [&](const ChainedModule& m, std::pair<int, int> probe) {
            return inSquare[mountingIndex(m)]
                           [static_cast<std::size_t>(probe.first * kSide + probe.second)];
        };
        std::optional<ModulePlace> place;
        // The lit LED gives the module's place and, inside its square, what is compared.
        auto key = [&](int element, const std::string& probeName) -> std::optional<int> {
            const ModulePlace at{element % columns / kSide, element / columns / kSide};
            if (place && !(*place == at)) {
                std::string problem = capitalised(probeName);
                problem += " lit an LED of another 8 × 8 module than its first bit did.";
                problems.push_back(problem);
                return std::nullopt;
            }
            place = at;
            return (element / columns % kSide) * kSide + element % columns % kSide;
        };
        std::string what = "module ";
        what += number(index + 1);
        what += ": ";
        const std::optional<bool> settled =
            narrow(candidates, probes, index * kSide, predict, key, problems, what);
        if (!settled) {
            return open();
        }
        if (!*settled) {
            return failed(std::move(problems));
        }
        mounted[static_cast<std::size_t>(index)] = candidates.front();
        places[static_cast<std::size_t>(index)] = *place;
    }

    // The chain's bytes go to its drivers as they are: no wiring turns them over.
    if (activeLow()) {
        return failed(
            {"The chain lit its LEDs with 0 bits, which driver modules do not: is the "
             "board set to the chain's driver?"});
    }
    for (int a = 0; a < modules; ++a) {
        for (int b = a + 1; b < modules; ++b) {
            if (places[static_cast<std::size_t>(a)] == places[static_cast<std::size_t>(b)]) {
                std::string problem = "Modules ";
                problem += number(a + 1);
                problem += " and ";
                problem += number(b + 1);
                problem += " of the chain both lit the 8 × 8 module in row ";
                problem += number(places[static_cast<std::size_t>(a)].row + 1);
                problem += ", column ";
                problem += number(places[static_cast<std::size_t>(a)].column + 1);
                problem += ".";
                problems.push_back(problem);
            }
        }
    }
    if (!problems.empty()) {
        return failed(std::move(problems));
    }
    // The chain orders a MatrixChain can take, the current one first.
    std::optional<MatrixChain> chainFound;
    const ChainStart otherStart =
        chain.start() == ChainStart::Left ? ChainStart::Right : ChainStart::Left;
    const ChainRows otherRows =
        chain.rowOrder() == ChainRows::InOrder ? ChainRows::Serpentine : ChainRows::InOrder;
    for (const ChainStart start : {chain.start(), otherStart}) {
        for (const ChainRows rows : {chain.rowOrder(), otherRows}) {
            MatrixChain trial = chain;
            trial.setStart(start);
            trial.setRowOrder(rows);
            bool fits = true;
            for (int index = 0; index < modules; ++index) {
                fits = fits && trial.placeOf(index) == places[static_cast<std::size_t>(index)];
            }
            if (fits && !chainFound) {
                chainFound = trial;
            }
        }
    }
    if (!chainFound) {
        std::string problem = "The modules are chained in an order a chain cannot have here:";
        for (int index = 0; index < modules; ++index) {
            const ModulePlace at = places[static_cast<std::size_t>(index)];
            problem += index == 0 ? " " : ", ";
            problem += "module ";
            problem += number(index + 1);
            problem += " at row ";
            problem += number(at.row + 1);
            problem += ", column ";
            problem += number(at.column + 1);
        }
        problem += ".";
        return failed({problem});
    }
    std::string description = chainFound->description();
    for (int index = 0; index < modules; ++index) {
        chainFound->setModule(index, mounted[static_cast<std::size_t>(index)]);
        const std::string mounting = mountingText(mounted[static_cast<std::size_t>(index)]);
        if (!mounting.empty()) {
            description += "; module ";
            description += number(index + 1);
            description += ' ';
            description += mounting;
        }
    }
    return found(wizard_.current_, description, chainFound);
}

std::vector<std::uint64_t> WiringWizard::values(const WizardProbe& probe) const {
    std::vector<std::uint64_t> values = oneBit(valueCount_, probe.value, probe.bit);
    if (probe.inverted) {
        const std::uint64_t all =
            valueBits_ >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << valueBits_) - 1;
        for (std::uint64_t& v : values) {
            v = ~v & all;
        }
    }
    return values;
}

int soleLitElement(const BitPattern& pattern) {
    if (pattern.count() != 1) {
        return -1;
    }
    for (int e = 0; e < pattern.size(); ++e) {
        if (pattern.test(e)) {
            return e;
        }
    }
    return -1;
}

WiringWizard::WiringWizard(const DisplayDescription& desc, const DisplayWiring& current,
                           const std::optional<MatrixChain>& chain)
    : desc_(desc), current_(current), chain_(chain) {
    if (chain_) {
        valueCount_ = chain_->moduleCount() * MatrixChain::kModuleSide;
        valueBits_ = MatrixChain::kModuleSide;
    } else {
        valueCount_ = wiredValueCount(desc_, current_);
        valueBits_ = wiredValueBits(desc_, current_);
    }
    replan();
}

std::optional<WiringWizard> WiringWizard::make(const DisplayDescription& desc,
                                               const DisplayWiring& current,
                                               const std::optional<MatrixChain>& chain) {
    if (!wiringFits(desc, current)) {
        return std::nullopt;
    }
    if (chain &&
        !(desc.isGrid() && chain->columns() == desc.columns() && chain->rows() == desc.rows())) {
        return std::nullopt;
    }
    return WiringWizard(desc, current, chain);
}

void WiringWizard::answer(int element) {
    if (!plan_.next) {
        return;
    }
    if (element < 0 || element >= desc_.elementCount()) {
        element = -1;
    }
    answers_.push_back({*plan_.next, element});
    replan();
}

void WiringWizard::back() {
    if (!answers_.empty()) {
        answers_.pop_back();
        replan();
    }
}

void WiringWizard::replan() {
    WizardReplay replay(*this);
    if (chain_) {
        plan_ = replay.chain();
    } else if (desc_.isGrid()) {
        plan_ = replay.grid();
    } else {
        plan_ = replay.segments();
    }
}

}  // namespace quorvane
