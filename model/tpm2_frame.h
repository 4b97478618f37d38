#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace quorvane {

// The serial framing spoken with the board: start byte, packet type, payload length (high byte
// first), payload, end byte. A ping is answered by the single byte kTpm2PingAnswer.
inline constexpr std::uint8_t kTpm2Start = 0xC9;
inline constexpr std::uint8_t kTpm2End = 0x36;
inline constexpr std::uint8_t kTpm2PingAnswer = 0xAC;
inline constexpr std::size_t kTpm2MaxPayload = 0xFFFF;

enum class Tpm2PacketType : std::uint8_t { Data = 0xDA, Command = 0xC0, Ping = 0xAA };

std::optional<Tpm2PacketType> tpm2PacketTypeOf(std::uint8_t byte);

// Bytes that hold one value of `valueBits` bits (1 for up to 8, 2 for up to 16, …); 0 for a
// width outside 1–64.
std::size_t tpm2BytesPerValue(int valueBits);

// One whole packet; nothing when the payload is longer than the length field can say.
std::optional<std::vector<std::uint8_t>> tpm2Packet(Tpm2PacketType type,
                                                    std::span<const std::uint8_t> payload);

// A data packet of the values in the order given, each most significant byte first. Nothing
// for a width outside 1–64, a value that does not fit in `valueBits` or too long a payload.
std::optional<std::vector<std::uint8_t>> tpm2DataPacket(std::span<const std::uint64_t> values,
                                                        int valueBits);

std::vector<std::uint8_t> tpm2PingPacket();

}  // namespace quorvane
