/*
 * Records of the `board` group: its one sub-command `list`, whose static name is the word the
 * grammar reads it by.
 */
#pragma once

#include <string_view>
#include <variant>

namespace qlt::cli {

struct BoardListArgs {
    bool json = false;
    bool operator==(const BoardListArgs&) const = default;
};

struct BoardCommands {
    struct List { static constexpr std::string_view name = "list"; BoardListArgs args; };
    std::variant<List> command;
};

}  // namespace qlt::cli
