#pragma once

#include <optional>
#include <variant>

#include "qlt/cli/grammar.hpp"

// Placeholder until the grammar of this command lands.
namespace qlt::cli {

struct IssueCommands { std::variant<std::monostate> command; };

Command issue_command();
[[nodiscard]] IssueCommands read_issue(const Matches& matches);

}  // namespace qlt::cli
