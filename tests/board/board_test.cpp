/*
 * Runs the board firmware in a simulator and talks to it with the packets the program builds. A
 * test sends a driver choice, then data, brightness or test-mode packets, and waits for the JSON
 * lines in which the simulator reports what the display chips received. BoardTest starts one
 * simulated board per test with its own EEPROM file and expects a clean stop; the plain Board
 * tests start theirs with other arguments. The choice has to be sent before the data, as it tells
 * the board how to use the values.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "board_command.h"
#include "sim_board_client.h"
#include "tpm2_frame.h"

namespace quorvane {
namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

// The segment patterns of the digits 1 to 4, with segment a in the lowest bit: 0x06 lights b and
// c, which is a 1. The simulator prints them in decimal, as 6, 91, 79 and 102.
const std::vector<std::uint64_t> k1234{0x06, 0x5B, 0x4F, 0x66};

// The result is dereferenced unchecked, so the arguments must form a choice that
// boardDriverPacket() accepts.
Bytes driver(BoardDriver d, int digits, int modules = 1, int valueBytes = 1,
             std::uint8_t option = 0) {
    return *boardDriverPacket({d, digits, modules, valueBytes, option});
}

Bytes data(const std::vector<std::uint64_t>& values, int bits = 8) {
    return *tpm2DataPacket(values, bits);
}

// The closing brace is part of the text, so a value of 3 cannot match a line with 30.
std::string max7219(int module, int reg, int value) {
    return "{\"device\":\"max7219\",\"module\":" + std::to_string(module) +
           ",\"register\":" + std::to_string(reg) + ",\"value\":" + std::to_string(value) + "}";
}

const std::string kTm1637 = "\"device\":\"tm1637\"";
const std::string kTm1637Shows1234 = "\"segments\":[6,91,79,102,0,0],\"on\":true";

class BoardTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(board.ready()) << board.lastLines(); }
    void TearDown() override {
        EXPECT_EQ(board.stop(), 0) << board.lastLines();
        std::filesystem::remove(eeprom);
    }

    void expectLine(const std::vector<std::string>& fragments) {
        EXPECT_TRUE(board.waitFor(fragments)) << fragments.front() << "\n" << board.lastLines();
    }

    // Must stay above board: members are initialised in the order they are declared, and the
    // simulator's arguments use this path.
    std::filesystem::path eeprom = SimBoard::freshEeprom();
    SimBoard board{{"--eeprom", eeprom.string()}};
};

TEST_F(BoardTest, Tm1637ShowsTheDataPacket) {
    board.send(driver(BoardDriver::Tm1637, 4));
    expectLine({kTm1637, "\"bytes\":[192,0,0,0,0]"});  // cleared at the choice
    board.mark();
    board.send(data(k1234));
    // Auto-increment from address 0, the four digits in one transfer, then display on.
    expectLine({kTm1637, "\"bytes\":[64]"});
    expectLine({kTm1637, "\"bytes\":[192,6,91,79,102]", kTm1637Shows1234});
    board.mark();
    board.send(*boardBrightnessPacket(15));
    // Brightness 15 arrives as 7, the chip's highest level. 143 is 0x8F: 0x88 switches the display
    // on and the low three bits carry the level.
    expectLine({kTm1637, "\"bytes\":[143]", kTm1637Shows1234, "\"brightness\":7"});
    board.send(boardTestModePacket(BoardTestMode::AllOn));
    expectLine({kTm1637, "\"bytes\":[192,255,255,255,255]"});
    // The same digits were already reported before the test mode, so the mark keeps that older
    // line from satisfying the last check.
    board.mark();
    // No data is sent again: the board has to remember the last values and restore them itself.
    board.send(boardTestModePacket(BoardTestMode::Off));
    expectLine({kTm1637, "\"bytes\":[192,6,91,79,102]"});
}

TEST_F(BoardTest, Max7219ChainGetsEachModulesDigits) {
    // Two four-digit modules: the first four values go to the module wired to the board.
    board.send(driver(BoardDriver::Max7219, 4, 2));
    board.send(data({0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F}));
    for (int module = 0; module < 2; ++module) {
        expectLine({max7219(module, 9, 0)});   // no decoding
        expectLine({max7219(module, 11, 3)});  // scan limit: four digits
        expectLine({max7219(module, 12, 1)});  // running
    }
    const int shown[2][4] = {{0x06, 0x5B, 0x4F, 0x66}, {0x6D, 0x7D, 0x07, 0x7F}};
    for (int digit = 0; digit < 4; ++digit) {
        for (int module = 0; module < 2; ++module) {
            // Digit registers count from 1 in each module. The sixth value, 0x7D, has index 5 = 1
            // * 4 + 1 and so lands in module 1, register 2.
            expectLine({max7219(module, digit + 1, shown[module][digit])});
        }
    }
    board.send(*boardBrightnessPacket(3));
    // This chip takes the level 3 unchanged, and the module further down the chain must get it
    // too.
    expectLine({max7219(1, 10, 3)});
    board.send(boardTestModePacket(BoardTestMode::AllOn));
    expectLine({max7219(0, 15, 1)});
}

TEST_F(BoardTest, PingIsAnsweredWithOneByte) {
    board.send(tpm2PingPacket());
    EXPECT_EQ(board.receive(1, 2s), Bytes{kTpm2PingAnswer});
    // Also after garbage, and data packets are not answered.
    board.send({0x00, 0x36, 0xC9});
    board.send(data(k1234));
    board.send(tpm2PingPacket());
    // Asks for two bytes but expects one, which shows that the data packet in between brought no
    // answer of its own.
    EXPECT_EQ(board.receive(2, 1s), Bytes{kTpm2PingAnswer});
}

TEST_F(BoardTest, MalformedPacketsAreIgnoredAndTheNextGoodOneShows) {
    board.send(driver(BoardDriver::Tm1637, 4));
    expectLine({kTm1637, "\"bytes\":[192,0,0,0,0]"});
    Bytes oversized{0xC9, 0xDA, 0x01, 0x00};  // 256 bytes: more than the board accepts
    oversized.resize(4 + 256, 0x08);
    // With the correct end byte in place, the length is the only thing wrong with this packet.
    oversized.push_back(0x36);
    const Bytes wrongEnd{0xC9, 0xDA, 0x00, 0x01, 0x3F, 0x37};
    const Bytes badChoice{0xC9, 0xC0, 0x00, 0x06, 0x01, 0x02, 0x09, 0x01, 0x01, 0x00, 0x36};
    // A packet cut off right before the good one: its length reaches into the good packet.
    Bytes cutOffThenGood{0xC9, 0xDA, 0x00, 0x04, 0x11, 0x22};
    // The cut-off packet announces four bytes but brings two, so it swallows 0xC9 and 0xDA from
    // the good packet and then finds 0x00 where the end byte belongs. The board has to look for a
    // start again within the bytes it has swallowed.
    const Bytes good = data(k1234);
    cutOffThenGood.insert(cutOffThenGood.end(), good.begin(), good.end());
    board.mark();
    for (const Bytes& bytes : {oversized, wrongEnd, badChoice, cutOffThenGood}) {
        board.send(bytes);
    }
    // The first digits shown after the bad packets are the good packet's.
    const auto shown = board.waitFor({kTm1637, "\"bytes\":[192,"});
    ASSERT_TRUE(shown) << board.lastLines();
    EXPECT_NE(shown->find("\"bytes\":[192,6,91,79,102]"), std::string::npos) << *shown;
}

TEST_F(BoardTest, DriverChoiceSurvivesResetAndPowerCycle) {
    board.send(driver(BoardDriver::Tm1637, 4));
    expectLine({kTm1637, "\"bytes\":[192,0,0,0,0]"});
    board.signal(SIGUSR1);
    expectLine({"\"event\":\"reset\""});
    // Lines from before the reset name the TM1637 as well and would prove nothing about the
    // restart.
    board.markAfterLastMatch();
    // Without a stored choice the board would start its MAX7219 instead.
    const auto first = board.waitFor({"\"device\":"});
    ASSERT_TRUE(first) << board.lastLines();
    EXPECT_NE(first->find(kTm1637), std::string::npos) << *first;
    // TearDown() stops this board once more and expects 0 again, so stop() has to allow a second
    // call.
    ASSERT_EQ(board.stop(), 0);

    // A new simulator on the same EEPROM file acts as the power cycle; nothing but that file
    // carries the driver choice over.
    SimBoard again{{"--eeprom", eeprom.string()}};
    ASSERT_TRUE(again.ready());
    const auto afterPowerUp = again.waitFor({"\"device\":"});
    ASSERT_TRUE(afterPowerUp) << again.lastLines();
    EXPECT_NE(afterPowerUp->find(kTm1637), std::string::npos) << *afterPowerUp;
    again.send(data(k1234));
    EXPECT_TRUE(again.waitFor({kTm1637Shows1234})) << again.lastLines();
    EXPECT_EQ(again.stop(), 0);
}

TEST(Board, DirectlyWiredDigitsAreMultiplexed) {
    struct Case {
        std::uint8_t option;
        std::vector<std::string> simulatorArguments;
    };
    // The packet's option and the simulator's argument must describe the same wiring. Both cases
    // then expect identical segment values, whatever the polarity of the pins.
    const Case cases[] = {{0, {}}, {kBoardCommonAnode, {"--common-anode"}}};
    for (const Case& c : cases) {
        SimBoard board{c.simulatorArguments};
        ASSERT_TRUE(board.ready());
        board.send(driver(BoardDriver::DirectPins, 4, 1, 1, c.option));
        board.send(data(k1234));
        for (int digit = 0; digit < 4; ++digit) {
            const std::string expected = "{\"device\":\"pins\",\"digit\":" + std::to_string(digit) +
                                         ",\"segments\":" + std::to_string(k1234[digit]) + "}";
            EXPECT_TRUE(board.waitFor({expected}, 5s)) << expected << "\n" << board.lastLines();
        }
        EXPECT_EQ(board.stop(), 0);
    }
}

TEST(Board, Ht16k33BackpacksGetSixteenBitRows) {
    SimBoard board;
    ASSERT_TRUE(board.ready());
    // Two modules of four digits with two bytes per value. 0x71 is the first module's address,
    // 113, and the second module follows at 114.
    board.send(driver(BoardDriver::Ht16k33, 4, 2, 2, 0x71));
    // The first four values fill rows 0 to 3 of the first chip and the rest go to the second.
    // 0x1234 is reported as 4660, so a swap of the two bytes would show; the four unused rows stay
    // 0.
    board.send(data({0x1234, 0x0001, 0x8000, 0xFFFF, 0x00FF, 0, 0, 0x7FFF}, 16));
    const std::string ht = "\"device\":\"ht16k33\"";
    EXPECT_TRUE(board.waitFor(
        {ht, "\"address\":113", "\"rows\":[4660,1,32768,65535,0,0,0,0]", "\"on\":true"}))
        << board.lastLines();
    EXPECT_TRUE(board.waitFor({ht, "\"address\":114", "\"rows\":[255,0,0,32767,0,0,0,0]"}))
        << board.lastLines();
    board.send(*boardBrightnessPacket(2));
    EXPECT_TRUE(board.waitFor({ht, "\"address\":114", "\"brightness\":2"})) << board.lastLines();
    EXPECT_EQ(board.stop(), 0);
}

}  // namespace
}  // namespace quorvane
