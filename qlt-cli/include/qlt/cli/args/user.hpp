/*
 * Records for the `user` group: me, list with an optional filter and a result cap, and show by
 * login.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace qlt::cli {

struct UserMeArgs {
    bool json = false;
    bool operator==(const UserMeArgs&) const = default;
};

struct UserListArgs {
    std::optional<std::string> query;  // none: no filter
    // Fifty results unless the option says otherwise; unlike top in ListArgs it is never none.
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
    struct Me { static constexpr std::string_view name = "me"; UserMeArgs args; };
    struct List { static constexpr std::string_view name = "list"; UserListArgs args; };
    struct Show { static constexpr std::string_view name = "show"; UserShowArgs args; };

    std::variant<Me, List, Show> command;
};

}  // namespace qlt::cli
