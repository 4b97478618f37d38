/*
 * Tests the wiring wizard by playing the person at the bench. The simulated display turns the
 * values of each probe into lit elements through a known true wiring, and the sole lit element
 * goes back to the wizard as the answer, until it has no probe left. The result is then compared
 * with the truth by the numbers both give. Tests of failure put a function between bench and
 * wizard that falsifies answers, and check the first problem reported. Two more tests step through
 * probes by hand to pin down undo and polarity, and the last checks which combinations are refused
 * at the start.
 */
#include "wiring_wizard.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quorvane {
namespace {

using Values = std::vector<std::uint64_t>;

// A display on the bench: what it lights for the raw values the firmware sends, through its
// real wiring. `missing` elements are not fitted (a module without points).
struct Bench {
    Bench(const DisplayDescription& desc, const DisplayWiring& truth,
          std::optional<MatrixChain> chain = {}, std::set<int> missing = {})
        : desc(desc), truth(truth), chain(std::move(chain)), missing(std::move(missing)) {}

    DisplayDescription desc;
    DisplayWiring truth;
    // When set, the values are decoded as the bytes of chained modules instead of through the
    // wiring. The wiring must then be a MatrixWiring, since its polarity is still read.
    std::optional<MatrixChain> chain;
    std::set<int> missing;

    BitPattern lit(const Values& values) const {
        BitPattern pattern(desc.elementCount());
        if (chain) {
            std::vector<ModuleBytes> modules(static_cast<std::size_t>(chain->moduleCount()));
            // Throws std::bad_variant_access if a chain is paired with segment wiring, so a
            // wrongly built bench fails loudly.
            const bool low = std::get<MatrixWiring>(truth).activeLow;
            for (std::size_t v = 0; v < values.size(); ++v) {
                // The chain decoder is given no polarity, so an active-low bench inverts the bits
                // here: 0xFE becomes 0x01, one lit bit. The cast drops the upper 56 bits, which
                // the inversion also sets.
                const auto byte = static_cast<std::uint8_t>(low ? ~values[v] : values[v]);
                // Eight values make one module, in chain order: value 19 is byte 3 of module 2,
                // counted from 0. There must be no more than eight values per module, or the index
                // runs past the vector.
                modules[v / 8][v % 8] = byte;
            }
            setChainModuleBytes(*chain, pattern, modules);
        } else {
            setWiredNumbers(desc, pattern, truth, values);
        }
        // Cleared after decoding, so an element that is not fitted stays dark under either
        // polarity and a probe that reaches it alone is answered as nothing lit.
        for (const int e : missing) {
            pattern.reset(e);
        }
        return pattern;
    }

    // What a person at the bench clicks: the one element that lit, or "Nothing lit".
    int answer(const Values& values) const { return soleLitElement(lit(values)); }
};

// Runs the wizard to its end against the bench; the answers it took.
int runWizard(WiringWizard& wizard, const Bench& bench,
              const std::function<int(const WizardProbe&, int)>& override = {}) {
    int steps = 0;
    // The wizard offers the same probe until it is answered, so each round must answer exactly
    // once. An empty probe is the end.
    while (auto probe = wizard.probe()) {
        const int right = bench.answer(wizard.values(*probe));
        // The override sees the true answer and may bend it. An empty function, as in cases
        // without a person, means truthful answers.
        wizard.answer(override ? override(*probe, right) : right);
        // Keeps a wizard that never settles from hanging the test run. The failure is not fatal,
        // so the caller's own checks still run after the break.
        if (++steps > 2000) {
            ADD_FAILURE() << "the wizard does not end";
            break;
        }
    }
    return steps;
}

// The factory's result is dereferenced unchecked, so callers must pass a count that it accepts.
DisplayDescription digits(SegmentSet set, int count) {
    return *DisplayDescription::segments(set, count);
}
DisplayDescription grid(int columns, int rows) {
    return *DisplayDescription::grid(columns, rows);
}
// The names run from bit 0 upwards: in "g f e d c b a dp", g is bit 0, a is bit 6 and dp is bit 7.
// The names must form a valid order, because the wiring is taken from the result unchecked.
SegmentWiring order(SegmentSet set, const char* names, bool activeLow = false,
                    DigitOrder digitOrder = DigitOrder::LeftFirst) {
    return SegmentWiring::custom(set, names, activeLow).wiring->withDigitOrder(digitOrder);
}
// Each pair holds a module's index along the chain, from 0, and its mounting. Modules not listed
// keep what make gave them, so a test lists just the unusual ones.
MatrixChain chainOf(int columns, int rows, ChainStart start, ChainRows rowOrder,
                    std::vector<std::pair<int, ChainedModule>> mounted) {
    MatrixChain chain = *MatrixChain::make(columns, rows, start, rowOrder).chain;
    for (const auto& [index, module] : mounted) {
        chain.setModule(index, module);
    }
    return chain;
}

// Every single element and a few fuller patterns give the same numbers through both.
void expectSameNumbers(const DisplayDescription& desc, const DisplayWiring& found,
                       const DisplayWiring& truth) {
    for (int e = -1; e < desc.elementCount(); ++e) {
        BitPattern pattern(desc.elementCount());
        pattern.set(e);
        // Compares the packed numbers and not the wiring objects, so two wirings that are written
        // differently but drive the display alike count as equal.
        EXPECT_EQ(wiredNumbers(desc, pattern, found), wiredNumbers(desc, pattern, truth))
            << "element " << e;
    }
}

TEST(WiringWizard, RecoversTheWiringOfEachKind) {
    const auto seven4 = digits(SegmentSet::Seven, 4);
    struct Case {
        const char* name;
        Bench bench;
        DisplayWiring start;  // the wiring the display has before the wizard
        // Upper bound on the answers taken. For digits it is the bits of one digit plus one probe
        // for each further digit: 8 + 3 for four digits, 17 + 15 for sixteen. The active-low case
        // allows both polarities for each bit, 2 * 8 + 3.
        int mostSteps;
    };
    // Elements count through the digits, eight to a seven-segment digit, so the clock module's
    // missing 7, 23 and 31 are the points of digits 1, 3 and 4. Its bit 7 can be placed only
    // through digit 2, which is why its bound has one more step.
    const Case cases[] = {
        {"scrambled single digit",
         {digits(SegmentSet::Seven, 1), order(SegmentSet::Seven, "c a dp g b f e d")},
         SegmentWiring{},
         8},
        // A MAX7219 without decoding: bit 7 the point, bit 6 segment a.
        {"MAX7219 order, active low, right digit first",
         {seven4, order(SegmentSet::Seven, "g f e d c b a dp", true, DigitOrder::RightFirst)},
         SegmentWiring{},
         2 * 8 + 3},
        {"reversed digit order only",
         {seven4, SegmentWiring{}.withDigitOrder(DigitOrder::RightFirst)},
         SegmentWiring{},
         8 + 3},
        // A clock module: the points of digits 1, 3 and 4 are not fitted, digit 2's is the
        // colon.
        {"clock module", {seven4, SegmentWiring{}, {}, {7, 23, 31}}, SegmentWiring{}, 8 + 3 + 1},
        {"sixteen segments, sixteen digits reversed",
         {digits(SegmentSet::Sixteen, 16),
          SegmentWiring::reversed(SegmentSet::Sixteen).withDigitOrder(DigitOrder::RightFirst)},
         SegmentWiring::builtIn(SegmentSet::Sixteen),
         17 + 15},
        {"8 x 8 by columns, MSB bottom, active low",
         {grid(8, 8), MatrixWiring{MatrixLines::Columns, MsbSide::End, ValueOrder::Forward, true}},
         MatrixWiring{},
         6},
        {"8 x 8 built in", {grid(8, 8), MatrixWiring{}}, MatrixWiring{}, 6},
        {"16 x 8 rows, right to left bits, bottom to top",
         {grid(16, 8), MatrixWiring{MatrixLines::Rows, MsbSide::End, ValueOrder::Backward, false}},
         MatrixWiring{},
         6},
        {"one LED", {grid(1, 1), MatrixWiring{}}, MatrixWiring{}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto wizard = WiringWizard::make(c.bench.desc, c.start);
        ASSERT_TRUE(wizard);
        const int steps = runWizard(*wizard, c.bench);
        // Guards the length of the session: a wizard that tried each LED of a grid would still
        // find the wiring but fail here, as 8 x 8 allows 6 answers for 64 LEDs.
        EXPECT_LE(steps, c.mostSteps);
        ASSERT_TRUE(wizard->finished());
        const WizardResult& result = wizard->result();
        ASSERT_TRUE(result.found()) << (result.problems.empty() ? "" : result.problems.front());
        EXPECT_TRUE(result.problems.empty());
        EXPECT_EQ(result.description, wiringDescription(*result.wiring));
        // Equal numbers do not show whether the found wiring also counts as the default one, so
        // that is checked apart.
        EXPECT_EQ(isDefaultWiring(*result.wiring), isDefaultWiring(c.bench.truth));
        expectSameNumbers(c.bench.desc, *result.wiring, c.bench.truth);
    }
}

// With a single digit no probe can tell the digit order. RightFirst is given only in the starting
// wiring, so finding it in the result shows that it was carried over.
TEST(WiringWizard, NamesTheOrdersItFindsAndKeepsTheCurrentDigitOrderOfOneDigit) {
    const auto one = digits(SegmentSet::Seven, 1);
    auto wizard = WiringWizard::make(one, SegmentWiring{}.withDigitOrder(DigitOrder::RightFirst));
    const Bench bench{one, SegmentWiring::reversed(SegmentSet::Seven, true)};
    runWizard(*wizard, bench);
    ASSERT_TRUE(wizard->result().found());
    const auto& found = std::get<SegmentWiring>(*wizard->result().wiring);
    // The bits must be recognised as the named reversed order, not just listed as a custom one
    // that works the same.
    EXPECT_EQ(found.order(), BitOrder::Reversed);
    EXPECT_TRUE(found.activeLow());
    EXPECT_EQ(found.digitOrder(), DigitOrder::RightFirst);
}

TEST(WiringWizard, RecoversChainOrderAndMountings) {
    struct Case {
        const char* name;
        MatrixChain truth;
        bool activeLow;
    };
    const Case cases[] = {
        {"32 x 8, module 3 turned a quarter",
         chainOf(32, 8, ChainStart::Left, ChainRows::InOrder, {{2, {ModuleRotation::R90, false}}}),
         false},
        {"32 x 8 from the right, one mirrored and turned",
         chainOf(32, 8, ChainStart::Right, ChainRows::InOrder,
                 {{0, {ModuleRotation::R270, true}}, {3, {ModuleRotation::R180, false}}}),
         false},
        {"16 x 16 serpentine",
         chainOf(16, 16, ChainStart::Left, ChainRows::Serpentine,
                 {{1, {ModuleRotation::R0, true}}}),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DisplayDescription desc = c.truth.display();
        // Same size as the truth but with default order and mountings, so what the result knows of
        // either must come from the answers.
        const MatrixChain unturned = *MatrixChain::make(desc.columns(), desc.rows()).chain;
        const Bench bench{desc, MatrixWiring{.activeLow = c.activeLow}, c.truth};
        auto wizard = WiringWizard::make(desc, MatrixWiring{}, unturned);
        ASSERT_TRUE(wizard);
        EXPECT_EQ(wizard->valueCount(), c.truth.moduleCount() * 8);
        const int steps = runWizard(*wizard, bench);
        // Each of these chains has four modules, so 32 values are probed in at most 4 * 4 + 1 = 17
        // answers.
        EXPECT_LE(steps, c.truth.moduleCount() * 4 + 1);
        const WizardResult& result = wizard->result();
        ASSERT_TRUE(result.found()) << (result.problems.empty() ? "" : result.problems.front());
        ASSERT_TRUE(result.chain);
        EXPECT_EQ(*result.chain, c.truth);
        // Turns and mirrorings belong in the chain. The matrix wiring must stay at its default, or
        // the same correction would be described twice.
        EXPECT_EQ(*result.wiring, DisplayWiring(MatrixWiring{}));
    }
    // The description names the turned module.
    const MatrixChain truth = cases[0].truth;
    auto wizard =
        WiringWizard::make(truth.display(), MatrixWiring{}, *MatrixChain::make(32, 8).chain);
    runWizard(*wizard, {truth.display(), MatrixWiring{}, truth});
    // Modules are numbered from 1 in the text, so the one mounted at index 2 is called module 3.
    EXPECT_EQ(wizard->result().description,
              "4 × 1 modules, first at the left; module 3 turned 90°");
}

TEST(WiringWizard, SaysWhatItCouldNotPlace) {
    const auto seven4 = digits(SegmentSet::Seven, 4);
    const auto seven1 = digits(SegmentSet::Seven, 1);
    // Digits 1 and 3 swapped with 2 and 4: no digit order gives that.
    const auto swappedPairs = [](const WizardProbe&, int right) {
        // -1 has to pass through unchanged: the sum below would make it (0 ^ 1) * 8 - 1 = 7, the
        // point of digit 1.
        if (right < 0) {
            return right;
        }
        const int digit = right / 8;
        // XOR with 1 swaps digits 0 and 1, and 2 and 3, while the segment stays: element 17, digit
        // 2 segment 1, becomes 3 * 8 + 1 = 25.
        return (digit ^ 1) * 8 + right % 8;
    };
    struct Case {
        const char* name;
        Bench bench;
        DisplayWiring start;
        std::optional<MatrixChain> chain;
        std::function<int(const WizardProbe&, int)> person;
        std::string problem;
    };
    // The fixed answers are element numbers from 0 while the messages count from 1: on the 8 x 8
    // grid 9 is row 1, column 1, reported as row 2, column 2. For digits, 0 is segment a of the
    // first digit.
    const Case cases[] = {
        {"nothing connected",
         {seven4, SegmentWiring{}},
         SegmentWiring{},
         {},
         [](const WizardProbe&, int) { return -1; },
         "No bit lit a segment: is the board connected, with the right driver, and wired to "
         "this module?"},
        {"no points fitted",
         {seven1, SegmentWiring{}, {}, {7}},
         SegmentWiring{},
         {},
         {},
         "Bit 7 lit nothing on any digit."},
        {"digits in pairs",
         {seven4, SegmentWiring{}},
         SegmentWiring{},
         {},
         swappedPairs,
         "The values light digits 2, 1, 4, 3 (counted from the left): neither left to right "
         "nor right to left."},
        {"two bits on one segment",
         {seven1, SegmentWiring{}},
         SegmentWiring{},
         {},
         [](const WizardProbe& probe, int right) { return probe.bit == 5 ? 0 : right; },
         "Bits 0 and 5 both lit segment a."},
        {"a grid LED no wiring lights",
         {grid(8, 8), MatrixWiring{}},
         MatrixWiring{},
         {},
         [](const WizardProbe&, int) { return 9; },
         "Bit 7 of value 1 lit row 2, column 2, which no wiring Quorvane knows would light."},
        {"a chain out of order",
         {grid(24, 8), MatrixWiring{}, chainOf(24, 8, ChainStart::Left, ChainRows::InOrder, {})},
         MatrixWiring{},
         chainOf(24, 8, ChainStart::Left, ChainRows::InOrder, {}),
         // The person's modules sit in the order 2, 1, 3.
         [](const WizardProbe&, int right) {
             const int column = right % 24;
             const int module = column / 8;
             const int moved = module == 2 ? 2 : 1 - module;
             // Moves the LED to the swapped module within its own row: 29 is row 1, column 5,
             // module 0, and becomes 24 + 8 + 5 = 37. For -1 the values above mean nothing, so it
             // is returned as it is.
             return right < 0 ? right : right - column + moved * 8 + column % 8;
         },
         "The modules are chained in an order a chain cannot have here: module 1 at row 1, "
         "column 2, module 2 at row 1, column 1, module 3 at row 1, column 3."},
        {"a chain that lights at 0",
         {grid(16, 8), MatrixWiring{.activeLow = true},
          chainOf(16, 8, ChainStart::Left, ChainRows::InOrder, {})},
         MatrixWiring{},
         chainOf(16, 8, ChainStart::Left, ChainRows::InOrder, {}),
         {},
         "The chain lit its LEDs with 0 bits, which driver modules do not: is the board set to "
         "the chain's driver?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto wizard = WiringWizard::make(c.bench.desc, c.start, c.chain);
        ASSERT_TRUE(wizard);
        runWizard(*wizard, c.bench, c.person);
        ASSERT_TRUE(wizard->finished());
        EXPECT_FALSE(wizard->result().found());
        ASSERT_FALSE(wizard->result().problems.empty());
        // Only the first problem is compared, so the wizard may report others after it, but the
        // order in which it lists them matters.
        EXPECT_EQ(wizard->result().problems.front(), c.problem);
    }
}

TEST(WiringWizard, BackTakesAWrongClickBack) {
    const auto desc = digits(SegmentSet::Seven, 2);
    const Bench bench{desc, order(SegmentSet::Seven, "b a c d e f g dp")};
    auto wizard = WiringWizard::make(desc, SegmentWiring{});
    const WizardProbe first = *wizard->probe();
    // Value 0, bit 0, not inverted: the session opens with a single 1 in the first digit's number.
    EXPECT_EQ(first, (WizardProbe{0, 0, false}));
    EXPECT_EQ(wizard->values(first), (Values{1, 0}));
    wizard->answer(5);  // a slip of the hand
    wizard->back();
    EXPECT_EQ(wizard->answered(), 0);
    EXPECT_EQ(*wizard->probe(), first);
    // On this bench bit 0 lights b, element 1. Had the slip to element 5 survived, bit 0 would be
    // placed on f and the numbers would differ.
    runWizard(*wizard, bench);
    ASSERT_TRUE(wizard->result().found());
    expectSameNumbers(desc, *wizard->result().wiring, bench.truth);
    // Answers after the end change nothing.
    wizard->answer(3);
    EXPECT_TRUE(wizard->result().found());
}

TEST(WiringWizard, LearnsThePolarityFromTheInvertedProbe) {
    const auto desc = digits(SegmentSet::Seven, 2);
    auto wizard = WiringWizard::make(desc, SegmentWiring{});
    wizard->answer(-1);  // everything but one segment lit: none alone
    const WizardProbe inverted = *wizard->probe();
    EXPECT_EQ(inverted, (WizardProbe{0, 0, true}));
    // The inverse of {1, 0} in eight bits. The second digit needs 0xFF and not 0, because on an
    // active-low display a 0 would light all of it.
    EXPECT_EQ(wizard->values(inverted), (Values{0xFE, 0xFF}));
    wizard->answer(0);
    // From now on only inverted probes.
    EXPECT_EQ(*wizard->probe(), (WizardProbe{0, 1, true}));
}

TEST(WiringWizard, RefusesWhatItCannotProbe) {
    const auto seven = digits(SegmentSet::Seven, 4);
    EXPECT_FALSE(WiringWizard::make(seven, MatrixWiring{}));
    // The chain must cover exactly the display: one 8 × 8 module cannot stand for a grid of 16 ×
    // 8.
    EXPECT_FALSE(WiringWizard::make(grid(16, 8), MatrixWiring{}, *MatrixChain::make(8, 8).chain));
    EXPECT_FALSE(WiringWizard::make(seven, SegmentWiring{}, *MatrixChain::make(8, 8).chain));
}

}  // namespace
}  // namespace quorvane
