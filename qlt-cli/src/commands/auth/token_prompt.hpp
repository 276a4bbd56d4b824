#pragma once

#include <string_view>

#include "quillet_client/secret.hpp"

namespace qlt::commands::auth {

// Writes the prompt to the controlling terminal and reads one line from it with echo off,
// so redirected standard input never supplies the secret. The terminal's settings are
// restored on every way out, an interrupt included. Throws quillet_client::Error when there
// is no terminal, input ends, or the line is not UTF-8.
[[nodiscard]] quillet_client::SecretString read_hidden_line(std::string_view prompt);

}  // namespace qlt::commands::auth
