#pragma once

#include <optional>
#include <variant>

#include "qlt/cli/grammar.hpp"

// Placeholder until the grammar of this command lands.
namespace qlt::cli {

struct OpenArgs {};

Command open_command();
[[nodiscard]] OpenArgs read_open(const Matches& matches);

}  // namespace qlt::cli
