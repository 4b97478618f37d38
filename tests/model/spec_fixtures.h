#pragma once

#include "display_spec.h"

namespace quorvane::test {

// Descriptions the window never showed, for the tests of code, pastes and sets.
inline const DisplaySpec kFourDigitSeven = *DisplaySpec::segments(SegmentSet::Seven, 4);
inline const DisplaySpec kSixteenDigitSixteen = *DisplaySpec::segments(SegmentSet::Sixteen, 16);
inline const DisplaySpec kOneDigitFourteen = *DisplaySpec::segments(SegmentSet::Fourteen, 1);
inline const DisplaySpec kGrid32x8 = *DisplaySpec::grid(32, 8);
inline const DisplaySpec kGrid5x8 = *DisplaySpec::grid(5, 8);
inline const DisplaySpec kGrid64x64 = *DisplaySpec::grid(64, 64);

}  // namespace quorvane::test
