#pragma once

#include <optional>
#include <variant>

#include "qlt/cli/grammar.hpp"

// Placeholder until the grammar of this command lands.
namespace qlt::cli {

struct WorkCommands { std::variant<std::monostate> command; };

Command work_command();
[[nodiscard]] WorkCommands read_work(const Matches& matches);

}  // namespace qlt::cli
