#include "recent_files.h"

#include <algorithm>
#include <iterator>

namespace quorvane {

std::vector<std::string> withRecentFile(const std::vector<std::string>& list,
                                        const std::string& path, std::size_t most) {
    std::vector<std::string> out;
    if (!path.empty() && most > 0) {
        out.push_back(path);
    }
    for (const std::string& each : list) {
        if (out.size() >= most) {
            break;
        }
        if (!each.empty() && std::find(out.begin(), out.end(), each) == out.end()) {
            out.push_back(each);
        }
    }
    return out;
}

std::vector<std::string> withoutFile(const std::vector<std::string>& list,
                                     const std::string& path) {
    std::vector<std::string> out;
    std::copy_if(list.begin(), list.end(), std::back_inserter(out),
                 [&path](const std::string& each) { return each != path; });
    return out;
}

std::string recentFilesText(const std::vector<std::string>& list) {
    std::string text;
    for (const std::string& each : list) {
        // A path with a line break cannot be one line: it is left out.
        if (each.empty() || each.find('\n') != std::string::npos) {
            continue;
        }
        text += each;
        text += '\n';
    }
    return text;
}

std::vector<std::string> recentFilesFromText(const std::string& text) {
    std::vector<std::string> list;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        if (end > start) {
            list.push_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return withRecentFile(list, {});
}

}  // namespace quorvane
