#include <cstdlib>
#include <string>
#include <system_error>

#include "file_io.hpp"
#include "quillet_client/error.hpp"
#include "quillet_config/config.hpp"

namespace quillet_config {

namespace {

std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::nullopt : std::optional<std::string>(value);
}

// Replacing a symbolic link would cut it loose from the file it names; write the target.
std::filesystem::path write_target(const std::filesystem::path& path) {
    std::error_code error;
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(path, error))) {
        const auto target = std::filesystem::weakly_canonical(path, error);
        if (!error) {
            return target;
        }
    }
    return path;
}

}  // namespace

std::filesystem::path xdg_config_home() {
    if (const auto xdg = environment("XDG_CONFIG_HOME"); xdg && !xdg->empty()) {
        return *xdg;
    }
    if (const auto home = environment("HOME")) {
        return std::filesystem::path(*home) / ".config";
    }
    throw quillet_client::Error("HOME not set");
}

void write_secure(const std::filesystem::path& path, std::string_view contents) {
    const std::filesystem::path target = write_target(path);
    if (target.has_parent_path()) {
        const std::filesystem::path parent = target.parent_path();
        quillet_client::with_context("create " + parent.string(),
                                     [&] { std::filesystem::create_directories(parent); });
    }
    quillet_client::with_context("write " + path.string(),
                                 [&] { file_io::replace_file_atomically(target, contents); });
}

}  // namespace quillet_config
