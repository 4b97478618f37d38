#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "display_description.h"
#include "wiring.h"

namespace quorvane {

// A paste onto one display (Ctrl+V on it): the code reader's values (code_paste.h) as the
// display's one pattern, in the numbers of its wiring, as Paste code reads them.
struct DisplayPaste {
    std::vector<std::uint64_t> numbers;  // empty when nothing is pasted
    // The status line: kClipboardImported as the imports from the clipboard say it, or why
    // nothing was pasted; a non-default wiring is named (wiringNote).
    std::string message;
    bool pasted() const { return !numbers.empty(); }
};
DisplayPaste pasteOnDisplay(std::string_view text, const DisplayDescription& desc,
                            const DisplayWiring& wiring);

// True when the code reader takes `text` as one pattern of the display: a declaration that
// the mask import (text_import.h) rejects or reads only in part.
bool codeReaderTakes(std::string_view text, const DisplayDescription& desc,
                     const DisplayWiring& wiring);

inline constexpr std::string_view kUsePasteCode =
    "Use Paste code in the Code panel for declarations";

// What a paste through `wiring` adds to its status line: " Read through the wiring: columns,
// MSB top, left to right." for a wiring other than the built-in one, else nothing.
std::string wiringNote(const DisplayWiring& wiring);

}  // namespace quorvane
