/*
 * Holds the parsed arguments of each auth subcommand, and AuthCommands keeps exactly one of them
 * in a variant whose alternatives carry the subcommand's name; defaulted equality compares whole
 * results.
 */
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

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

// Only the output form is chosen here; verify takes no other argument.
struct AuthVerifyArgs {
    bool json = false;
    bool operator==(const AuthVerifyArgs&) const = default;
};

// Default-constructs to Login with an empty base_url, since Login is the first alternative.
struct AuthCommands {
    struct Login { static constexpr std::string_view name = "login"; AuthLoginArgs args; };
    struct List { static constexpr std::string_view name = "list"; AuthListArgs args; };
    struct Use { static constexpr std::string_view name = "use"; AuthUseArgs args; };
    struct Logout { static constexpr std::string_view name = "logout"; AuthLogoutArgs args; };
    struct Verify { static constexpr std::string_view name = "verify"; AuthVerifyArgs args; };

    std::variant<Login, List, Use, Logout, Verify> command;
};

}  // namespace qlt::cli
