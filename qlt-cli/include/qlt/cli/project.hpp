#pragma once

#include <optional>
#include <variant>

#include "qlt/cli/grammar.hpp"

// Placeholder until the grammar of this command lands.
namespace qlt::cli {

struct ProjectCommands { std::variant<std::monostate> command; };

Command project_command();
[[nodiscard]] ProjectCommands read_project(const Matches& matches);

}  // namespace qlt::cli
