#pragma once

#include "cli/read.hpp"
#include "qlt/cli/args/sprint.hpp"
#include "qlt/cli/grammar.hpp"

// The `sprint` group's builder and the readers of its records.
namespace qlt::cli {

[[nodiscard]] Command sprint_command();
[[nodiscard]] SprintListArgs read(const Matches& matches, Into<SprintListArgs>);
[[nodiscard]] SprintCurrentArgs read(const Matches& matches, Into<SprintCurrentArgs>);
[[nodiscard]] SprintCreateArgs read(const Matches& matches, Into<SprintCreateArgs>);
[[nodiscard]] SprintUpdateArgs read(const Matches& matches, Into<SprintUpdateArgs>);

}  // namespace qlt::cli
