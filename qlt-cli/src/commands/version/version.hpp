#pragma once

#include <optional>
#include <string_view>

#include "commands/toolkit/context_fwd.hpp"
#include "qlt/cli/args/version.hpp"

namespace qlt::commands::version {

// The `version` group: no configuration, no tracker client, no global flags.
void run(const std::optional<cli::VersionCommands>& command, const Context& context);

// "qlt <banner>".
void show(const Context& context);

}  // namespace qlt::commands::version

namespace qlt::commands::version::check {
// Against the built-in release address.
void run(const Context& context);
// Whether the release server at `base` publishes a newer build than this one.
void report(std::string_view base, const Context& context);
}

namespace qlt::commands::version::update {
void run(const cli::UpdateArgs& args, const Context& context);
}
