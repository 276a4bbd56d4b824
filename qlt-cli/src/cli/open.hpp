#pragma once

#include "cli/read.hpp"
#include "qlt/cli/args/open.hpp"
#include "qlt/cli/grammar.hpp"

// The `open` command's builder and the reader of its record.
namespace qlt::cli {

[[nodiscard]] Command open_command();
[[nodiscard]] OpenArgs read(const Matches& matches, Into<OpenArgs>);

}  // namespace qlt::cli
