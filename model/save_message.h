#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

// "a", "a and b", "a, b and c".
std::string listOf(const std::vector<std::string>& parts);

// The sentence for work that could not be saved, each piece as a sentence names it ("the
// patterns", "the matrix set"): "The patterns and the matrix set could not be saved: <reason>".
// Empty when nothing is named.
std::string unsavedMessage(const std::vector<std::string>& works, std::string_view reason);

}  // namespace quorvane
