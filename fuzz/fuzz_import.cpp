// Feeds arbitrary bytes to every import path and aborts when a property that must hold for
// every text is broken.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "display_state.h"
#include "mask_text.h"
#include "text_import.h"

namespace {

using namespace quorvane;

#define FUZZ_CHECK(cond)                                                                  \
    do {                                                                                  \
        if (!(cond)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                                 \
        }                                                                                 \
    } while (false)

// An odd value that no import writes, so that an element the import forgot shows up.
constexpr std::int64_t kUntouched = 2;

template <std::size_t N>
bool onlyZeroOrOne(const std::array<std::int64_t, N>& elements) {
    for (const auto e : elements) {
        if (e != 0 && e != 1) {
            return false;
        }
    }
    return true;
}

void checkCleaned(std::string_view text, const std::string& cleaned) {
    for (std::size_t i = 0; i < cleaned.size(); ++i) {
        FUZZ_CHECK(cleaned[i] != ' ');
        if (cleaned[i] == '\r') {
            FUZZ_CHECK(i + 1 < cleaned.size() && cleaned[i + 1] == '\n');
        }
        if (cleaned[i] == '\n') {
            FUZZ_CHECK(i > 0 && cleaned[i - 1] == '\r');
        }
    }
    // Cleaning never adds or removes a comma, so the field count survives it.
    std::size_t before = 0;
    std::size_t after = 0;
    for (const char c : text) {
        before += c == ',';
    }
    for (const char c : cleaned) {
        after += c == ',';
    }
    FUZZ_CHECK(before == after);
    FUZZ_CHECK(CleanInputString(cleaned) == cleaned);
}

void checkDigits(std::string_view text) {
    DisplayState state;
    state.d1bm.fill(kUntouched);
    state.d2bm.fill(kUntouched);
    ImportD1(state, text);
    FUZZ_CHECK(onlyZeroOrOne(state.d1bm));
    ImportD2(state, text);
    FUZZ_CHECK(onlyZeroOrOne(state.d2bm));

    for (const Notation n : {Notation::Bin, Notation::Hex, Notation::Dec}) {
        DisplayState back;
        back.d1bm.fill(kUntouched);
        back.d2bm.fill(kUntouched);
        ImportD1(back, d1Text(state, n));
        ImportD2(back, d2Text(state, n));
        FUZZ_CHECK(back.d1bm == state.d1bm);
        FUZZ_CHECK(back.d2bm == state.d2bm);
    }
}

void checkMatrix(std::string_view text) {
    MatrixState mtbm;
    for (auto& column : mtbm) {
        column.fill(kUntouched);
    }
    const MatrixState before = mtbm;
    std::size_t commas = 0;
    for (const char c : text) {
        commas += c == ',';
    }
    const bool accepted = ImportMT(mtbm, text);
    FUZZ_CHECK(accepted == (commas == kMatrixSize - 1));
    if (!accepted) {
        FUZZ_CHECK(mtbm == before);
        return;
    }
    for (const auto& column : mtbm) {
        FUZZ_CHECK(onlyZeroOrOne(column));
    }
    for (const Notation n : {Notation::Bin, Notation::Hex, Notation::Dec}) {
        MatrixState back = before;
        FUZZ_CHECK(ImportMT(back, mtText(mtbm, n)));
        FUZZ_CHECK(back == mtbm);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string cleaned = CleanInputString(text);
    checkCleaned(text, cleaned);
    static_cast<void>(readNumber(text));
    static_cast<void>(readNumber(cleaned));
    checkDigits(text);
    checkMatrix(text);
    return 0;
}
