#include "display_edit.h"

namespace quorvane {

void fillDisplay(DisplayState& state, std::int64_t display, std::int64_t value) {
    if (display == kDigit1) {
        state.d1bm.fill(value);
    } else if (display == kDigit2) {
        state.d2bm.fill(value);
    } else if (display == kMatrix) {
        for (auto& column : state.mtbm) {
            column.fill(value);
        }
    }
}

void toggleElement(std::int64_t& element) {
    element = isLit(element) ? 0 : 1;
}

void pressMatrixLed(MatrixState& mtbm, int i, int j, bool shift, bool control) {
    if (i < 0 || i >= kMatrixSize || j < 0 || j >= kMatrixSize) {
        return;
    }
    const std::int64_t v = isLit(mtbm[i][j]) ? 0 : 1;
    if (shift) {
        for (int c = 0; c < kMatrixSize; ++c) {
            mtbm[c][j] = v;
        }
    } else if (control) {
        mtbm[i].fill(v);
    } else {
        mtbm[i][j] = v;
    }
}

}  // namespace quorvane
