#include "display_paste.h"

#include <variant>

#include "code_paste.h"
#include "text_import.h"

namespace quorvane {

namespace {

MatrixLines linesOf(const DisplayWiring& wiring) {
    const auto* grid = std::get_if<MatrixWiring>(&wiring);
    return grid != nullptr ? grid->lines : MatrixLines::Rows;
}

}  // namespace

DisplayPaste pasteOnDisplay(std::string_view text, const DisplayDescription& desc,
                            const DisplayWiring& wiring) {
    DisplayPaste paste;
    if (!wiringFits(desc, wiring)) {
        paste.message = "Nothing was pasted: the wiring does not fit this display.";
        return paste;
    }
    const PasteResult read = readPastedCode(text);
    const MatrixLines lines = linesOf(wiring);
    const PasteFit fit = fitPaste(read, desc, PasteUse::Pattern, lines);
    if (!fit.fits()) {
        paste.message = "Nothing was pasted: ";
        paste.message += fit.error;
        // Several patterns are a set: say where they can go.
        if (read.code && fitPaste(read, desc, PasteUse::Set, lines).fits()) {
            paste.message += ". Paste code in the Code panel puts several patterns into a set";
        }
        paste.message += '.';
        return paste;
    }
    paste.numbers = fit.patterns.front();
    paste.message = kClipboardImported;
    paste.message += wiringNote(wiring);
    return paste;
}

bool codeReaderTakes(std::string_view text, const DisplayDescription& desc,
                     const DisplayWiring& wiring) {
    return wiringFits(desc, wiring) &&
           fitPaste(readPastedCode(text), desc, PasteUse::Pattern, linesOf(wiring)).fits();
}

std::string wiringNote(const DisplayWiring& wiring) {
    if (isDefaultWiring(wiring)) {
        return {};
    }
    std::string note = " Read through the wiring: ";
    note += wiringDescription(wiring);
    note += '.';
    return note;
}

}  // namespace quorvane
