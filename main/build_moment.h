#pragma once

#include <cstdint>

// The local date and time at which the executable was last linked anew, in seconds from
// 1904-01-01 00:00:00 (SOURCE_DATE_EPOCH, when set at build time, read in UTC). Defined by a
// source that the build generates for the executable alone, so that no library is rebuilt
// for it.
std::int64_t programBuildMoment();
