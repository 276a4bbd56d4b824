#pragma once

#include "cli/read.hpp"
#include "qlt/cli/args/search.hpp"
#include "qlt/cli/grammar.hpp"

// The `search` command's builder and the reader of its record.
namespace qlt::cli {

[[nodiscard]] Command search_command();
[[nodiscard]] SearchArgs read(const Matches& matches, Into<SearchArgs>);

}  // namespace qlt::cli
