/*
 * Builds tracker search queries and commands as plain text. build_query joins its clauses with
 * spaces in a fixed order: unresolved flag, assignee, type, then a board sprint clause, and it
 * throws when a sprint is given without a non-blank board. build_apply_sprint_command wraps board
 * and sprint in braces after refusing any name that contains a brace.
 */
#include "quillet_client/query.hpp"

#include <cstddef>
#include <vector>

#include <fmt/format.h>

#include "quillet_client/error.hpp"
#include "quillet_client/text.hpp"

namespace quillet_client::query {

namespace {

bool present(const std::optional<std::string>& value) { return value && !value->empty(); }

// A brace in a name would close its slot early and let the rest run as more of the command.
void refuse_braces(std::string_view name) {
    if (name.find_first_of("{}") != std::string_view::npos) {
        throw Error(fmt::format("cannot put `{}` into a tracker command: it contains a brace", name));
    }
}

std::string assignee_clause(const std::optional<std::string>& assignee) {
    // An absent or empty assignee and "me" both mean the current user.
    if (!present(assignee) || *assignee == "me") {
        return "for:me";
    }
    if (*assignee == "unassigned") {
        return "assignee: unassigned";
    }
    return "for: " + *assignee;
}

}  // namespace

std::string build_query(const std::optional<std::string>& sprint,
                        const std::optional<std::string>& assignee,
                        const std::optional<std::string>& issue_type,
                        const std::optional<std::string>& board, Resolved resolved) {
    std::vector<std::string> parts;
    parts.reserve(4);
    if (resolved == Resolved::exclude) {
        parts.emplace_back("#Unresolved");
    }
    parts.push_back(assignee_clause(assignee));
    if (present(issue_type)) {
        parts.push_back("Type: " + *issue_type);
    }
    if (present(sprint)) {
        // Trimming Unicode white space makes a blank configured board count as missing.
        const std::string_view trimmed_board = board ? text::trim_white_space(*board) : std::string_view{};
        if (trimmed_board.empty()) {
            throw Error("sprint filter requires a board: pass --board or set `config set board <name>`");
        }
        // For example, board "Team" and sprint "Sprint 5" give "Board Team: {Sprint 5}".
        parts.push_back(fmt::format("Board {}: {{{}}}", trimmed_board, *sprint));
    }
    // For example, exclude with no assignee and type Bug gives "#Unresolved for:me Type: Bug".
    return fmt::format("{}", fmt::join(parts, " "));
}

std::string build_apply_sprint_command(std::string_view board, std::string_view sprint) {
    refuse_braces(board);
    refuse_braces(sprint);
    return fmt::format("Board {{{}}} {{{}}}", board, sprint);
}

}  // namespace quillet_client::query
