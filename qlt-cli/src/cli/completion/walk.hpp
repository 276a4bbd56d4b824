#pragma once

#include <functional>
#include <string>
#include <vector>

#include "cli/expanded_tree.hpp"
#include "qlt/cli/grammar.hpp"

// What the generators of every shell need to know of the expanded tree.
namespace qlt::cli::completion {

// The command names from the root down ("qlt", "issue", "create").
using Path = std::vector<std::string>;

[[nodiscard]] std::vector<const Command*> visible_subcommands(const Command& command);
[[nodiscard]] std::vector<const Arg*> visible_options(const Command& command);
[[nodiscard]] std::vector<const Arg*> visible_positionals(const Command& command);
[[nodiscard]] bool is_repeatable(const Arg& arg);
// The values an argument may take when they are a closed set (choices, booleans); else empty.
[[nodiscard]] std::vector<PossibleValue> value_choices(const Arg& arg);
// Every visible command, parents before children, with its path.
void for_each_command(const Command& root, const std::string& program,
                      const std::function<void(const Command&, const Path&)>& visit);
[[nodiscard]] std::string joined(const Path& path, const std::string& separator);

}  // namespace qlt::cli::completion
