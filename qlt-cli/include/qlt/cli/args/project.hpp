/*
 * Records for the `project` group: list, show and states, and a vcs level of five sub-commands
 * over a project's entries. Every record but ProjectListArgs names a project by short name. Each
 * alternative carries its sub-command word as a static name, and ProjectCommands::Vcs holds a
 * ProjectVcsCommands instead of args, so a line is read down two variants.
 */
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace qlt::cli {

struct ProjectListArgs {
    bool json = false;
    bool operator==(const ProjectListArgs&) const = default;
};

struct ProjectShowArgs {
    std::string short_name;
    bool json = false;
    bool operator==(const ProjectShowArgs&) const = default;
};

struct ProjectStatesArgs {
    std::string short_name;
    bool json = false;
    bool operator==(const ProjectStatesArgs&) const = default;
};

struct ProjectVcsListArgs {
    std::string short_name;
    // Off by default, so no filter on the enabled state is asked for.
    bool enabled_only = false;
    bool json = false;
    bool operator==(const ProjectVcsListArgs&) const = default;
};

struct ProjectVcsShowArgs {
    std::string short_name;
    std::string id;
    bool json = false;
    bool operator==(const ProjectVcsShowArgs&) const = default;
};

struct ProjectVcsAddArgs {
    std::string short_name;
    std::string server;
    std::string path;
    std::optional<std::string> branch_spec;  // none: not sent
    // Off by default; the add record takes `disabled` while the update record takes an optional
    // `enabled`, so the same setting has opposite senses here.
    bool disabled = false;
    bool json = false;
    bool operator==(const ProjectVcsAddArgs&) const = default;
};

// Every optional field left out means "leave unchanged".
struct ProjectVcsUpdateArgs {
    std::string short_name;
    std::string id;
    // Three states: none keeps the current setting while true and false set it, so false is not
    // the same as left out.
    std::optional<bool> enabled;
    std::optional<std::string> path;
    std::optional<std::string> branch_spec;
    bool json = false;
    bool operator==(const ProjectVcsUpdateArgs&) const = default;
};

struct ProjectVcsDeleteArgs {
    std::string short_name;
    std::string id;
    bool json = false;
    bool operator==(const ProjectVcsDeleteArgs&) const = default;
};

struct ProjectVcsCommands {
    struct List { static constexpr std::string_view name = "list"; ProjectVcsListArgs args; };
    struct Show { static constexpr std::string_view name = "show"; ProjectVcsShowArgs args; };
    struct Add { static constexpr std::string_view name = "add"; ProjectVcsAddArgs args; };
    struct Update { static constexpr std::string_view name = "update"; ProjectVcsUpdateArgs args; };
    struct Delete { static constexpr std::string_view name = "delete"; ProjectVcsDeleteArgs args; };

    // Default-constructed it holds List.
    std::variant<List, Show, Add, Update, Delete> command;
};

struct ProjectCommands {
    struct List { static constexpr std::string_view name = "list"; ProjectListArgs args; };
    struct Show { static constexpr std::string_view name = "show"; ProjectShowArgs args; };
    struct States { static constexpr std::string_view name = "states"; ProjectStatesArgs args; };
    struct Vcs { static constexpr std::string_view name = "vcs"; ProjectVcsCommands command; };

    // Default-constructed it holds List, with json false.
    std::variant<List, Show, States, Vcs> command;
};

}  // namespace qlt::cli
