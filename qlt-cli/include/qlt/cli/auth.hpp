#pragma once

#include <optional>
#include <string>
#include <variant>

#include "qlt/cli/grammar.hpp"

namespace qlt::cli {

struct AuthLoginArgs {
    std::string base_url;  // exactly as typed; the handler normalises it
    bool operator==(const AuthLoginArgs&) const = default;
};

struct AuthListArgs {
    bool json = false;
    bool operator==(const AuthListArgs&) const = default;
};

struct AuthUseArgs {
    std::string name;
    bool operator==(const AuthUseArgs&) const = default;
};

struct AuthLogoutArgs {
    std::optional<std::string> name;  // none: the active instance
    bool force = false;
    bool operator==(const AuthLogoutArgs&) const = default;
};

struct AuthVerifyArgs {
    bool json = false;
    bool operator==(const AuthVerifyArgs&) const = default;
};

struct AuthCommands {
    struct Login { AuthLoginArgs args; };
    struct List { AuthListArgs args; };
    struct Use { AuthUseArgs args; };
    struct Logout { AuthLogoutArgs args; };
    struct Verify { AuthVerifyArgs args; };

    std::variant<Login, List, Use, Logout, Verify> command;
};

[[nodiscard]] Command auth_command();
// Throws ReadError when the matches do not fit the tree.
[[nodiscard]] AuthCommands read_auth(const Matches& matches);

}  // namespace qlt::cli
