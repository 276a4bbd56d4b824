/*
 * Records for `version`: show and check take nothing and update carries its options;
 * Commands::Version holds these as optional, so plain `version` has none.
 */
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace qlt::cli {

struct UpdateArgs {
    std::optional<std::string> url;
    bool dry_run = false;  // shares its id with the global --dry-run
    bool force = false;
    bool operator==(const UpdateArgs&) const = default;
};

struct VersionCommands {
    struct Show { static constexpr std::string_view name = "show"; };
    struct Check { static constexpr std::string_view name = "check"; };
    struct Update { static constexpr std::string_view name = "update"; UpdateArgs args; };
    // Default-constructed it holds Show.
    std::variant<Show, Check, Update> command;
};

}  // namespace qlt::cli
