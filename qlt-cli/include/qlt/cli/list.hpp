#pragma once

#include <optional>
#include <variant>

#include "qlt/cli/grammar.hpp"

// Placeholder until the grammar of this command lands.
namespace qlt::cli {

struct ListArgs {};

Command list_command();
[[nodiscard]] ListArgs read_list(const Matches& matches);

}  // namespace qlt::cli
