#pragma once

#include <optional>
#include <string>
#include <variant>

#include "qlt/cli/grammar.hpp"

namespace qlt::cli {

// A board left out means the configured board.
struct SprintListArgs {
    std::optional<std::string> board;
    bool json = false;
    bool operator==(const SprintListArgs&) const = default;
};

struct SprintCurrentArgs {
    std::optional<std::string> board;
    bool json = false;
    bool operator==(const SprintCurrentArgs&) const = default;
};

// Dates are YYYY-MM-DD (UTC), checked by the handler.
struct SprintCreateArgs {
    std::optional<std::string> board;
    std::string name;
    std::optional<std::string> start;
    std::optional<std::string> finish;
    bool json = false;
    bool operator==(const SprintCreateArgs&) const = default;
};

struct SprintUpdateArgs {
    std::string sprint;
    std::optional<std::string> board;
    std::optional<std::string> name;
    std::optional<std::string> start;
    std::optional<std::string> finish;
    bool json = false;
    bool operator==(const SprintUpdateArgs&) const = default;
};

struct SprintCommands {
    struct List { SprintListArgs args; };
    struct Current { SprintCurrentArgs args; };
    struct Create { SprintCreateArgs args; };
    struct Update { SprintUpdateArgs args; };

    std::variant<List, Current, Create, Update> command;
};

[[nodiscard]] Command sprint_command();
// Throws ReadError when the matches do not fit the tree.
[[nodiscard]] SprintCommands read_sprint(const Matches& matches);

}  // namespace qlt::cli
