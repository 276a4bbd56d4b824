#pragma once

#include <optional>
#include <variant>

#include "qlt/cli/grammar.hpp"

// Placeholder until the grammar of this command lands.
namespace qlt::cli {

struct SearchArgs {};

Command search_command();
[[nodiscard]] SearchArgs read_search(const Matches& matches);

}  // namespace qlt::cli
