#pragma once

#include "display_description.h"

namespace quorvane::test {

// Descriptions the window never showed, for the tests of code, pastes and sets.
inline const DisplayDescription kFourDigitSeven =
    *DisplayDescription::segments(SegmentSet::Seven, 4);
inline const DisplayDescription kSixteenDigitSixteen =
    *DisplayDescription::segments(SegmentSet::Sixteen, 16);
inline const DisplayDescription kOneDigitFourteen =
    *DisplayDescription::segments(SegmentSet::Fourteen, 1);
inline const DisplayDescription kGrid32x8 = *DisplayDescription::grid(32, 8);
inline const DisplayDescription kGrid5x8 = *DisplayDescription::grid(5, 8);
inline const DisplayDescription kGrid64x64 = *DisplayDescription::grid(64, 64);

}  // namespace quorvane::test
