#include "board_command.h"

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
