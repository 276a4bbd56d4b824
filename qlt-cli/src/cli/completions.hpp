#pragma once

#include "cli/read.hpp"
#include "qlt/cli/args/completions.hpp"
#include "qlt/cli/grammar.hpp"

// The `completions` command's builder and the reader of its record.
namespace qlt::cli {

[[nodiscard]] Command completions_command();
[[nodiscard]] CompletionsArgs read(const Matches& matches, Into<CompletionsArgs>);

}  // namespace qlt::cli
