#include "segment_glyphs.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "builtin_sets.h"
#include "fifteen_bits.h"

namespace quorvane {

namespace {

struct Glyph {
    char character;
    std::uint16_t mask;
};

// Seven segments: bit 0 a, 1 b, 2 c, 3 d, 4 e, 5 f, 6 g.
constexpr Glyph kSevenMore[] = {
    {'c', 0x58}, {'G', 0x3D}, {'h', 0x74}, {'I', 0x30}, {'J', 0x1E}, {'n', 0x54},
    {'o', 0x5C}, {'q', 0x67}, {'r', 0x50}, {'S', 0x6D}, {'t', 0x78}, {'u', 0x1C},
    {'y', 0x6E}, {'_', 0x08}, {'=', 0x48}, {'?', 0x53},
};

namespace el {
using namespace fifteen_bits;

// Printable ASCII other than the digits and capitals, which come from the built-in sets.
constexpr Glyph kAsciiMore[] = {
    {'!', b | c | dp},
    {'"', f | i},
    {'#', b | c | d | g1 | g2 | i | l},
    {'$', a | c | d | f | g1 | g2 | i | l},
    {'%', c | f | g1 | g2 | j | k},
    {'&', a | d | e | g1 | h | j | m},
    {'\'', j},
    {'(', j | m},
    {')', h | k},
    {'*', g1 | g2 | h | i | j | k | l | m},
    {'+', g1 | g2 | i | l},
    {',', k},
    {'-', g1 | g2},
    {'.', dp},
    {'/', j | k},
    {':', i | l},
    {';', i | k},
    {'<', j | m},
    {'=', d | g1 | g2},
    {'>', h | k},
    {'?', a | b | g2 | l},
    {'@', a | b | d | e | f | g2 | i},
    {'[', a | d | e | f},
    {'\\', h | m},
    {']', a | b | c | d},
    {'^', k | m},
    {'_', d},
    {'`', h},
    {'a', d | e | g1 | l},
    {'b', c | d | e | f | g1 | g2},
    {'c', d | e | g1 | g2},
    {'d', b | c | d | e | g1 | g2},
    {'e', d | e | g1 | k},
    {'f', g1 | g2 | j | l},
    {'g', b | c | d | f | g1 | g2},
    {'h', c | e | f | g1 | g2},
    {'i', l},
    {'j', c | d},
    {'k', i | j | l | m},
    {'l', e | f},
    {'m', c | e | g1 | g2 | l},
    {'n', c | e | g1 | g2},
    {'o', c | d | e | g1 | g2},
    {'p', a | e | f | g1 | j},
    {'q', a | b | c | g2 | h},
    {'r', e | g1},
    {'s', d | g2 | m},
    {'t', d | e | f | g1 | g2},
    {'u', c | d | e},
    {'v', e | k},
    {'w', c | e | k | m},
    {'x', h | j | k | m},
    {'y', h | j | k},
    {'z', d | g1 | k},
    {'{', a | d | g1 | i | l},
    {'|', b | c},
    {'}', a | d | g2 | i | l},
    {'~', g1 | j},
};
}  // namespace el

constexpr bool isAlphanumeric(char ch) {
    return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z');
}

// The table holds every printable character but the digits and capitals exactly once, in
// order; checked when the program is built.
constexpr bool coversAscii() {
    std::size_t next = 0;
    for (char ch = ' ' + 1; ch <= '~'; ++ch) {
        if (isAlphanumeric(ch)) {
            continue;
        }
        if (next >= std::size(el::kAsciiMore) || el::kAsciiMore[next].character != ch) {
            return false;
        }
        ++next;
    }
    return next == std::size(el::kAsciiMore);
}
static_assert(coversAscii(), "the segment glyphs miss a printable character or are out of order");

const PatternEntry* exactly(const PatternSet& set, std::string_view name) {
    for (const PatternEntry& entry : set.entries()) {
        if (entry.name == name) {
            return &entry;
        }
    }
    return nullptr;
}

PatternSet asciiSet(SegmentSet segments) {
    const PatternSet builtin = builtinSet(*DisplayDescription::segments(segments, 1));
    PatternSet set(builtin.desc());
    set.add(Pattern(builtin.desc()), "blank");
    std::size_t next = 0;
    for (char ch = ' ' + 1; ch <= '~'; ++ch) {
        const std::string_view name(&ch, 1);
        if (isAlphanumeric(ch)) {
            set.add(exactly(builtin, name)->pattern, name);
        } else {
            set.add(*glyphFromFifteen(segments, el::kAsciiMore[next++].mask), name);
        }
    }
    return set;
}

}  // namespace

PatternSet segmentCharacterSet(SegmentSet segments) {
    if (segments != SegmentSet::Seven) {
        return asciiSet(segments);
    }
    PatternSet set = builtinDigit1Set();
    for (const Glyph& glyph : kSevenMore) {
        set.add(*Pattern::fromValues(set.desc(), std::array<std::uint64_t, 1>{glyph.mask}),
                std::string_view(&glyph.character, 1));
    }
    return set;
}

}  // namespace quorvane
