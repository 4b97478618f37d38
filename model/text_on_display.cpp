/*
 * Turns a UTF-8 text into lit elements in one of three ways: segment digits through a character
 * set, a scroll of grid frames through the font, or fixed character cells. displayTextFrames picks
 * the way from the display and its module. Each way splits the text with charactersOf, collects
 * what it cannot draw in a Missing, and joins the complaints into the result's message. Problems
 * do not stop the work: a character without a glyph still takes up its place, and what does not
 * fit is cut and reported. A display of the wrong kind gets a dark pattern and a message.
 */
#include "text_on_display.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "character_cells.h"
#include "font_5x8.h"
#include "segment_glyphs.h"
#include "utf8.h"

namespace quorvane {

namespace {

// One character of the text: its code point (nothing for a malformed byte) and its bytes.
struct TextCharacter {
    std::optional<char32_t> code;
    // A view into the caller's text, so it is valid only as long as that text lives.
    std::string_view bytes;
};

std::vector<TextCharacter> charactersOf(std::string_view text) {
    std::vector<TextCharacter> characters;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t start = at;
        // The loop has no step of its own: it relies on decodeUtf8 moving `at` past what it read,
        // for a malformed byte too.
        const std::optional<char32_t> code = decodeUtf8(text, at);
        characters.push_back({code, text.substr(start, at - start)});
    }
    return characters;
}

// The characters a text could not show, each named once, for the message.
class Missing {
  public:
    void add(const TextCharacter& character) {
        // One more than is named is enough to know that there are more.
        if (names_.size() > kNamed) {
            return;
        }
        std::string name = nameOf(character);
        // Comparing names rather than code points makes all malformed bytes count as one entry.
        if (std::find(names_.begin(), names_.end(), name) == names_.end()) {
            names_.push_back(std::move(name));
        }
    }

    // "Not in the character set: W, X." (at most ten named).
    std::string sentence(std::string_view lacking) const {
        if (names_.empty()) {
            return {};
        }
        std::string text = "Not in " + std::string(lacking) + ": ";
        for (std::size_t k = 0; k < names_.size() && k < kNamed; ++k) {
            text += (k > 0 ? ", " : "") + names_[k];
        }
        // With eleven names stored, ten are listed and the ellipsis stands for the rest.
        return text + (names_.size() > kNamed ? ", …" : "") + ".";
    }

  private:
    static constexpr std::size_t kNamed = 10;

    // Printable ASCII as itself; anything else as U+XXXX, so that no control or direction
    // mark reaches the status line.
    static std::string nameOf(const TextCharacter& character) {
        if (!character.code) {
            return "a byte that is not UTF-8";
        }
        // Both bounds are exclusive, so a space is named U+0020 and DEL U+007F.
        if (*character.code > U' ' && *character.code < 0x7F) {
            return std::string(character.bytes);
        }
        // Room enough for any 32-bit value: "U+", at most eight hex digits and the terminator make
        // 11.
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(*character.code));
        return code;
    }

    // In order of first appearance, without duplicates, at most kNamed + 1 entries.
    std::vector<std::string> names_;
};

// Puts a space between the two sentences only when both are there, so callers can pass empty ones.
std::string joined(std::string first, const std::string& second) {
    if (first.empty()) {
        return second;
    }
    return second.empty() ? first : first + " " + second;
}

std::string tooLong(int needed, int has, std::string_view what) {
    return "The text needs " + std::to_string(needed) + " " + std::string(what) +
           "; the display has " + std::to_string(has) + ".";
}

bool isPoint(const TextCharacter& character) {
    // An empty optional compares unequal to any value, so a malformed byte is never a point.
    return character.code == U'.';
}

// The font's columns of a text, bit r of a column its row r; characters one dark column apart.
// Only the first `limit` columns are made; `width` is the text's whole width.
struct TextColumns {
    std::vector<std::uint8_t> columns;
    // Can be far more than columns.size() once the limit has cut the columns; the frame count is
    // worked out from this.
    int width = 0;
};

constexpr int kCharacterPitch = kFontColumns + 1;

TextColumns fontColumns(const std::vector<TextCharacter>& characters, std::size_t limit,
                        Missing& missing) {
    TextColumns text;
    // The last character has no gap after it: with 5-column glyphs, three characters are 3 * 6 - 1
    // = 17 wide. An empty text gives -1, which the clamp turns into 0.
    const long long width = static_cast<long long>(characters.size()) * kCharacterPitch - 1;
    text.width = static_cast<int>(std::clamp<long long>(width, 0, 1 << 30));
    for (const TextCharacter& character : characters) {
        const std::optional<FontGlyph> glyph =
            character.code ? font5x8Glyph(*character.code) : std::nullopt;
        if (!glyph) {
            missing.add(character);
        }
        // Skips instead of leaving the loop, so characters past the limit are still checked for a
        // glyph. The test comes before a whole character is added, so the columns can run slightly
        // over the limit.
        if (text.columns.size() >= limit) {
            continue;
        }
        if (!text.columns.empty()) {
            text.columns.push_back(0);
        }
        for (int column = 0; column < kFontColumns; ++column) {
            std::uint8_t bits = 0;
            for (int row = 0; row < kFontRows && glyph; ++row) {
                // Turns the glyph from rows into columns: a font row holds its leftmost dot in bit
                // kFontColumns - 1, a text column holds its top dot in bit 0. Without a glyph the
                // row loop does not run, and the character becomes dark columns of the usual
                // width.
                if (((*glyph)[static_cast<std::size_t>(row)] >> (kFontColumns - 1 - column)) & 1u) {
                    bits |= static_cast<std::uint8_t>(1u << row);
                }
            }
            text.columns.push_back(bits);
        }
    }
    return text;
}

// The grid with text column `offset` + x in its column x.
Pattern frameAt(const DisplayDescription& desc, const TextColumns& text, long long offset,
                int top) {
    Pattern frame(desc);
    for (int x = 0; x < desc.columns(); ++x) {
        const long long source = offset + x;
        // Display columns beside the text stay dark. A negative offset moves the text right: at
        // -3, text column 0 lands in x = 3.
        if (source < 0 || source >= static_cast<long long>(text.columns.size())) {
            continue;
        }
        const std::uint8_t bits = text.columns[static_cast<std::size_t>(source)];
        for (int row = 0; row < kFontRows; ++row) {
            if ((bits >> row) & 1u) {
                frame.set(desc.element(x, top + row));
            }
        }
    }
    return frame;
}

}  // namespace

TextPattern segmentTextPattern(const DisplayDescription& desc, const PatternSet& characters,
                               std::string_view text, bool colon) {
    TextPattern result{Pattern(desc), {}};
    // The character set must describe a single digit with the same segments, as its element
    // numbers are used directly for each digit below. isGrid() is tested first, so segmentSet() is
    // asked only of a segment display.
    if (desc.isGrid() || characters.desc() != *DisplayDescription::segments(desc.segmentSet(), 1)) {
        result.message = "The character set is not one for these digits.";
        return result;
    }
    const int digits = desc.digits();
    // The point is the last element of a digit, so the loop up to and including it covers the
    // whole glyph.
    const int point = desc.elementsPerDigit() - 1;
    std::vector<bool> pointLit(static_cast<std::size_t>(digits), false);
    // Pattern and pointLit change together, because pointLit decides whether the next point joins
    // this digit or needs a new one.
    const auto lightPoint = [&](int digit) {
        result.pattern.set(desc.element(digit, point));
        pointLit[static_cast<std::size_t>(digit)] = true;
    };
    Missing missing;
    int next = 0;
    int left = 0;        // characters past the last digit
    int lastDigit = -1;  // where the character before went; -1 when it was left out
    for (const TextCharacter& character : charactersOf(text)) {
        // On a display with a colon, a ':' right after the second digit lights that digit's point,
        // so "12:34" takes four digits. Elsewhere ':' is looked up like any other character.
        const bool joinsPoint =
            isPoint(character) || (colon && character.code == U':' && lastDigit == 1);
        // Comes before the check for a full display, so a point after the last digit still fits.
        // "1.5" takes two digits; in "1..5" the second point finds the first already lit and takes
        // a digit of its own, making three.
        if (joinsPoint && lastDigit >= 0 && !pointLit[static_cast<std::size_t>(lastDigit)]) {
            lightPoint(lastDigit);
            continue;
        }
        if (next >= digits) {
            ++left;
            // Keeps a point that follows a dropped character from lighting up on the last digit.
            lastDigit = -1;
            continue;
        }
        const std::optional<std::size_t> found =
            character.code ? characters.findCharacter(character.bytes) : std::nullopt;
        if (found) {
            const Pattern& glyph = characters.get(*found)->pattern;
            for (int segment = 0; segment <= point; ++segment) {
                if (glyph.lit(segment)) {
                    result.pattern.set(desc.element(next, segment));
                }
            }
            // A glyph may light the point itself; a point typed after it then goes to the next
            // digit.
            pointLit[static_cast<std::size_t>(next)] = glyph.lit(point);
        } else if (isPoint(character)) {
            // A point with no digit to join is drawn with the point element even when the
            // character set lacks it.
            lightPoint(next);
        } else {
            missing.add(character);
        }
        // A character that is missing uses up its digit too, so those after it keep their
        // positions.
        lastDigit = next++;
    }
    result.message = joined(missing.sentence("the character set"),
                            left > 0 ? tooLong(digits + left, digits, "digits") : std::string());
    return result;
}

TextFrames gridTextFrames(const DisplayDescription& desc, std::string_view text, ScrollMode mode,
                          int top) {
    if (!desc.isGrid()) {
        return {{Pattern(desc)}, "Text in the 5 × 8 font needs a grid."};
    }
    const std::vector<TextCharacter> characters = charactersOf(text);
    const int columns = desc.columns();
    Missing missing;
    // No frame reaches past this column of the text.
    const std::size_t limit = kMaxScrollFrames + static_cast<std::size_t>(columns);
    const TextColumns shown = fontColumns(characters, limit, missing);
    TextFrames result;
    std::string cut;
    // A text that fits gives a single frame starting at the left edge, whatever the mode.
    if (shown.width <= columns) {
        result.frames.push_back(frameAt(desc, shown, 0, top));
    } else {
        // Within starts with the display filled and stops when the text's last column reaches the
        // right edge. Through starts with only the first text column at the right edge and ends
        // with only the last one at the left. For a text 17 wide on 16 columns that is 2 frames
        // against 17 + 16 - 1 = 32.
        const long long first = mode == ScrollMode::Within ? 0 : 1 - columns;
        const long long count = mode == ScrollMode::Within
                                    ? static_cast<long long>(shown.width) - columns + 1
                                    : static_cast<long long>(shown.width) + columns - 1;
        const long long made = std::min<long long>(count, kMaxScrollFrames);
        result.frames.reserve(static_cast<std::size_t>(made));
        for (long long frame = 0; frame < made; ++frame) {
            result.frames.push_back(frameAt(desc, shown, first + frame, top));
        }
        if (made < count) {
            cut = "The scroll takes " + std::to_string(count) + " frames; the first " +
                  std::to_string(made) + " are made.";
        }
    }
    result.message = joined(missing.sentence("the font"), cut);
    return result;
}

TextPattern cellTextPattern(const DisplayDescription& desc, std::string_view text,
                            bool cursorRowDark) {
    TextPattern result{Pattern(desc), {}};
    if (!isCellGrid(desc)) {
        result.message = "This display is not a row of 5 × 8 character cells.";
        return result;
    }
    const std::vector<TextCharacter> characters = charactersOf(text);
    const int cells = desc.columns() / kFontColumns;
    Missing missing;
    // kFontRows bytes for each cell, starting at zero, so unused cells and those of missing
    // characters have no dots.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(cells * kFontRows), 0);
    // Runs over the whole text, not just the cells, so missing characters past the last cell are
    // named as well.
    for (std::size_t cell = 0; cell < characters.size(); ++cell) {
        const std::optional<FontGlyph> glyph =
            characters[cell].code ? font5x8Glyph(*characters[cell].code) : std::nullopt;
        if (!glyph) {
            missing.add(characters[cell]);
        } else if (cell < static_cast<std::size_t>(cells)) {
            std::copy(glyph->begin(), glyph->end(),
                      bytes.begin() + static_cast<long>(cell * kFontRows));
        }
    }
    BitPattern bits;
    setCellBytes(desc, bits, bytes, cursorRowDark);
    result.pattern = *Pattern::fromBits(desc, bits);
    // Capped before the conversion so that it fits an int; the message therefore never names more
    // than 1048576 cells.
    const int count = static_cast<int>(std::min<std::size_t>(characters.size(), 1 << 20));
    result.message = joined(missing.sentence("the font"),
                            count > cells ? tooLong(count, cells, "cells") : std::string());
    return result;
}

TextFrames displayTextFrames(const DisplayDescription& desc, const ModuleDescription* module,
                             std::string_view text) {
    if (!desc.isGrid()) {
        TextPattern shown = segmentTextPattern(desc, segmentCharacterSet(desc.segmentSet()), text,
                                               module != nullptr && module->hasColon());
        return {{std::move(shown.pattern)}, std::move(shown.message)};
    }
    if (module != nullptr && module->kind() == ModuleKind::CharacterCells) {
        TextPattern shown = cellTextPattern(desc, text, module->cursorRowDark());
        return {{std::move(shown.pattern)}, std::move(shown.message)};
    }
    // Centres the font's rows: on 16 rows the text starts at row 4, and an odd spare row is left
    // below. Grids lower than the font start at row 0.
    return gridTextFrames(desc, text, ScrollMode::Through,
                          std::max(0, (desc.rows() - kFontRows) / 2));
}

}  // namespace quorvane
