/*
 * Provides static file helpers for the store accessors. write creates parent directories and then
 * overwrites the file. read and mode throw std::runtime_error when the file cannot be opened or
 * stat'ed, and names_in lists a directory.
 */
#include "store_files.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace qlt::testing {

void StoreFiles::write(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string StoreFiles::read(const std::filesystem::path& path) {
    std::ifstream input(path, std::ios::binary);
    if (!input) {
        throw std::runtime_error("cannot read " + path.string());
    }
    return {std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
}

unsigned StoreFiles::mode(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        throw std::runtime_error("cannot stat " + path.string());
    }
    // The mask keeps the permission, setuid, setgid and sticky bits and drops the file type, so a
    // regular file with st_mode 0100600 gives 0600.
    return info.st_mode & 07777;
}

std::vector<std::string> StoreFiles::names_in(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    // A missing directory yields an empty list rather than throwing. The iteration order is
    // unspecified, which is why the names are sorted.
    if (std::filesystem::exists(directory)) {
        for (const auto& entry : std::filesystem::directory_iterator(directory)) {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace qlt::testing
