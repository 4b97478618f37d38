#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "display_description.h"
#include "module_description.h"
#include "pattern.h"
#include "pattern_set.h"

namespace quorvane {

// A text put on a display. `message` is empty when all of it is shown; otherwise a sentence
// or two for the status line saying what is left out ("Not in the character set: W, X.",
// "The text needs 6 digits; the display has 4.").
struct TextPattern {
    Pattern pattern;
    std::string message;
};

// The text (UTF-8) on segment digits, from the left digit: each character shows its entry of
// `characters` (found as PatternSet::findCharacter finds a typed character), a one-digit set of
// the display's segment set such as segmentCharacterSet gives. A '.' lights the point of the
// digit before it, as clock and meter modules show "12.5"; a '.' at the start or after a lit
// point takes a digit of its own. With `colon` (a 4-digit clock module) a ':' after the second
// digit lights the colon, which is that digit's point bit. A character the set lacks leaves
// its digit dark; digits past the text stay dark, characters past the last digit are left out.
TextPattern segmentTextPattern(const DisplayDescription& desc, const PatternSet& characters,
                               std::string_view text, bool colon = false);

// How a text wider than its grid scrolls: from its first column at the left edge until its
// last column reaches the right edge (Within), or in from the right edge and out at the left
// (Through, which plays in a seamless loop).
enum class ScrollMode : std::uint8_t { Within, Through };

// The most frames a scrolling text gives: as many as a set holds.
inline constexpr std::size_t kMaxScrollFrames = kMaxSetEntries;

struct TextFrames {
    std::vector<Pattern> frames;  // at least one: the text as it fits, or the scroll
    std::string message;
};

// The text (UTF-8) on a grid in the 5 x 8 font (font_5x8.h), characters one dark column apart,
// its top row on grid row `top` (what falls outside the grid is cut off). A text no wider than
// the grid is one frame, from the left edge; a wider one scrolls a column per frame, at most
// kMaxScrollFrames of them (the message says when the scroll is cut short). A character the
// font lacks takes the place of a blank, and the message names it.
TextFrames gridTextFrames(const DisplayDescription& desc, std::string_view text,
                          ScrollMode mode = ScrollMode::Through, int top = 0);

// The text on a row of character cells (character_cells.h): one character per cell in the
// 5 x 8 font, from the left cell; with `cursorRowDark` the eighth row stays dark.
TextPattern cellTextPattern(const DisplayDescription& desc, std::string_view text,
                            bool cursorRowDark = false);

// The text as a display shows it, for a display that may be a module (`module` null for a
// plain display): segment digits through the character set of their segment set
// (segmentCharacterSet), with the module's colon; character cells one character per cell; any
// other grid in the 5 x 8 font, scrolling through when the text is wider (a grid taller than
// the font has it in the middle rows).
TextFrames displayTextFrames(const DisplayDescription& desc, const ModuleDescription* module,
                             std::string_view text);

}  // namespace quorvane
