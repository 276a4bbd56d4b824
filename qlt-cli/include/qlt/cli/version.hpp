#pragma once

#include <optional>
#include <string>
#include <variant>

#include "qlt/cli/grammar.hpp"

namespace qlt::cli {

struct UpdateArgs {
    std::optional<std::string> url;
    bool dry_run = false;  // shares its id with the global --dry-run
    bool force = false;
    bool operator==(const UpdateArgs&) const = default;
};

struct VersionCommands {
    struct Show {};
    struct Check {};
    struct Update { UpdateArgs args; };
    std::variant<Show, Check, Update> command;
};

[[nodiscard]] Command version_command();
// None when `version` was given without a sub-command it knows.
[[nodiscard]] std::optional<VersionCommands> read_version(const Matches& matches);

}  // namespace qlt::cli
