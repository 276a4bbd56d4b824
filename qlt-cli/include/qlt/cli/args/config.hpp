/*
 * Records of the `config` group: `set` carries a key and a value, while `view` and `show` take no
 * arguments and are told apart only by their variant alternative and static name.
 */
#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace qlt::cli {

struct ConfigSetArgs {
    std::string key;  // checked by the configuration library, not here
    std::string value;
    bool operator==(const ConfigSetArgs&) const = default;
};

struct ConfigCommands {
    struct Set { static constexpr std::string_view name = "set"; ConfigSetArgs args; };
    struct View { static constexpr std::string_view name = "view"; };
    struct Show { static constexpr std::string_view name = "show"; };
    std::variant<Set, View, Show> command;
};

}  // namespace qlt::cli
