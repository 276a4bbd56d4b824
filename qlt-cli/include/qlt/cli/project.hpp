/*
 * The argument records of the `project` command group, with the grammar builder and the reader
 * that turns parsed matches into a ProjectCommands. The outer variant picks list, show, states or
 * the vcs group, and the vcs group holds a second variant over its own five sub-commands. Every
 * record compares by member, so a parse result can be checked whole against an expected value.
 */
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "qlt/cli/grammar.hpp"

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
    // False unless the option is given; the record carries the request only.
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
    // Starts false, so an added entry is left enabled unless this is set.
    bool disabled = false;
    bool json = false;
    bool operator==(const ProjectVcsAddArgs&) const = default;
};

// Every optional field left out means "leave unchanged".
struct ProjectVcsUpdateArgs {
    std::string short_name;
    std::string id;
    // Three states: none leaves the setting alone, while true or false sets it, which a plain bool
    // flag could not express.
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
    struct List { ProjectVcsListArgs args; };
    struct Show { ProjectVcsShowArgs args; };
    struct Add { ProjectVcsAddArgs args; };
    struct Update { ProjectVcsUpdateArgs args; };
    struct Delete { ProjectVcsDeleteArgs args; };

    // Five alternatives; which one is held names the vcs sub-command.
    std::variant<List, Show, Add, Update, Delete> command;
};

struct ProjectCommands {
    struct List { ProjectListArgs args; };
    struct Show { ProjectShowArgs args; };
    struct States { ProjectStatesArgs args; };
    struct Vcs { ProjectVcsCommands command; };

    // Vcs wraps a nested command record rather than args, so reading it takes two variant steps.
    std::variant<List, Show, States, Vcs> command;
};

[[nodiscard]] Command project_command();
// Throws ReadError when the matches do not fit the tree.
[[nodiscard]] ProjectCommands read_project(const Matches& matches);

}  // namespace qlt::cli
