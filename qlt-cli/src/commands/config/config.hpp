#pragma once

#include <string>
#include <string_view>

#include "commands/context.hpp"
#include "qlt/cli/config.hpp"
#include "quillet_client/secret.hpp"
#include "quillet_config/config.hpp"

// The `config` group: show, change and view the active configuration.
namespace qlt::commands::config {

// Loads the active configuration, then runs the sub-command on it.
void run(const cli::ConfigCommands& command, const Context& context);

// The token as it may be shown: its first four characters, "..." and its last four when it
// has more than eight characters; "..." alone for one to eight; empty for none.
[[nodiscard]] std::string mask_token(const quillet_client::SecretString& token);

namespace show {
void run(const quillet_config::Config& config, const Context& context);
}

namespace set {
// Throws the unknown-key error before anything is saved, or the save's errors.
void run(const cli::ConfigSetArgs& args, quillet_config::Config& config, const quillet_config::ConfigSource& source,
         const Context& context);
}

namespace view {
// Throws "serialize config".
void run(const quillet_config::Config& config, const Context& context);
}

}  // namespace qlt::commands::config
