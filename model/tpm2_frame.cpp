#include "tpm2_frame.h"

namespace quorvane {

std::optional<Tpm2PacketType> tpm2PacketTypeOf(std::uint8_t byte) {
    switch (static_cast<Tpm2PacketType>(byte)) {
        case Tpm2PacketType::Data:
        case Tpm2PacketType::Command:
        case Tpm2PacketType::Ping:
            return static_cast<Tpm2PacketType>(byte);
    }
    return std::nullopt;
}

std::size_t tpm2BytesPerValue(int valueBits) {
    if (valueBits < 1 || valueBits > 64) {
        return 0;
    }
    return static_cast<std::size_t>(valueBits + 7) / 8;
}

std::optional<std::vector<std::uint8_t>> tpm2Packet(Tpm2PacketType type,
                                                    std::span<const std::uint8_t> payload) {
    if (payload.size() > kTpm2MaxPayload) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> packet;
    packet.reserve(payload.size() + 5);
    packet.push_back(kTpm2Start);
    packet.push_back(static_cast<std::uint8_t>(type));
    packet.push_back(static_cast<std::uint8_t>(payload.size() >> 8));
    packet.push_back(static_cast<std::uint8_t>(payload.size() & 0xFF));
    packet.insert(packet.end(), payload.begin(), payload.end());
    packet.push_back(kTpm2End);
    return packet;
}

std::optional<std::vector<std::uint8_t>> tpm2DataPacket(std::span<const std::uint64_t> values,
                                                        int valueBits) {
    const std::size_t bytes = tpm2BytesPerValue(valueBits);
    if (bytes == 0 || values.size() > kTpm2MaxPayload / bytes) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> payload;
    payload.reserve(values.size() * bytes);
    for (const std::uint64_t value : values) {
        if (valueBits < 64 && (value >> valueBits) != 0) {
            return std::nullopt;
        }
        for (std::size_t i = bytes; i-- > 0;) {
            payload.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        }
    }
    return tpm2Packet(Tpm2PacketType::Data, payload);
}

std::vector<std::uint8_t> tpm2PingPacket() {
    return *tpm2Packet(Tpm2PacketType::Ping, {});
}

}  // namespace quorvane
