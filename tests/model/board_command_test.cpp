#include "board_command.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace quorvane {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(BoardCommand, DriverPacketsForEveryDriver) {
    struct Case {
        BoardDriverChoice choice;
        Bytes packet;
        int dataBytes;
    };
    const Case cases[] = {
        {{BoardDriver::Max7219, 8, 4, 1, 0}, {0xC9, 0xC0, 0, 6, 0x01, 1, 8, 4, 1, 0, 0x36}, 32},
        {{BoardDriver::Tm1637, 4, 1, 1, 0}, {0xC9, 0xC0, 0, 6, 0x01, 2, 4, 1, 1, 0, 0x36}, 4},
        {{BoardDriver::Ht16k33, 4, 2, 2, 0x70},
         {0xC9, 0xC0, 0, 6, 0x01, 3, 4, 2, 2, 0x70, 0x36},
         16},
        {{BoardDriver::DirectPins, 8, 1, 1, kBoardCommonAnode},
         {0xC9, 0xC0, 0, 6, 0x01, 4, 8, 1, 1, 1, 0x36},
         8},
    };
    for (const Case& c : cases) {
        const int driver = static_cast<int>(c.choice.driver);
        EXPECT_EQ(boardDriverPacket(c.choice), c.packet) << driver;
        EXPECT_EQ(boardDataBytes(c.choice), c.dataBytes) << driver;
    }
}

TEST(BoardCommand, RefusesChoicesTheBoardCannotDrive) {
    const BoardDriverChoice refused[] = {
        {BoardDriver::Max7219, 0, 1, 1, 0},        {BoardDriver::Max7219, 9, 1, 1, 0},
        {BoardDriver::Max7219, 8, 9, 1, 0},        {BoardDriver::Max7219, 8, 1, 2, 0},
        {BoardDriver::Tm1637, 7, 1, 1, 0},         {BoardDriver::Tm1637, 4, 2, 1, 0},
        {BoardDriver::Ht16k33, 8, 1, 3, 0x70},     {BoardDriver::Ht16k33, 8, 1, 2, 0x6F},
        {BoardDriver::Ht16k33, 8, 2, 2, 0x77},  // the second backpack would be at 0x78
        {BoardDriver::DirectPins, 9, 1, 1, 0},     {BoardDriver::DirectPins, 4, 1, 1, 2},
        {static_cast<BoardDriver>(9), 1, 1, 1, 0},
    };
    for (const BoardDriverChoice& c : refused) {
        EXPECT_EQ(boardDriverPacket(c), std::nullopt)
            << static_cast<int>(c.driver) << " " << c.digits << "x" << c.modules;
        EXPECT_EQ(boardDataBytes(c), 0);
    }
}

TEST(BoardCommand, BrightnessAndTestMode) {
    EXPECT_EQ(boardBrightnessPacket(0), (Bytes{0xC9, 0xC0, 0, 2, 0x02, 0, 0x36}));
    EXPECT_EQ(boardBrightnessPacket(15), (Bytes{0xC9, 0xC0, 0, 2, 0x02, 15, 0x36}));
    EXPECT_EQ(boardBrightnessPacket(-1), std::nullopt);
    EXPECT_EQ(boardBrightnessPacket(16), std::nullopt);
    EXPECT_EQ(boardTestModePacket(BoardTestMode::AllOn), (Bytes{0xC9, 0xC0, 0, 2, 0x03, 1, 0x36}));
    EXPECT_EQ(boardTestModePacket(BoardTestMode::Off), (Bytes{0xC9, 0xC0, 0, 2, 0x03, 0, 0x36}));
}

TEST(BoardCommand, DriverSizedForTheModulesValues) {
    struct Case {
        BoardDriver driver;
        int values;
        int bits;
        std::uint8_t option;
        std::optional<BoardDriverChoice> choice;
    };
    const Case cases[] = {
        // A four-digit module, a 32 x 8 chain, sixteen digits on two MAX7219s.
        {BoardDriver::Tm1637, 4, 8, 0, BoardDriverChoice{BoardDriver::Tm1637, 4, 1, 1, 0}},
        {BoardDriver::Max7219, 32, 8, 0, BoardDriverChoice{BoardDriver::Max7219, 8, 4, 1, 0}},
        {BoardDriver::Max7219, 16, 8, 0, BoardDriverChoice{BoardDriver::Max7219, 8, 2, 1, 0}},
        {BoardDriver::Max7219, 9, 8, 0, BoardDriverChoice{BoardDriver::Max7219, 8, 2, 1, 0}},
        {BoardDriver::Max7219, 3, 8, 0, BoardDriverChoice{BoardDriver::Max7219, 3, 1, 1, 0}},
        // Sixteen-segment digits need two bytes a value.
        {BoardDriver::Ht16k33, 8, 17, 0x70, std::nullopt},
        {BoardDriver::Ht16k33, 12, 16, 0x71,
         BoardDriverChoice{BoardDriver::Ht16k33, 8, 2, 2, 0x71}},
        {BoardDriver::Ht16k33, 8, 16, 0x00, std::nullopt},  // no backpack answers there
        {BoardDriver::DirectPins, 4, 8, kBoardCommonAnode,
         BoardDriverChoice{BoardDriver::DirectPins, 4, 1, 1, kBoardCommonAnode}},
        {BoardDriver::Tm1637, 7, 8, 0, std::nullopt},
        {BoardDriver::Max7219, 65, 8, 0, std::nullopt},
        {BoardDriver::Max7219, 8, 15, 0, std::nullopt},
        {BoardDriver::DirectPins, 9, 8, 0, std::nullopt},
        {BoardDriver::Tm1637, 0, 8, 0, std::nullopt},
        {static_cast<BoardDriver>(7), 4, 8, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        const BoardDriverSizing sized = boardDriverFor(c.driver, c.values, c.bits, c.option);
        EXPECT_EQ(sized.choice, c.choice) << static_cast<int>(c.driver) << " " << c.values;
        EXPECT_EQ(sized.error.empty(), c.choice.has_value()) << sized.error;
        if (sized.choice) {
            EXPECT_GE(boardDataBytes(*sized.choice), c.values * sized.choice->valueBytes);
        }
    }
    EXPECT_EQ(boardDriverFor(BoardDriver::Tm1637, 7, 8).error,
              "The TM1637 shows up to 6 values; this module has 7.");
}

}  // namespace
}  // namespace quorvane
