#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bit_pattern.h"
#include "display_description.h"
#include "matrix_chain.h"
#include "wiring.h"

namespace quorvane {

// What the board is given while the wizard asks one question: every raw value 0 except bit
// `bit` of value `value`, or with `inverted` every bit 1 except that one (so that a display
// that lights at 0 shows one element too).
struct WizardProbe {
    int value = 0;
    int bit = 0;
    bool inverted = false;
    bool operator==(const WizardProbe&) const = default;
};

// What the wizard found: the wiring that gives exactly the mapping it saw (and for a chain of
// 8 x 8 modules the chain's order and each module's mounting), or the sentences saying what it
// could not place.
struct WizardResult {
    std::optional<DisplayWiring> wiring;
    std::optional<MatrixChain> chain;
    std::vector<std::string> problems;
    // "bit order g f e d c b a dp, right digit first, active low"; empty when nothing found.
    std::string description;
    bool found() const { return wiring.has_value(); }
};

// What a person answers when `lit` is what the display shows: the one element lit alone, or -1
// (none, or several).
int soleLitElement(const BitPattern& lit);

// Finds how a display is wired by lighting one raw bit at a time and asking which element lit.
// The values are the ones the firmware sends (before any wiring): for segment digits one value
// a digit of the segment set's width, for a grid the count and width of its current wiring, for
// a chain of 8 x 8 modules eight 8-bit values a module, module by module in chain order.
//
// Segment digits: every bit of the first value that lights something gives its segment (a bit
// that lights nothing there is tried on the next values, as a clock colon is only on digit 2's
// point); then each value lights one known segment to learn which digit it drives. Grids: the
// wirings of rows or columns, either MSB side, either value order, are narrowed down by the
// answers. Chains: each module's mounting is narrowed down the same way and its place read off
// the lit LED; the places give the chain's order. The polarity is learned from the first probe
// that lights an element: if the plain one lights nothing alone, the inverted one is shown.
//
// The wizard is a value; every answer moves it on, back() takes the last one back.
class WiringWizard {
  public:
    // Nothing for a chain that is not the grid's size or a wiring that does not fit.
    static std::optional<WiringWizard> make(const DisplayDescription& desc,
                                            const DisplayWiring& current,
                                            const std::optional<MatrixChain>& chain = {});

    const DisplayDescription& display() const { return desc_; }
    int valueCount() const { return valueCount_; }
    int valueBits() const { return valueBits_; }

    // The probe to show now; nothing once the wizard has finished.
    std::optional<WizardProbe> probe() const { return plan_.next; }
    bool finished() const { return !plan_.next.has_value(); }
    // The raw values of a probe.
    std::vector<std::uint64_t> values(const WizardProbe& probe) const;

    // The answer to probe(): the element that lit alone, or -1 when none lit alone. Ignored
    // once finished; an element outside the display counts as none.
    void answer(int element);
    int answered() const { return static_cast<int>(answers_.size()); }
    bool canGoBack() const { return !answers_.empty(); }
    void back();

    // What was found; once finished, either a wiring or problems.
    const WizardResult& result() const { return plan_.result; }

  private:
    struct Answer {
        WizardProbe probe;
        int element = -1;
    };
    struct Plan {
        std::optional<WizardProbe> next;
        WizardResult result;
    };

    WiringWizard(const DisplayDescription& desc, const DisplayWiring& current,
                 const std::optional<MatrixChain>& chain);
    void replan();

    DisplayDescription desc_;
    DisplayWiring current_;
    std::optional<MatrixChain> chain_;
    int valueCount_ = 0;
    int valueBits_ = 0;
    std::vector<Answer> answers_;
    Plan plan_;

    friend class WizardReplay;
};

}  // namespace quorvane
