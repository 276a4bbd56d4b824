#pragma once

#include <optional>
#include <variant>

#include "qlt/cli/grammar.hpp"

// Placeholder until the grammar of this command lands.
namespace qlt::cli {

struct UserCommands { std::variant<std::monostate> command; };

Command user_command();
[[nodiscard]] UserCommands read_user(const Matches& matches);

}  // namespace qlt::cli
