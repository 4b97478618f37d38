#include "bit_order_text.h"

#include <algorithm>

#include "display_description.h"

namespace quorvane {

namespace {

bool isSeparator(char c) {
    return c == ' ' || c == ',' || c == '\t' || c == '\r' || c == '\n';
}

std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && isSeparator(text[pos])) {
            ++pos;
        }
        const std::size_t start = pos;
        while (pos < text.size() && !isSeparator(text[pos])) {
            ++pos;
        }
        if (pos > start) {
            out.push_back(text.substr(start, pos - start));
        }
    }
    return out;
}

std::string joined(const std::vector<std::string_view>& parts) {
    std::string out;
    for (const std::string_view part : parts) {
        if (!out.empty()) {
            out += ' ';
        }
        out += part;
    }
    return out;
}

}  // namespace

std::vector<BitCell> bitCells(const SegmentWiring& wiring, WrittenFrom from) {
    const auto names = segmentNames(wiring.segmentSet());
    std::vector<BitCell> cells;
    for (int bit = 0; bit < wiring.width(); ++bit) {
        const int element = wiring.elementAtBit(bit);
        const bool named = element >= 0 && static_cast<std::size_t>(element) < names.size();
        cells.push_back({bit, named ? std::string(names[static_cast<std::size_t>(element)]) : ""});
    }
    if (from == WrittenFrom::HighestBit) {
        std::reverse(cells.begin(), cells.end());
    }
    return cells;
}

std::string orderTextFrom(const SegmentWiring& wiring, WrittenFrom from) {
    std::string out;
    for (const BitCell& cell : bitCells(wiring, from)) {
        if (!out.empty()) {
            out += ' ';
        }
        out += cell.element;
    }
    return out;
}

SegmentWiringResult customOrderFrom(SegmentSet set, std::string_view names, WrittenFrom from,
                                    bool activeLow) {
    if (from == WrittenFrom::LowestBit) {
        return SegmentWiring::custom(set, names, activeLow);
    }
    std::vector<std::string_view> parts = words(names);
    std::reverse(parts.begin(), parts.end());
    return SegmentWiring::custom(set, joined(parts), activeLow);
}

std::string spokenBitCells(const std::vector<BitCell>& cells) {
    std::string out;
    for (const BitCell& cell : cells) {
        if (!out.empty()) {
            out += ", ";
        }
        out += "bit ";
        out += std::to_string(cell.bit);
        out += ' ';
        out += cell.element;
    }
    return out;
}

}  // namespace quorvane
