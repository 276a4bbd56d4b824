/*
 * Declares the `board` group's record and the pair of functions that build its grammar subtree and
 * read its matches back into that record.
 */
#pragma once

#include <variant>

#include "qlt/cli/grammar.hpp"

namespace qlt::cli {

struct BoardListArgs {
    bool json = false;
    bool operator==(const BoardListArgs&) const = default;
};

struct BoardCommands {
    struct List { BoardListArgs args; };
    std::variant<List> command;
};

[[nodiscard]] Command board_command();
[[nodiscard]] BoardCommands read_board(const Matches& matches);

}  // namespace qlt::cli
