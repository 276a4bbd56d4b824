#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "commands/toolkit/context_fwd.hpp"
#include "qlt/cli/args/auth.hpp"
#include "quillet_client/models/me.hpp"
#include "quillet_client/secret.hpp"
#include "quillet_config/config.hpp"

// The `auth` group: log in, list, switch and remove instances, verify the active token.
namespace qlt::commands::auth {

// Runs the sub-command. The group loads no configuration: `login` builds one, `list`, `use`
// and `logout` work on the instance store, and `verify` loads the active one itself.
void run(const cli::AuthCommands& command, const Context& context);

namespace login {

// The user the token check returned.
using Me = quillet_client::models::Me;

// Without surrounding white space and without trailing "/" characters.
[[nodiscard]] std::string normalize_base_url(std::string_view base_url);

// GET {base_url}/api/users/me with the token, one attempt within `time_limit` as a whole.
// Throws "GET {}", "the token check was answered by another origin, ...", "token rejected by
// ...", "unexpected response from ..." or "parse {} response".
[[nodiscard]] Me verify_token(const std::string& base_url, const quillet_client::SecretString& token,
                              std::chrono::milliseconds time_limit);

// Asks for the token on the terminal, checks it, and saves it to the instance store or the
// --config file.
void run(const cli::AuthLoginArgs& args, const Context& context);

}  // namespace login

namespace list {
void run(const cli::AuthListArgs& args, const Context& context);
}

namespace use_cmd {
void run(const cli::AuthUseArgs& args, const Context& context);
}

namespace logout {
void run(const cli::AuthLogoutArgs& args, const Context& context);
}

}  // namespace qlt::commands::auth
