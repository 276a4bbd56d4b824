/*
 * Records for the `sprint` group: list, current, create and update, each taking an optional board
 * and each alternative carrying its sub-command word as a static name.
 */
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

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
    // The one plain, non-optional string of a create, beside the optional board and dates.
    std::string name;
    std::optional<std::string> start;
    std::optional<std::string> finish;
    bool json = false;
    bool operator==(const SprintCreateArgs&) const = default;
};

struct SprintUpdateArgs {
    // The only plain, non-optional string of an update; every other field stays none when not
    // given.
    std::string sprint;
    std::optional<std::string> board;
    std::optional<std::string> name;
    std::optional<std::string> start;
    std::optional<std::string> finish;
    bool json = false;
    bool operator==(const SprintUpdateArgs&) const = default;
};

struct SprintCommands {
    struct List { static constexpr std::string_view name = "list"; SprintListArgs args; };
    struct Current { static constexpr std::string_view name = "current"; SprintCurrentArgs args; };
    struct Create { static constexpr std::string_view name = "create"; SprintCreateArgs args; };
    struct Update { static constexpr std::string_view name = "update"; SprintUpdateArgs args; };

    // Default-constructed it holds List, with no board.
    std::variant<List, Current, Create, Update> command;
};

}  // namespace qlt::cli
