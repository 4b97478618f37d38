#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "tpm2_frame.h"

namespace quorvane {

struct Tpm2Event {
    enum class Kind { Packet, PingAnswer, Discarded };
    Kind kind = Kind::Discarded;
    Tpm2PacketType type = Tpm2PacketType::Data;  // for a packet
    std::vector<std::uint8_t> payload;           // for a packet
    std::size_t discarded = 0;                   // bytes that belonged to no packet

    static Tpm2Event packet(Tpm2PacketType type, std::vector<std::uint8_t> payload);
    static Tpm2Event pingAnswer();
    static Tpm2Event discardedBytes(std::size_t count);

    bool operator==(const Tpm2Event&) const = default;
};

// Turns a byte stream into packets. Bytes are held until they make a whole packet; a start that
// turns out not to begin one (unknown type, a length above the limit, a wrong end byte) is
// dropped alone, and the bytes after it are read again, so that a cut-off packet does not take
// the next good one with it.
class Tpm2Decoder {
  public:
    explicit Tpm2Decoder(std::size_t maxPayload = kTpm2MaxPayload);

    std::vector<Tpm2Event> feed(std::span<const std::uint8_t> bytes);

    // Bytes held for a packet not yet complete.
    std::size_t pending() const { return window_.size(); }

  private:
    void scan(std::vector<Tpm2Event>& events);
    void discardFirst(std::vector<Tpm2Event>& events);

    std::size_t maxPayload_;
    std::deque<std::uint8_t> window_;
};

}  // namespace quorvane
