#pragma once

#include <cstdint>

// The elements of the fifteen-element digit as bits of a glyph's mask, in element order: a-f
// as on the seven-segment digit, g1 g2 the half middle bars, h i j the upper diagonal, centre
// bar and diagonal (left to right), k l m the lower ones, and the point. Glyph tables bring
// them in with a using-directive.
namespace quorvane::fifteen_bits {

enum : std::uint16_t {
    a = 1 << 0,
    b = 1 << 1,
    c = 1 << 2,
    d = 1 << 3,
    e = 1 << 4,
    f = 1 << 5,
    g1 = 1 << 6,
    g2 = 1 << 7,
    h = 1 << 8,
    i = 1 << 9,
    j = 1 << 10,
    k = 1 << 11,
    l = 1 << 12,
    m = 1 << 13,
    dp = 1 << 14,
};

}  // namespace quorvane::fifteen_bits
