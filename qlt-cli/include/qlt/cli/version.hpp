#pragma once

#include <optional>
#include <variant>

#include "qlt/cli/grammar.hpp"

// Placeholder until the grammar of this command lands.
namespace qlt::cli {

struct VersionCommands { std::variant<std::monostate> command; };

Command version_command();
[[nodiscard]] std::optional<VersionCommands> read_version(const Matches& matches);

}  // namespace qlt::cli
