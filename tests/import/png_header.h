#pragma once

#include <QByteArray>

#include <cstdint>

namespace quorvane::test {

inline std::uint32_t crc32(const QByteArray& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= static_cast<std::uint8_t>(byte);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ ((crc & 1u) != 0 ? 0xEDB88320u : 0u);
        }
    }
    return ~crc;
}

// A PNG that says it is `width` x `height` (8-bit RGB) and holds almost no pixel data.
inline QByteArray pngHeaderOnly(std::uint32_t width, std::uint32_t height) {
    const auto big = [](std::uint32_t v) {
        QByteArray out;
        for (int shift = 24; shift >= 0; shift -= 8) {
            out += static_cast<char>((v >> shift) & 0xFF);
        }
        return out;
    };
    const auto chunk = [&](const QByteArray& type, const QByteArray& data) {
        return big(static_cast<std::uint32_t>(data.size())) + type + data + big(crc32(type + data));
    };
    QByteArray header = big(width) + big(height);
    header += QByteArray("\x08\x02\x00\x00\x00", 5);
    return QByteArray("\x89PNG\r\n\x1A\n", 8) + chunk("IHDR", header) +
           chunk("IDAT", qCompress(QByteArray(64, '\0')).mid(4)) + chunk("IEND", {});
}

}  // namespace quorvane::test
