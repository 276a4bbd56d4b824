#pragma once

#include "cli/read.hpp"
#include "qlt/cli/args/config.hpp"
#include "qlt/cli/grammar.hpp"

// The `config` group's builder and the reader of its record.
namespace qlt::cli {

[[nodiscard]] Command config_command();
[[nodiscard]] ConfigSetArgs read(const Matches& matches, Into<ConfigSetArgs>);

}  // namespace qlt::cli
