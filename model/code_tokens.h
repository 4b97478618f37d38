#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "code_text.h"

namespace quorvane {

// The parts of a line of code worth colouring, for the code view's highlighter. Lines are
// UTF-16 (what a text widget holds) so that positions need no conversion; anything outside
// ASCII is plain text.
enum class CodeTokenKind : std::uint8_t {
    Keyword,  // language keywords and the type names, directives and attributes the code uses
    Number,   // every literal the language has: 0x1F, 0b0101, 42, Arduino's B0101, 1_000u8
    String,   // '...' and "..." (Python's array('H', ...))
    Comment,  // line and block comments
};

struct CodeToken {
    CodeTokenKind kind;
    std::size_t start = 0;   // in UTF-16 code units
    std::size_t length = 0;  // at least 1
    bool operator==(const CodeToken&) const = default;
};

// The tokens of one line, in order and without overlap. Block comments (C, Rust, assembler)
// may span lines: `inBlockComment` says whether the line begins inside one and is set to
// whether it ends inside one.
//
// Comments: // and /* */ in C, Arduino C and Rust; # in Python and MicroPython; /* */ in GNU
// as, and #, ; or @ where a line begins with one. A block comment ends at the first */ (the
// code has no nested ones).
std::vector<CodeToken> codeTokens(CodeLanguage language, std::u16string_view line,
                                  bool& inBlockComment);

}  // namespace quorvane
