#pragma once

#include <string>

#include "commands/toolkit/context_fwd.hpp"
#include "qlt/cli/args/config.hpp"
#include "quillet_client/secret.hpp"
#include "quillet_config/config.hpp"

// The `config` group: show, change and view the active configuration. No client is made.
namespace qlt::commands::config {

// Loads the active configuration once, then runs the sub-command on it; loading errors pass
// unchanged.
void run(const cli::ConfigCommands& command, const Context& context);

// The token as it may be shown: its first four characters, "..." and its last four when it
// has more than eight characters; "..." alone for one to eight; empty for none.
[[nodiscard]] std::string mask_token(const quillet_client::SecretString& token);

namespace show {
void run(const quillet_config::Config& config, const Context& context);
}

namespace set {
// Saves to where the configuration came from, so it takes the source too. Throws the
// unknown-key error before anything is saved, or the save's errors.
void run(const quillet_config::Config& config, const quillet_config::ConfigSource& source,
         const cli::ConfigSetArgs& args, const Context& context);
}

namespace view {
// Throws "serialize config".
void run(const quillet_config::Config& config, const Context& context);
}

}  // namespace qlt::commands::config
