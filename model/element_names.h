#pragma once

#include <array>
#include <string_view>

#include "display_state.h"

namespace quorvane {

// The usual segment letters, indexed like the elements of each digit (element k is bit k of
// the built-in wiring). Digit 1: a (top) clockwise to f (upper left), g (middle), dp (point).
inline constexpr std::array<std::string_view, kDigit1Elements> kDigit1Names = {
    "a", "b", "c", "d", "e", "f", "g", "dp"};

// Digit 2: the six outer bars a-f as on digit 1, the half middle bars g1 (left) and g2
// (right), the upper diagonal h, upper centre bar i and upper diagonal j (left to right), the
// lower diagonal k, lower centre bar l and lower diagonal m (left to right), and the point dp.
inline constexpr std::array<std::string_view, kDigit2Elements> kDigit2Names = {
    "a", "b", "c", "d", "e", "f", "g1", "g2", "h", "i", "j", "k", "l", "m", "dp"};

// What a screen reader says for a digit element: "segment a" ... and "decimal point".
inline constexpr std::array<std::string_view, kDigit1Elements> kDigit1SpokenNames = {
    "segment a", "segment b", "segment c", "segment d",
    "segment e", "segment f", "segment g", "decimal point"};
inline constexpr std::array<std::string_view, kDigit2Elements> kDigit2SpokenNames = {
    "segment a",  "segment b",  "segment c", "segment d", "segment e",
    "segment f",  "segment g1", "segment g2", "segment h", "segment i",
    "segment j",  "segment k",  "segment l", "segment m", "decimal point"};

}  // namespace quorvane
