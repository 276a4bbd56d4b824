#pragma once

#include <optional>
#include <variant>

#include "qlt/cli/grammar.hpp"

// Placeholder until the grammar of this command lands.
namespace qlt::cli {

struct ConfigCommands { std::variant<std::monostate> command; };

Command config_command();
[[nodiscard]] ConfigCommands read_config(const Matches& matches);

}  // namespace qlt::cli
