#pragma once

#include <optional>
#include <variant>

#include "qlt/cli/grammar.hpp"

// Placeholder until the grammar of this command lands.
namespace qlt::cli {

struct CompletionsArgs {};

Command completions_command();
[[nodiscard]] CompletionsArgs read_completions(const Matches& matches);

}  // namespace qlt::cli
