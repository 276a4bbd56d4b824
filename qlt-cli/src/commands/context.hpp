#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "qlt/io.hpp"

namespace qlt::commands {

using Clock = std::function<std::chrono::system_clock::time_point()>;

// What every command handler receives besides its own parsed record.
struct Context {
    Io& io;
    std::optional<std::filesystem::path> config_path;  // global --config / QUILLET_CONFIG
    std::optional<std::string> instance;               // global --instance / QUILLET_INSTANCE
    Clock now = [] { return std::chrono::system_clock::now(); };
};

}  // namespace qlt::commands
