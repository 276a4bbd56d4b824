/*
 * The `open` command's grammar, its reader, and the argument record that reader fills.
 */
#pragma once

#include <string>

#include "qlt/cli/grammar.hpp"

namespace qlt::cli {

struct OpenArgs {
    std::string issue_id;
    bool browser = false;
    bool operator==(const OpenArgs&) const = default;
};

[[nodiscard]] Command open_command();
[[nodiscard]] OpenArgs read_open(const Matches& matches);

}  // namespace qlt::cli
