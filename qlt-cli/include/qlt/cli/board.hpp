#pragma once

#include <optional>
#include <variant>

#include "qlt/cli/grammar.hpp"

// Placeholder until the grammar of this command lands.
namespace qlt::cli {

struct BoardCommands { std::variant<std::monostate> command; };

Command board_command();
[[nodiscard]] BoardCommands read_board(const Matches& matches);

}  // namespace qlt::cli
