#include "input_file.h"

#include <filesystem>
#include <system_error>

namespace quorvane {

std::string inputFileProblem(const std::string& path, std::string_view kind) {
    if (path.empty()) {
        return "No " + std::string(kind) + " file was given.";
    }
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) {
        return "There is no file “" + path + "”.";
    }
    if (std::filesystem::is_directory(status)) {
        return "“" + path + "” is a folder, not a " + std::string(kind) + " file.";
    }
    return {};
}

}  // namespace quorvane
