#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "commands/toolkit/context.hpp"
#include "qlt/io.hpp"
#include "quillet_client/client_options.hpp"

namespace qlt::commands {

using Clock = std::function<std::chrono::system_clock::time_point()>;

// The clock of every real run.
[[nodiscard]] inline std::chrono::system_clock::time_point wall_clock() { return std::chrono::system_clock::now(); }

// What every command handler receives besides the configuration and its own parsed record.
// A leaf has the shape `void run(const quillet_config::Config&, const cli::<X>Args&, const
// Context&)` and makes its own client, with `client_options`.
struct Context {
    Io& io;
    std::optional<std::filesystem::path> config_path;  // global --config / QUILLET_CONFIG
    std::optional<std::string> instance;               // global --instance / QUILLET_INSTANCE
    Clock now = wall_clock;
    quillet_client::ClientOptions client_options{};
};

}  // namespace qlt::commands
