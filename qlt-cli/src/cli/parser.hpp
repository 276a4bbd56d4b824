#pragma once

#include <cstddef>
#include <string>
#include <variant>
#include <vector>

#include "qlt/cli/grammar.hpp"

// Parses a command line against a declared tree (which it expands itself, see expanded_tree.hpp).
namespace qlt::cli::parser {

// argv[0] is the program path; usage lines name the program by its file name. Help is wrapped
// to `help_width` columns.
[[nodiscard]] std::variant<Matches, ParseExit> parse(const Command& tree, const std::vector<std::string>& argv,
                                                     std::size_t help_width);

// A failure found after parsing (the typed reading step), reported like the parser's own.
[[nodiscard]] ParseExit usage_error(const Command& tree, const std::vector<std::string>& argv,
                                    const std::string& message);

}  // namespace qlt::cli::parser
