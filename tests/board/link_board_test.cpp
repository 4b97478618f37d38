// The program's board link and wiring wizard against the simulated board running the built AVR
// firmware: what its display drivers receive, and a person at the bench (a stand-in that looks
// at a display wired behind the simulated driver) answering the wizard.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "board_link.h"
#include "document.h"
#include "module_description.h"
#include "pty_pair.h"
#include "sim_board_client.h"
#include "wiring_wizard.h"
#include "wizard_session.h"

namespace quorvane {
namespace {

using namespace std::chrono_literals;
using Values = std::vector<std::uint64_t>;

// The numbers after `"key":[` (or the one after `"key":`) in a JSON line; empty when absent.
std::vector<int> numbersAfter(const std::string& line, const std::string& key) {
    std::vector<int> numbers;
    std::size_t at = line.find("\"" + key + "\":");
    if (at == std::string::npos) {
        return numbers;
    }
    at += key.size() + 3;
    const bool list = at < line.size() && line[at] == '[';
    at += list ? 1 : 0;
    while (at < line.size() && std::isdigit(static_cast<unsigned char>(line[at]))) {
        std::size_t end = at;
        numbers.push_back(std::stoi(line.substr(at), &end));
        at += end;
        if (!list || at >= line.size() || line[at] != ',') {
            break;
        }
        ++at;
    }
    return numbers;
}

// A display wired behind one of the simulated drivers: it takes the driver lines the simulator
// prints, says whether the driver now holds given raw values, and what the display then lights
// (elements numbered as the display's description numbers them).
class BenchDisplay {
  public:
    virtual ~BenchDisplay() = default;
    virtual void take(const std::string& line) = 0;
    virtual bool holds(const Values& values) const = 0;
    virtual BitPattern lit() const = 0;

  protected:
    // Whether the first values of `held` are `values`.
    template <std::size_t N>
    static bool holdsFirst(const std::array<int, N>& held, const Values& values) {
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i >= N || static_cast<std::uint64_t>(held[i]) != values[i]) {
                return false;
            }
        }
        return true;
    }
};

// Four digits on a TM1637: the display's digit d is at address addressOf[d], its segment s on
// the chip's segment line bitOf[s].
class Tm1637Digits : public BenchDisplay {
  public:
    Tm1637Digits(std::array<int, 4> addressOf, std::array<int, 8> bitOf)
        : addressOf_(addressOf), bitOf_(bitOf) {}
    void take(const std::string& line) override {
        if (line.find("\"device\":\"tm1637\"") != std::string::npos) {
            const auto s = numbersAfter(line, "segments");
            std::copy_n(s.begin(), std::min<std::size_t>(s.size(), 6), segments_.begin());
        }
    }
    bool holds(const Values& values) const override { return holdsFirst(segments_, values); }
    BitPattern lit() const override {
        BitPattern pattern(32);
        for (int d = 0; d < 4; ++d) {
            for (int s = 0; s < 8; ++s) {
                pattern.set(d * 8 + s, (segments_[addressOf_[d]] >> bitOf_[s]) & 1);
            }
        }
        return pattern;
    }

  private:
    std::array<int, 4> addressOf_;
    std::array<int, 8> bitOf_;
    std::array<int, 6> segments_{};
};

// Four common-anode digits on the board's own pins: a segment lights while its pin is low.
class CommonAnodeDigits : public BenchDisplay {
  public:
    void take(const std::string& line) override {
        if (line.find("\"device\":\"pins\"") != std::string::npos) {
            const auto digit = numbersAfter(line, "digit");
            const auto levels = numbersAfter(line, "segments");
            if (!digit.empty() && !levels.empty() && digit[0] >= 0 && digit[0] < 8) {
                levels_[static_cast<std::size_t>(digit[0])] = levels[0];
            }
        }
    }
    bool holds(const Values& values) const override { return holdsFirst(levels_, values); }
    BitPattern lit() const override {
        BitPattern pattern(32);
        for (int d = 0; d < 4; ++d) {
            for (int s = 0; s < 8; ++s) {
                pattern.set(d * 8 + s, !((levels_[static_cast<std::size_t>(d)] >> s) & 1));
            }
        }
        return pattern;
    }

  private:
    std::array<int, 8> levels_{};
};

// 8 x 8 modules on a MAX7219 chain, mounted on the panel as `chain` says.
class Max7219Panel : public BenchDisplay {
  public:
    explicit Max7219Panel(MatrixChain chain)
        : chain_(std::move(chain)), registers_(static_cast<std::size_t>(chain_.moduleCount())) {}
    void take(const std::string& line) override {
        if (line.find("\"device\":\"max7219\"") == std::string::npos) {
            return;
        }
        const auto module = numbersAfter(line, "module");
        const auto reg = numbersAfter(line, "register");
        const auto value = numbersAfter(line, "value");
        if (module.empty() || reg.empty() || value.empty() || module[0] >= chain_.moduleCount() ||
            reg[0] < 1 || reg[0] > 8) {
            return;
        }
        registers_[static_cast<std::size_t>(module[0])][static_cast<std::size_t>(reg[0] - 1)] =
            static_cast<std::uint8_t>(value[0]);
    }
    bool holds(const Values& values) const override {
        for (std::size_t v = 0; v < values.size(); ++v) {
            if (registers_[v / 8][v % 8] != values[v]) {
                return false;
            }
        }
        return true;
    }
    BitPattern lit() const override {
        BitPattern pattern(chain_.columns() * chain_.rows());
        setChainModuleBytes(chain_, pattern, registers_);
        return pattern;
    }

  private:
    MatrixChain chain_;
    std::vector<ModuleBytes> registers_;
};

class LinkedBoard : public testing::Test {
  protected:
    void TearDown() override {
        link.disconnectFromBoard();
        if (board) {
            EXPECT_EQ(board->stop(), 0) << board->lastLines();
        }
        std::filesystem::remove(eeprom);
    }

    // Starts the simulated board and connects the link to it through simavr's fixed path, with
    // `driver` chosen for display `id`.
    void connect(const QString& id, std::optional<BoardDriver> driver, std::uint8_t option = 0,
                 std::vector<std::string> arguments = {}) {
        arguments.insert(arguments.end(), {"--eeprom", eeprom.string()});
        board.emplace(arguments, false);
        ASSERT_TRUE(board->ready()) << board->lastLines();
        board->setWhileWaiting([] { QCoreApplication::processEvents(); });
        link.setDisplay(id);
        link.setDriver(driver, option);
        ASSERT_TRUE(link.connectTo(SimBoard::kFixedPath)) << link.status().toStdString();
        ASSERT_TRUE(
            turnEventsUntil([&] { return link.state() == BoardLink::State::Answering; }, 10s))
            << link.status().toStdString();
    }

    // Waits until the bench display's driver holds `values`; what the display then lights.
    std::optional<BitPattern> showing(BenchDisplay& bench, const Values& values) {
        if (bench.holds(values)) {
            return bench.lit();
        }
        const auto line = board->waitUntil(
            [&](const std::string& l) {
                bench.take(l);
                return bench.holds(values);
            },
            10s);
        if (!line) {
            ADD_FAILURE() << "the board never showed the values\n" << board->lastLines();
            return std::nullopt;
        }
        board->markAfterLastMatch();
        return bench.lit();
    }

    // Runs the wizard on the display through the link, the bench answering; the found wiring is
    // set on the display.
    WizardResult runWizard(int display, BenchDisplay& bench) {
        const Document::Display* shown = document.display(display);
        const MatrixChain* chain = shown->module ? shown->module->chain() : nullptr;
        WizardSession session(&link,
                              *WiringWizard::make(shown->desc, shown->wiring,
                                                  chain ? std::optional(*chain) : std::nullopt));
        session.start();
        int steps = 0;
        while (!session.wizard().finished() && steps++ < 200) {
            const auto values = session.wizard().values(*session.wizard().probe());
            const auto lit = showing(bench, values);
            if (!lit) {
                break;
            }
            session.answer(soleLitElement(*lit));
        }
        EXPECT_FALSE(link.showingRawValues());
        const WizardResult result = session.wizard().result();
        EXPECT_TRUE(result.found()) << session.prompt().toStdString();
        EXPECT_TRUE(session.apply(&document, display));
        return result;
    }

    // After the wizard, text on the display lights exactly the display's pattern on the bench.
    void expectTextShownAsDrawn(int display, BenchDisplay& bench, const char* text) {
        document.showText(display, text);
        const auto lit = showing(bench, document.outputValues(display));
        ASSERT_TRUE(lit);
        EXPECT_EQ(*lit, document.pattern(display)) << text;
        EXPECT_FALSE(document.pattern(display).none()) << text;
    }

    std::filesystem::path eeprom = SimBoard::freshEeprom();
    std::optional<SimBoard> board;
    Document document;
    BoardLink link{&document};
    const DisplayDescription four = *DisplayDescription::segments(SegmentSet::Seven, 4);
};

TEST_F(LinkedBoard, TheFirmwareLightsWhatTheModuleShowsOnTm1637AndMax7219) {
    const int clock = *document.addDisplay("clock", four).index;
    document.showText(clock, "1234");
    connect("clock", BoardDriver::Tm1637);
    EXPECT_TRUE(
        board->waitFor({"\"device\":\"tm1637\"", "\"segments\":[6,91,79,102,0,0]", "\"on\":true"}))
        << board->lastLines();
    link.disconnectFromBoard();
    ASSERT_EQ(board->stop(), 0);

    connect("clock", BoardDriver::Max7219);
    for (int digit = 0; digit < 4; ++digit) {
        const int value = static_cast<int>(document.numbers(clock).values[digit]);
        const std::string expected =
            "{\"device\":\"max7219\",\"module\":0,\"register\":" + std::to_string(digit + 1) +
            ",\"value\":" + std::to_string(value) + "}";
        EXPECT_TRUE(board->waitFor({expected})) << expected << "\n" << board->lastLines();
    }
    // A change goes out as the user makes it.
    board->mark();
    document.setElement(clock, 7, true);
    EXPECT_TRUE(
        board->waitFor({"{\"device\":\"max7219\",\"module\":0,\"register\":1,\"value\":134}"}))
        << board->lastLines();
}

TEST_F(LinkedBoard, WizardRecoversAScrambledSegmentWiring) {
    const int clock = *document.addDisplay("clock", four).index;
    // The chip's segment lines go to the display's segments in no particular order.
    Tm1637Digits bench({0, 1, 2, 3}, {3, 6, 0, 5, 1, 7, 2, 4});
    connect("clock", BoardDriver::Tm1637);
    ASSERT_TRUE(showing(bench, document.numbers(clock).values));
    const WizardResult result = runWizard(clock, bench);
    ASSERT_TRUE(result.found());
    EXPECT_EQ(std::get<SegmentWiring>(*result.wiring).orderText(), "c e g a dp d b f");
    EXPECT_EQ(*document.wiring(clock), *result.wiring);
    expectTextShownAsDrawn(clock, bench, "1234");
}

TEST_F(LinkedBoard, WizardRecoversAReversedDigitOrder) {
    const int clock = *document.addDisplay("clock", four).index;
    Tm1637Digits bench({3, 2, 1, 0}, {0, 1, 2, 3, 4, 5, 6, 7});
    connect("clock", BoardDriver::Tm1637);
    const WizardResult result = runWizard(clock, bench);
    ASSERT_TRUE(result.found());
    EXPECT_EQ(std::get<SegmentWiring>(*result.wiring).digitOrder(), DigitOrder::RightFirst);
    EXPECT_TRUE(
        std::get<SegmentWiring>(*result.wiring).withDigitOrder(DigitOrder::LeftFirst).isDefault());
    expectTextShownAsDrawn(clock, bench, "1234");
}

TEST_F(LinkedBoard, WizardRecoversAnActiveLowModule) {
    const int clock = *document.addDisplay("clock", four).index;
    CommonAnodeDigits bench;
    connect("clock", BoardDriver::DirectPins, kBoardCommonAnode, {"--common-anode"});
    const WizardResult result = runWizard(clock, bench);
    ASSERT_TRUE(result.found());
    EXPECT_TRUE(std::get<SegmentWiring>(*result.wiring).activeLow());
    expectTextShownAsDrawn(clock, bench, "42");
}

TEST_F(LinkedBoard, WizardRecoversAChainWithOneTurnedModule) {
    const int strip =
        *document
             .addModule(
                 *ModuleDescription::chainedMatrix("strip", *MatrixChain::make(32, 8).chain).module)
             .index;
    MatrixChain truth = *MatrixChain::make(32, 8).chain;
    truth.setModule(2, {ModuleRotation::R90, false});
    Max7219Panel bench(truth);
    connect("strip", BoardDriver::Max7219);
    const std::size_t steps = document.history().undoCount();
    const WizardResult result = runWizard(strip, bench);
    ASSERT_TRUE(result.chain);
    EXPECT_EQ(*result.chain, truth);
    EXPECT_EQ(*document.display(strip)->module->chain(), truth);
    EXPECT_EQ(document.history().undoCount(), steps + 1);
    // The panel now shows text as it is drawn, the turned module too.
    expectTextShownAsDrawn(strip, bench, "Quo");
    ASSERT_TRUE(document.undo());  // the text
    ASSERT_TRUE(document.undo());  // the wizard's finding, in one step
    EXPECT_EQ(*document.display(strip)->module->chain(), *MatrixChain::make(32, 8).chain);
}

}  // namespace
}  // namespace quorvane

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
