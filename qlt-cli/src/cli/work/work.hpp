#pragma once

#include "cli/read.hpp"
#include "qlt/cli/args/work.hpp"
#include "qlt/cli/grammar.hpp"

// The `work` group's builder and the readers of its records.
namespace qlt::cli {

[[nodiscard]] Command work_command();
[[nodiscard]] WorkAddArgs read(const Matches& matches, Into<WorkAddArgs>);
[[nodiscard]] WorkCheckArgs read(const Matches& matches, Into<WorkCheckArgs>);
[[nodiscard]] WorkListArgs read(const Matches& matches, Into<WorkListArgs>);
[[nodiscard]] WorkDeleteArgs read(const Matches& matches, Into<WorkDeleteArgs>);

}  // namespace qlt::cli
