/*
 * Declares the `config` group: Set carries a key and a value, View and Show are empty, and
 * config_command and read_config build and read the subtree.
 */
#pragma once

#include <string>
#include <variant>

#include "qlt/cli/grammar.hpp"

namespace qlt::cli {

struct ConfigSetArgs {
    std::string key;  // checked by the configuration library, not here
    std::string value;
    bool operator==(const ConfigSetArgs&) const = default;
};

struct ConfigCommands {
    struct Set { ConfigSetArgs args; };
    struct View {};
    struct Show {};
    std::variant<Set, View, Show> command;
};

[[nodiscard]] Command config_command();
[[nodiscard]] ConfigCommands read_config(const Matches& matches);

}  // namespace qlt::cli
