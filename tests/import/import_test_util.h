#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace quorvane::test {

// Files for one test process in a folder of its own (CTest runs the tests of a binary as
// parallel processes), removed when the process ends.
inline std::string writeScratchFile(const std::string& name, const std::string& bytes) {
    struct Folder {
        std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("quorvane-import-" + std::to_string(::getpid()));
        Folder() { std::filesystem::create_directories(path); }
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Folder folder;
    const std::string path = (folder.path / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

inline std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline bool mentions(const std::vector<std::string>& warnings, const std::string& text) {
    for (const std::string& w : warnings) {
        if (w.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Damaged copies of a real file: cut at every `step`-th length, and `copies` copies with
// `bytes` bytes overwritten at places and values from a fixed seed.
inline std::vector<std::string> damagedCopies(const std::string& whole, std::size_t step,
                                              int copies, int bytes) {
    std::vector<std::string> out;
    for (std::size_t cut = 0; cut < whole.size(); cut += step) {
        out.push_back(whole.substr(0, cut));
    }
    std::uint32_t seed = 12345;
    for (int n = 0; n < copies; ++n) {
        std::string damaged = whole;
        for (int k = 0; k < bytes; ++k) {
            seed = seed * 1664525u + 1013904223u;
            damaged[(seed >> 8) % damaged.size()] = static_cast<char>(seed >> 24);
        }
        out.push_back(std::move(damaged));
    }
    return out;
}

}  // namespace quorvane::test
