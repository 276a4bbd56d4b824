#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "commands/context.hpp"
#include "qlt/cli/auth.hpp"
#include "quillet_client/models/me.hpp"
#include "quillet_client/secret.hpp"
#include "quillet_config/config.hpp"

// The `auth` group: log in, list, switch and remove instances, verify the active token.
namespace qlt::commands::auth {

void run(const cli::AuthCommands& command, const Context& context);

namespace login {

// The user the token check returned.
using Me = quillet_client::models::Me;

// "login (Full Name)", or the login alone when the full name is absent or empty.
[[nodiscard]] std::string display_name(const Me& me);

// Without surrounding white space and without trailing "/" characters.
[[nodiscard]] std::string normalize_base_url(std::string_view base_url);

// GET {base_url}/api/users/me with the token, one attempt, no time limit. Throws
// "GET {}", "token rejected by ...", "unexpected response from ..." or "parse {} response".
[[nodiscard]] Me verify_token(const std::string& base_url, const quillet_client::SecretString& token);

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
