#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::test {

// A bitmap font of 5 × 8 cells, ascent 6, descent 2: 'A' fills its cell, 'j' is a smaller
// box one column in and reaching 2 rows below the baseline, '1' has a blank first column.
struct BdfGlyph {
    char32_t c;
    int x;
    int y;  // offset of the box's bottom from the baseline
    std::vector<std::string_view> rows;
};

inline std::string bdfFont(const std::vector<BdfGlyph>& glyphs) {
    std::string out =
        "STARTFONT 2.1\nFONT -quorvane-cells-medium-r-normal--8-80-75-75-c-50-iso10646-1\n"
        "SIZE 8 75 75\nFONTBOUNDINGBOX 5 8 0 -2\nSTARTPROPERTIES 6\nFAMILY_NAME \"Cells\"\n"
        "PIXEL_SIZE 8\nFONT_ASCENT 6\nFONT_DESCENT 2\nCHARSET_REGISTRY \"ISO10646\"\n"
        "CHARSET_ENCODING \"1\"\nENDPROPERTIES\nCHARS " +
        std::to_string(glyphs.size()) + "\n";
    for (const BdfGlyph& g : glyphs) {
        const int width = static_cast<int>(g.rows.front().size());
        out += "STARTCHAR U" + std::to_string(g.c) + "\nENCODING " + std::to_string(g.c) +
               "\nSWIDTH 625 0\nDWIDTH 5 0\nBBX " + std::to_string(width) + " " +
               std::to_string(g.rows.size()) + " " + std::to_string(g.x) + " " +
               std::to_string(g.y) + "\nBITMAP\n";
        for (const std::string_view row : g.rows) {
            unsigned bits = 0;
            for (int i = 0; i < width; ++i) {
                bits |= (row[i] == '#' ? 0x80u : 0u) >> i;
            }
            char hex[4];
            std::snprintf(hex, sizeof hex, "%02X", bits);
            out += std::string(hex) + "\n";
        }
        out += "ENDCHAR\n";
    }
    return out + "ENDFONT\n";
}

}  // namespace quorvane::test
