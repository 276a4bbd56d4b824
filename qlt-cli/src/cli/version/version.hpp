#pragma once

#include "cli/read.hpp"
#include "qlt/cli/args/version.hpp"
#include "qlt/cli/grammar.hpp"

// The `version` group's builder and the reader of its record.
namespace qlt::cli {

[[nodiscard]] Command version_command();
[[nodiscard]] UpdateArgs read(const Matches& matches, Into<UpdateArgs>);

}  // namespace qlt::cli
