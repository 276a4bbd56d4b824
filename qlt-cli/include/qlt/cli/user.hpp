/*
 * Argument records of the `user` group, with its grammar builder and a reader producing a variant
 * over me, list and show.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "qlt/cli/grammar.hpp"

namespace qlt::cli {

struct UserMeArgs {
    bool json = false;
    bool operator==(const UserMeArgs&) const = default;
};

struct UserListArgs {
    std::optional<std::string> query;  // none: no filter
    // Starts at 50 rather than being optional, so a listing record always carries a bound.
    std::uint32_t top = 50;
    bool json = false;
    bool operator==(const UserListArgs&) const = default;
};

struct UserShowArgs {
    std::string login;
    bool json = false;
    bool operator==(const UserShowArgs&) const = default;
};

struct UserCommands {
    struct Me { UserMeArgs args; };
    struct List { UserListArgs args; };
    struct Show { UserShowArgs args; };

    std::variant<Me, List, Show> command;
};

[[nodiscard]] Command user_command();
// Throws ReadError when the matches do not fit the tree.
[[nodiscard]] UserCommands read_user(const Matches& matches);

}  // namespace qlt::cli
