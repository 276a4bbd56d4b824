#pragma once

#include "cli/read.hpp"
#include "qlt/cli/args/board.hpp"
#include "qlt/cli/grammar.hpp"

// The `board` group's builder and the reader of its record.
namespace qlt::cli {

[[nodiscard]] Command board_command();
[[nodiscard]] BoardListArgs read(const Matches& matches, Into<BoardListArgs>);

}  // namespace qlt::cli
