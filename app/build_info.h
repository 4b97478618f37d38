#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// Seconds between 1904-01-01 00:00:00 and 1970-01-01 00:00:00.
inline constexpr std::int64_t kSeconds1904To1970 = 2082844800;

// The moment the program was built: a local date and time in seconds from
// 1904-01-01 00:00:00. The executable records it at start-up; the libraries hold none of
// their own, so that a build with nothing changed does not have to rebuild them.
void setBuildMoment(std::optional<std::int64_t> moment);
// The recorded moment; none when nothing recorded one (a test that links only the shell).
std::optional<std::int64_t> buildMoment();

// The compiler that built this binary and its version, e.g. "GCC 12.2.0".
QString compilerText();

// "Built <first piece>, <second piece> with <compiler>" where the pieces come from the
// medium date and time text of `moment` (a local wall-clock count from 1904) in the ICU
// locale `localeName`, split at ",". A text without a comma is used whole.
QString builtText(std::int64_t moment, const QString& localeName);

// The user's locale for dates as an ICU name, by the POSIX precedence for time formats:
// LC_ALL, then LC_TIME, then LANG ("de_DE.UTF-8@euro" gives "de_DE"; "C" and "POSIX" give
// "en_US_POSIX"); Qt's system locale when none is set.
QString dateLocaleName();

// builtText for the recorded build moment in the user's locale for dates; without a recorded
// moment, only "Built with <compiler>".
QString builtText();
