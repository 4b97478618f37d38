#include "tpm2_decoder.h"

#include <algorithm>
#include <utility>

namespace quorvane {

Tpm2Event Tpm2Event::packet(Tpm2PacketType type, std::vector<std::uint8_t> payload) {
    Tpm2Event event;
    event.kind = Kind::Packet;
    event.type = type;
    event.payload = std::move(payload);
    return event;
}

Tpm2Event Tpm2Event::pingAnswer() {
    Tpm2Event event;
    event.kind = Kind::PingAnswer;
    return event;
}

Tpm2Event Tpm2Event::discardedBytes(std::size_t count) {
    Tpm2Event event;
    event.discarded = count;
    return event;
}

Tpm2Decoder::Tpm2Decoder(std::size_t maxPayload)
    : maxPayload_(std::min(maxPayload, kTpm2MaxPayload)) {}

std::vector<Tpm2Event> Tpm2Decoder::feed(std::span<const std::uint8_t> bytes) {
    std::vector<Tpm2Event> events;
    for (const std::uint8_t byte : bytes) {
        window_.push_back(byte);
        scan(events);
    }
    return events;
}

void Tpm2Decoder::scan(std::vector<Tpm2Event>& events) {
    while (!window_.empty()) {
        if (window_[0] != kTpm2Start) {
            if (window_[0] == kTpm2PingAnswer) {
                events.push_back(Tpm2Event::pingAnswer());
                window_.pop_front();
            } else {
                discardFirst(events);
            }
            continue;
        }
        if (window_.size() < 2) {
            return;
        }
        const auto type = tpm2PacketTypeOf(window_[1]);
        if (!type) {
            discardFirst(events);
            continue;
        }
        if (window_.size() < 4) {
            return;
        }
        const std::size_t length = std::size_t{window_[2]} << 8 | window_[3];
        if (length > maxPayload_) {
            discardFirst(events);
            continue;
        }
        if (window_.size() < length + 5) {
            return;
        }
        if (window_[length + 4] != kTpm2End) {
            discardFirst(events);
            continue;
        }
        events.push_back(Tpm2Event::packet(
            *type, std::vector<std::uint8_t>(window_.begin() + 4, window_.begin() + 4 + length)));
        window_.erase(window_.begin(), window_.begin() + length + 5);
    }
}

void Tpm2Decoder::discardFirst(std::vector<Tpm2Event>& events) {
    window_.pop_front();
    if (events.empty() || events.back().kind != Tpm2Event::Kind::Discarded) {
        events.push_back(Tpm2Event::discardedBytes(0));
    }
    ++events.back().discarded;
}

}  // namespace quorvane
