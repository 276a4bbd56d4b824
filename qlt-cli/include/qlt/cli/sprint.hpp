#pragma once

#include <optional>
#include <variant>

#include "qlt/cli/grammar.hpp"

// Placeholder until the grammar of this command lands.
namespace qlt::cli {

struct SprintCommands { std::variant<std::monostate> command; };

Command sprint_command();
[[nodiscard]] SprintCommands read_sprint(const Matches& matches);

}  // namespace qlt::cli
