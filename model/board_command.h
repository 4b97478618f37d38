#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

// Command packets understood by the board programs; docs/board-protocol.md describes the bytes.
enum class BoardCommand : std::uint8_t { Driver = 0x01, Brightness = 0x02, TestMode = 0x03 };

enum class BoardDriver : std::uint8_t { Max7219 = 1, Tm1637 = 2, Ht16k33 = 3, DirectPins = 4 };

enum class BoardTestMode : std::uint8_t { Off = 0, AllOn = 1 };

struct BoardDriverChoice {
    BoardDriver driver = BoardDriver::Max7219;
    int digits = 8;      // digits or rows per module
    int modules = 1;     // chained modules (MAX7219) or backpacks at consecutive addresses
    int valueBytes = 1;  // bytes per value in data packets
    std::uint8_t option =
        0;  // HT16K33: the first backpack's I2C address; direct pins: 1 = common anode
    bool operator==(const BoardDriverChoice&) const = default;
};

inline constexpr int kBoardMaxBrightness = 15;
inline constexpr std::uint8_t kBoardCommonAnode = 0x01;

// Whether the board programs can drive this choice: the digits, modules, value width and option
// each within what the driver supports.
bool boardDriverChoiceValid(const BoardDriverChoice& choice);

// Data packets the board accepts for this choice at most carry this many payload bytes.
int boardDataBytes(const BoardDriverChoice& choice);

// "MAX7219 chain", "TM1637", "HT16K33 backpacks", "Pins wired straight": how lists name them.
std::string_view boardDriverName(BoardDriver driver);

// The driver choice that shows `valueCount` values of `valueBits` bits, value k at position k
// as the board places them (module k / digits, digit k mod digits); `option` as the driver
// takes it. A MAX7219 chain or HT16K33 backpacks hold eight digits or rows a module, so more
// values take more modules.
struct BoardDriverSizing {
    std::optional<BoardDriverChoice> choice;
    std::string error;  // a sentence saying why the board cannot show the values, else empty
};
BoardDriverSizing boardDriverFor(BoardDriver driver, int valueCount, int valueBits,
                                 std::uint8_t option = 0);

// Whole command packets; nothing for a choice or a level the board would refuse.
std::optional<std::vector<std::uint8_t>> boardDriverPacket(const BoardDriverChoice& choice);
std::optional<std::vector<std::uint8_t>> boardBrightnessPacket(int level);
std::vector<std::uint8_t> boardTestModePacket(BoardTestMode mode);

}  // namespace quorvane
