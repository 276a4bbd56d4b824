#pragma once

#include <optional>
#include <variant>

#include "qlt/cli/grammar.hpp"

// Placeholder until the grammar of this command lands.
namespace qlt::cli {

struct AuthCommands { std::variant<std::monostate> command; };

Command auth_command();
[[nodiscard]] AuthCommands read_auth(const Matches& matches);

}  // namespace qlt::cli
