#include "board_command.h"

#include <string>

#include "tpm2_frame.h"

namespace quorvane {

namespace {

std::vector<std::uint8_t> commandPacket(std::initializer_list<std::uint8_t> payload) {
    return *tpm2Packet(Tpm2PacketType::Command, std::vector<std::uint8_t>(payload));
}

bool within(int value, int low, int high) {
    return value >= low && value <= high;
}

}  // namespace

bool boardDriverChoiceValid(const BoardDriverChoice& c) {
    switch (c.driver) {
        case BoardDriver::Max7219:
            return within(c.digits, 1, 8) && within(c.modules, 1, 8) && c.valueBytes == 1 &&
                   c.option == 0;
        case BoardDriver::Tm1637:
            return within(c.digits, 1, 6) && c.modules == 1 && c.valueBytes == 1 && c.option == 0;
        case BoardDriver::Ht16k33:
            // Backpacks answer at 0x70–0x77, the chain at consecutive addresses.
            return within(c.digits, 1, 8) && within(c.modules, 1, 8) &&
                   within(c.valueBytes, 1, 2) && within(c.option, 0x70, 0x77) &&
                   c.option + c.modules - 1 <= 0x77;
        case BoardDriver::DirectPins:
            return within(c.digits, 1, 8) && c.modules == 1 && c.valueBytes == 1 &&
                   (c.option & ~kBoardCommonAnode) == 0;
    }
    return false;
}

int boardDataBytes(const BoardDriverChoice& c) {
    return boardDriverChoiceValid(c) ? c.digits * c.modules * c.valueBytes : 0;
}

std::string_view boardDriverName(BoardDriver driver) {
    switch (driver) {
        case BoardDriver::Max7219:
            return "MAX7219 chain";
        case BoardDriver::Tm1637:
            return "TM1637";
        case BoardDriver::Ht16k33:
            return "HT16K33 backpacks";
        case BoardDriver::DirectPins:
            return "Pins wired straight";
    }
    return "";
}

BoardDriverSizing boardDriverFor(BoardDriver driver, int valueCount, int valueBits,
                                 std::uint8_t option) {
    struct Limits {
        int perModule;  // digits or rows a module holds
        int modules;    // modules the driver chains
        int valueBits;  // widest value
    };
    Limits limits{8, 1, 8};
    switch (driver) {
        case BoardDriver::Max7219:
            limits = {8, 8, 8};
            break;
        case BoardDriver::Tm1637:
            limits = {6, 1, 8};
            break;
        case BoardDriver::Ht16k33:
            limits = {8, 8, 16};
            break;
        case BoardDriver::DirectPins:
            limits = {8, 1, 8};
            break;
        default:
            return {std::nullopt, "The board has no such driver."};
    }
    const std::string name(boardDriverName(driver));
    if (valueCount < 1 || valueBits < 1) {
        return {std::nullopt, "There are no values to show."};
    }
    if (valueBits > limits.valueBits) {
        std::string error = "The ";
        error += name;
        error += " takes values of up to ";
        error += std::to_string(limits.valueBits);
        error += " bits; these have ";
        error += std::to_string(valueBits);
        error += ".";
        return {std::nullopt, error};
    }
    const int most = limits.perModule * limits.modules;
    if (valueCount > most) {
        std::string error = "The ";
        error += name;
        error += " shows up to ";
        error += std::to_string(most);
        error += " values; this module has ";
        error += std::to_string(valueCount);
        error += ".";
        return {std::nullopt, error};
    }
    BoardDriverChoice choice;
    choice.driver = driver;
    choice.modules = (valueCount + limits.perModule - 1) / limits.perModule;
    choice.digits = choice.modules == 1 ? valueCount : limits.perModule;
    choice.valueBytes = valueBits > 8 ? 2 : 1;
    choice.option = option;
    if (!boardDriverChoiceValid(choice)) {
        return {std::nullopt,
                "The board cannot drive that: the option or the size is out of range."};
    }
    return {choice, {}};
}

std::optional<std::vector<std::uint8_t>> boardDriverPacket(const BoardDriverChoice& c) {
    if (!boardDriverChoiceValid(c)) {
        return std::nullopt;
    }
    return commandPacket({static_cast<std::uint8_t>(BoardCommand::Driver),
                          static_cast<std::uint8_t>(c.driver), static_cast<std::uint8_t>(c.digits),
                          static_cast<std::uint8_t>(c.modules),
                          static_cast<std::uint8_t>(c.valueBytes), c.option});
}

std::optional<std::vector<std::uint8_t>> boardBrightnessPacket(int level) {
    if (!within(level, 0, kBoardMaxBrightness)) {
        return std::nullopt;
    }
    return commandPacket(
        {static_cast<std::uint8_t>(BoardCommand::Brightness), static_cast<std::uint8_t>(level)});
}

std::vector<std::uint8_t> boardTestModePacket(BoardTestMode mode) {
    return commandPacket(
        {static_cast<std::uint8_t>(BoardCommand::TestMode), static_cast<std::uint8_t>(mode)});
}

}  // namespace quorvane
