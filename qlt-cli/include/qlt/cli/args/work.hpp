/*
 * Records for the `work` group: add, check, list and delete, each alternative named by its
 * sub-command word.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qlt::cli {

struct WorkAddArgs {
    std::string issue_id;
    std::uint32_t minutes = 0;              // 0 passes here; the handler rejects it
    std::vector<std::string> description;   // one element per word; the handler joins them
    bool json = false;
    bool operator==(const WorkAddArgs&) const = default;
};

struct WorkCheckArgs {
    std::optional<std::string> date;  // YYYY-MM-DD (UTC); none: today
    bool json = false;
    bool operator==(const WorkCheckArgs&) const = default;
};

struct WorkListArgs {
    std::string issue_id;
    bool json = false;
    bool operator==(const WorkListArgs&) const = default;
};

struct WorkDeleteArgs {
    std::string issue_id;
    // Delete names the work item by id within the given issue; both are plain strings.
    std::string work_id;
    // Off by default.
    bool yes = false;
    bool json = false;
    bool operator==(const WorkDeleteArgs&) const = default;
};

struct WorkCommands {
    struct Add { static constexpr std::string_view name = "add"; WorkAddArgs args; };
    struct Check { static constexpr std::string_view name = "check"; WorkCheckArgs args; };
    struct List { static constexpr std::string_view name = "list"; WorkListArgs args; };
    struct Delete { static constexpr std::string_view name = "delete"; WorkDeleteArgs args; };

    // Default-constructed it holds Add with an empty issue id and zero minutes.
    std::variant<Add, Check, List, Delete> command;
};

}  // namespace qlt::cli
