/*
 * Argument record, grammar builder and reader for `search`; the query keeps its separate words,
 * and top is none unless a limit is given.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "qlt/cli/grammar.hpp"

namespace qlt::cli {

struct SearchArgs {
    std::vector<std::string> query;  // the words, in command-line order
    std::optional<std::uint32_t> top;
    bool json = false;
    bool operator==(const SearchArgs&) const = default;
};

[[nodiscard]] Command search_command();
[[nodiscard]] SearchArgs read_search(const Matches& matches);

}  // namespace qlt::cli
