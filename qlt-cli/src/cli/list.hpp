#pragma once

#include "cli/read.hpp"
#include "qlt/cli/args/list.hpp"
#include "qlt/cli/grammar.hpp"

// The `list` command's builder and the reader of its record.
namespace qlt::cli {

[[nodiscard]] Command list_command();
[[nodiscard]] ListArgs read(const Matches& matches, Into<ListArgs>);

}  // namespace qlt::cli
