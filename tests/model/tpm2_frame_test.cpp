#include "tpm2_frame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace quorvane {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(Tpm2Frame, DataPacketsCarryEachValueInItsWidthMostSignificantByteFirst) {
    struct Case {
        std::vector<std::uint64_t> values;
        int bits;
        Bytes packet;
    };
    const Case cases[] = {
        // "1234" on a four-digit seven-segment module.
        {{0x06, 0x5B, 0x4F, 0x66}, 8, {0xC9, 0xDA, 0x00, 0x04, 0x06, 0x5B, 0x4F, 0x66, 0x36}},
        {{}, 8, {0xC9, 0xDA, 0x00, 0x00, 0x36}},
        {{1, 0}, 1, {0xC9, 0xDA, 0x00, 0x02, 0x01, 0x00, 0x36}},
        {{0x1234, 0x00FF}, 15, {0xC9, 0xDA, 0x00, 0x04, 0x12, 0x34, 0x00, 0xFF, 0x36}},
        {{0x0000FF}, 9, {0xC9, 0xDA, 0x00, 0x02, 0x00, 0xFF, 0x36}},
        {{0xABCDEF}, 24, {0xC9, 0xDA, 0x00, 0x03, 0xAB, 0xCD, 0xEF, 0x36}},
        {{0x8000000000000001}, 64, {0xC9, 0xDA, 0x00, 0x08, 0x80, 0, 0, 0, 0, 0, 0, 0x01, 0x36}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tpm2DataPacket(c.values, c.bits), c.packet) << c.bits << " bits";
    }
}

TEST(Tpm2Frame, RefusesWhatTheFrameCannotCarry) {
    const std::vector<std::uint64_t> one{1};
    EXPECT_EQ(tpm2DataPacket(one, 0), std::nullopt);
    EXPECT_EQ(tpm2DataPacket(one, 65), std::nullopt);
    const std::vector<std::uint64_t> tooWide{0x0F, 0x100};
    EXPECT_EQ(tpm2DataPacket(tooWide, 8), std::nullopt);
    const std::vector<std::uint64_t> nineBits{0x200};
    EXPECT_EQ(tpm2DataPacket(nineBits, 9), std::nullopt);

    // The length field's limit: 65535 payload bytes go, one more does not.
    const std::vector<std::uint64_t> most(kTpm2MaxPayload, 0x7F);
    const auto packet = tpm2DataPacket(most, 8);
    ASSERT_TRUE(packet);
    EXPECT_EQ(packet->size(), kTpm2MaxPayload + 5);
    EXPECT_EQ((*packet)[2], 0xFF);
    EXPECT_EQ((*packet)[3], 0xFF);
    EXPECT_EQ(packet->back(), kTpm2End);
    const std::vector<std::uint64_t> halfMore(kTpm2MaxPayload / 2 + 1, 0);
    EXPECT_EQ(tpm2DataPacket(halfMore, 16), std::nullopt);
    const Bytes tooLong(kTpm2MaxPayload + 1, 0);
    EXPECT_EQ(tpm2Packet(Tpm2PacketType::Command, tooLong), std::nullopt);
}

TEST(Tpm2Frame, PingAndCommandPackets) {
    EXPECT_EQ(tpm2PingPacket(), (Bytes{0xC9, 0xAA, 0x00, 0x00, 0x36}));
    const Bytes payload{0x02, 0x0F};
    EXPECT_EQ(tpm2Packet(Tpm2PacketType::Command, payload),
              (Bytes{0xC9, 0xC0, 0x00, 0x02, 0x02, 0x0F, 0x36}));
    EXPECT_EQ(tpm2PacketTypeOf(0xC0), Tpm2PacketType::Command);
    EXPECT_EQ(tpm2PacketTypeOf(0xDB), std::nullopt);
}

}  // namespace
}  // namespace quorvane
