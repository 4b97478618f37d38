#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace quorvane {

inline constexpr std::size_t kMaxRecentFiles = 10;

// The list of recently used files with `path` put first: an earlier mention of it goes, empty
// entries go, and the list keeps at most `most` entries.
std::vector<std::string> withRecentFile(const std::vector<std::string>& list,
                                        const std::string& path,
                                        std::size_t most = kMaxRecentFiles);
// The list without `path`.
std::vector<std::string> withoutFile(const std::vector<std::string>& list, const std::string& path);

// The list as one text, a path a line, and back (a line that is empty is no path).
std::string recentFilesText(const std::vector<std::string>& list);
std::vector<std::string> recentFilesFromText(const std::string& text);

}  // namespace quorvane
