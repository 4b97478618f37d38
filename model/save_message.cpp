#include "save_message.h"

namespace quorvane {

std::string listOf(const std::vector<std::string>& parts) {
    std::string out;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        if (k > 0) {
            out += k + 1 == parts.size() ? " and " : ", ";
        }
        out += parts[k];
    }
    return out;
}

std::string unsavedMessage(const std::vector<std::string>& works, std::string_view reason) {
    if (works.empty()) {
        return {};
    }
    std::string text = listOf(works);
    if (text.front() >= 'a' && text.front() <= 'z') {
        text.front() = static_cast<char>(text.front() - 'a' + 'A');
    }
    text += " could not be saved: ";
    text += reason;
    return text;
}

}  // namespace quorvane
