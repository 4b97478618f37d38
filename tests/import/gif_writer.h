#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace quorvane::test {

// A small GIF89a encoder for test pictures (Qt reads GIF but does not write it).
struct GifFrame {
    std::vector<std::uint8_t> indices;  // palette index per pixel, row by row
    int delayCentiseconds = 0;
    int transparentIndex = -1;
    int left = 0;
    int top = 0;
    int width = 0;  // 0: the whole screen
    int height = 0;
};

class GifWriter {
  public:
    // `palette` is padded to a power of two of at least 2 colours.
    GifWriter(int width, int height, std::vector<std::array<std::uint8_t, 3>> palette)
        : width_(width), height_(height), palette_(std::move(palette)) {
        while ((1u << paletteBits_) < palette_.size()) {
            ++paletteBits_;
        }
        palette_.resize(std::size_t{1} << paletteBits_);
        out_ = "GIF89a";
        word(width);
        word(height);
        out_ += static_cast<char>(0xF0 | (paletteBits_ - 1));  // global table, 8-bit colour
        out_ += '\0';                                          // background index
        out_ += '\0';                                          // square pixels
        for (const auto& colour : palette_) {
            for (const std::uint8_t c : colour) {
                out_ += static_cast<char>(c);
            }
        }
        // Loop for ever.
        out_ += "\x21\xFF\x0BNETSCAPE2.0\x03\x01";
        word(0);
        out_ += '\0';
    }

    void add(const GifFrame& frame) {
        out_ += "\x21\xF9\x04";
        // Disposal 1 (leave in place); the transparency flag when an index is given.
        out_ += static_cast<char>(0x04 | (frame.transparentIndex >= 0 ? 1 : 0));
        word(frame.delayCentiseconds);
        out_ += static_cast<char>(frame.transparentIndex >= 0 ? frame.transparentIndex : 0);
        out_ += '\0';
        out_ += '\x2C';
        word(frame.left);
        word(frame.top);
        word(frame.width > 0 ? frame.width : width_);
        word(frame.height > 0 ? frame.height : height_);
        out_ += '\0';
        const int minCodeSize = std::max(2, paletteBits_);
        out_ += static_cast<char>(minCodeSize);
        subBlocks(lzw(frame.indices, minCodeSize));
    }

    std::string finish() { return out_ + "\x3B"; }

    // The LZW code stream of `indices`, packed least significant bit first.
    static std::string lzw(const std::vector<std::uint8_t>& indices, int minCodeSize) {
        std::string bytes;
        std::uint32_t bits = 0;
        int pending = 0;
        const int clear = 1 << minCodeSize;
        const int end = clear + 1;
        int width = minCodeSize + 1;
        int next = end + 1;
        std::map<std::pair<int, int>, int> table;
        auto put = [&](int code) {
            bits |= static_cast<std::uint32_t>(code) << pending;
            pending += width;
            while (pending >= 8) {
                bytes += static_cast<char>(bits & 0xFF);
                bits >>= 8;
                pending -= 8;
            }
        };
        put(clear);
        int prefix = -1;
        for (const std::uint8_t index : indices) {
            if (prefix < 0) {
                prefix = index;
                continue;
            }
            if (const auto found = table.find({prefix, index}); found != table.end()) {
                prefix = found->second;
                continue;
            }
            put(prefix);
            table[{prefix, index}] = next;
            if (next >= (1 << width) && width < 12) {
                ++width;
            }
            if (next == 4095) {
                put(clear);
                table.clear();
                next = end + 1;
                width = minCodeSize + 1;
            } else {
                ++next;
            }
            prefix = index;
        }
        if (prefix >= 0) {
            put(prefix);
            // Reading that code the decoder makes one more entry, which may widen the codes.
            if (next >= (1 << width) && width < 12) {
                ++width;
            }
        }
        put(end);
        if (pending > 0) {
            bytes += static_cast<char>(bits & 0xFF);
        }
        return bytes;
    }

  private:
    void word(int value) {
        out_ += static_cast<char>(value & 0xFF);
        out_ += static_cast<char>((value >> 8) & 0xFF);
    }

    void subBlocks(const std::string& data) {
        for (std::size_t at = 0; at < data.size(); at += 255) {
            const std::size_t n = std::min<std::size_t>(255, data.size() - at);
            out_ += static_cast<char>(n);
            out_ += data.substr(at, n);
        }
        out_ += '\0';
    }

    int width_;
    int height_;
    std::vector<std::array<std::uint8_t, 3>> palette_;
    int paletteBits_ = 1;
    std::string out_;
};

}  // namespace quorvane::test
