#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "qlt/cli/grammar.hpp"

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
    std::string work_id;
    bool yes = false;
    bool json = false;
    bool operator==(const WorkDeleteArgs&) const = default;
};

struct WorkCommands {
    struct Add { WorkAddArgs args; };
    struct Check { WorkCheckArgs args; };
    struct List { WorkListArgs args; };
    struct Delete { WorkDeleteArgs args; };

    std::variant<Add, Check, List, Delete> command;
};

[[nodiscard]] Command work_command();
// Throws ReadError when the matches do not fit the tree.
[[nodiscard]] WorkCommands read_work(const Matches& matches);

}  // namespace qlt::cli
