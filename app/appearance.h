#pragma once

#include <optional>

// True when the desktop shows the dark appearance. On Linux the desktop portal's
// colour-scheme setting decides; without an answer the application palette does.
bool isDarkAppearance();

// Replaces the answer of isDarkAppearance() until reset with std::nullopt (for tests).
void setDarkAppearanceOverride(std::optional<bool> dark);
