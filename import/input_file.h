#pragma once

#include <string>
#include <string_view>

namespace quorvane {

// Why `path` cannot be opened as a `kind` file ("font", "picture"): a sentence for the user,
// or empty when it is a file. What is in it is for the reader to judge.
std::string inputFileProblem(const std::string& path, std::string_view kind);

}  // namespace quorvane
