/*
 * Declares the `project` group's grammar builder and one reader per argument record. The generic
 * reader in read.hpp chooses among these overloads only by the Into<Record> tag type.
 */
#pragma once

#include "cli/read.hpp"
#include "qlt/cli/args/project.hpp"
#include "qlt/cli/grammar.hpp"

// The `project` group's builder and the readers of its records.
namespace qlt::cli {

[[nodiscard]] Command project_command();
// The unnamed Into tag carries nothing but the record type, and it selects this overload.
[[nodiscard]] ProjectListArgs read(const Matches& matches, Into<ProjectListArgs>);
[[nodiscard]] ProjectShowArgs read(const Matches& matches, Into<ProjectShowArgs>);
[[nodiscard]] ProjectStatesArgs read(const Matches& matches, Into<ProjectStatesArgs>);
[[nodiscard]] ProjectVcsListArgs read(const Matches& matches, Into<ProjectVcsListArgs>);
[[nodiscard]] ProjectVcsShowArgs read(const Matches& matches, Into<ProjectVcsShowArgs>);
[[nodiscard]] ProjectVcsAddArgs read(const Matches& matches, Into<ProjectVcsAddArgs>);
[[nodiscard]] ProjectVcsUpdateArgs read(const Matches& matches, Into<ProjectVcsUpdateArgs>);
[[nodiscard]] ProjectVcsDeleteArgs read(const Matches& matches, Into<ProjectVcsDeleteArgs>);

}  // namespace qlt::cli
