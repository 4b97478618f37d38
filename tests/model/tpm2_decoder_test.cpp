#include "tpm2_decoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace quorvane {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Kind = Tpm2Event::Kind;

const auto packet = Tpm2Event::packet;
const auto discarded = Tpm2Event::discardedBytes;
const Tpm2Event answer = Tpm2Event::pingAnswer();

std::string describe(const std::vector<Tpm2Event>& events) {
    std::string text;
    for (const Tpm2Event& e : events) {
        if (e.kind == Kind::Packet) {
            text += "packet " + std::to_string(static_cast<int>(e.type)) + " of " +
                    std::to_string(e.payload.size()) + "; ";
        } else if (e.kind == Kind::PingAnswer) {
            text += "answer; ";
        } else {
            text += "discarded " + std::to_string(e.discarded) + "; ";
        }
    }
    return text;
}

TEST(Tpm2Decoder, FindsPacketsAndResynchronisesAfterGarbage) {
    const Bytes good{0xC9, 0xDA, 0x00, 0x04, 0x06, 0x5B, 0x4F, 0x66, 0x36};
    const auto concat = [](std::initializer_list<Bytes> parts) {
        Bytes all;
        for (const Bytes& p : parts) {
            all.insert(all.end(), p.begin(), p.end());
        }
        return all;
    };
    const Tpm2Event shown = packet(Tpm2PacketType::Data, {0x06, 0x5B, 0x4F, 0x66});
    struct Case {
        const char* what;
        Bytes stream;
        std::size_t maxPayload;
        std::vector<Tpm2Event> events;
    };
    const Case cases[] = {
        {"one data packet", good, 64, {shown}},
        {"ping and command",
         {0xC9, 0xAA, 0, 0, 0x36, 0xC9, 0xC0, 0, 1, 0x03, 0x36},
         64,
         {packet(Tpm2PacketType::Ping, {}), packet(Tpm2PacketType::Command, {0x03})}},
        {"framing bytes inside a payload",
         {0xC9, 0xDA, 0, 4, 0xC9, 0x36, 0xAC, 0xDA, 0x36},
         64,
         {packet(Tpm2PacketType::Data, {0xC9, 0x36, 0xAC, 0xDA})}},
        {"garbage before and between",
         concat({{0x00, 0x36, 0xFF}, good, {0x12}, good}),
         64,
         {discarded(3), shown, discarded(1), shown}},
        {"answers outside packets", concat({{0xAC}, good, {0xAC}}), 64, {answer, shown, answer}},
        {"a cut-off packet does not take the next with it",
         concat({{0xC9, 0xDA, 0x00, 0x04, 0x06, 0x5B}, good}),
         64,
         {discarded(6), shown}},
        {"a wrong end byte",
         concat({{0xC9, 0xDA, 0x00, 0x01, 0x06, 0x37}, good}),
         64,
         {discarded(6), shown}},
        {"an unknown type",
         concat({{0xC9, 0xDB, 0x00, 0x00, 0x36}, good}),
         64,
         {discarded(5), shown}},
        {"a doubled start byte", concat({{0xC9}, good}), 64, {discarded(1), shown}},
        {"a length above the limit",
         concat({{0xC9, 0xDA, 0x00, 0x05, 1, 2, 3, 4, 5, 0x36}, good}),
         4,
         {discarded(10), shown}},
        {"the limit itself", good, 4, {shown}},
    };
    for (const Case& c : cases) {
        Tpm2Decoder whole(c.maxPayload);
        const auto events = whole.feed(c.stream);
        EXPECT_EQ(events, c.events) << c.what << ": " << describe(events);
        EXPECT_EQ(whole.pending(), 0u) << c.what;

        // Byte by byte the same packets come out (discarded runs may be split across calls).
        Tpm2Decoder split(c.maxPayload);
        std::vector<Tpm2Event> packets;
        std::size_t dropped = 0;
        for (const std::uint8_t b : c.stream) {
            for (Tpm2Event& e : split.feed(Bytes{b})) {
                if (e.kind == Kind::Discarded) {
                    dropped += e.discarded;
                } else {
                    packets.push_back(std::move(e));
                }
            }
        }
        std::vector<Tpm2Event> expectedPackets;
        std::size_t expectedDropped = 0;
        for (const Tpm2Event& e : c.events) {
            if (e.kind == Kind::Discarded) {
                expectedDropped += e.discarded;
            } else {
                expectedPackets.push_back(e);
            }
        }
        EXPECT_EQ(packets, expectedPackets) << c.what << " byte by byte";
        EXPECT_EQ(dropped, expectedDropped) << c.what << " byte by byte";
    }
}

TEST(Tpm2Decoder, HoldsAnUnfinishedPacketUntilItsEnd) {
    Tpm2Decoder decoder;
    EXPECT_TRUE(decoder.feed(Bytes{0xC9, 0xDA, 0x01, 0x00, 0x11}).empty());
    EXPECT_EQ(decoder.pending(), 5u);
    const Bytes rest(255, 0x22);
    EXPECT_TRUE(decoder.feed(rest).empty());
    const auto events = decoder.feed(Bytes{0x36});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].payload.size(), 256u);
    EXPECT_EQ(events[0].payload.front(), 0x11);
    EXPECT_EQ(events[0].payload.back(), 0x22);
    EXPECT_EQ(decoder.pending(), 0u);
}

}  // namespace
}  // namespace quorvane
