/*
 * Reads agile boards and their sprints, and creates and updates sprints. A board is found by its
 * exact name in the full board list, and its sprints are then fetched by the board's id. Sprint
 * writes are split into a plan step and a send step. The plan checks the arguments and turns the
 * names into a request path, so its errors are raised before anything is written. The send step
 * posts the body.
 */
#include <algorithm>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "api/support.hpp"
#include "quillet_client/api/boards_sprints.hpp"
#include "quillet_client/api/paging.hpp"
#include "quillet_client/api/tracker_commands.hpp"
#include "quillet_client/models/agile.hpp"
#include "quillet_client/query.hpp"
#include "quillet_client/sprint_resolution.hpp"
#include "quillet_client/text.hpp"

namespace quillet_client::api {

std::vector<AgileBoard> list_boards(const Client& client) {
    return read_all<AgileBoard>(client, "/api/agiles?fields=id,name");
}

AgileBoard resolve_board(const Client& client, std::string_view name) {
    // The board, not the sprint, carries the tracker's current-sprint mark.
    auto boards = read_all<AgileBoard>(client, "/api/agiles?fields=id,name,currentSprint(id)");
    // Names are compared exactly, case included; with duplicate names the first board in the
    // tracker's order is taken.
    const auto found = std::find_if(boards.begin(), boards.end(),
                                    [name](const AgileBoard& board) { return board.name == name; });
    if (found == boards.end()) {
        raise(ApiError::board_not_found(std::string(name)));
    }
    return std::move(*found);
}

std::vector<Sprint> fetch_all_sprints(const Client& client, std::string_view board_id) {
    return read_all<Sprint>(
        client, fmt::format("/api/agiles/{}/sprints?fields=id,name,isCurrent,start,finish", path_segment(board_id)));
}

std::vector<Sprint> list_sprints(const Client& client, std::string_view board_name) {
    const auto board = resolve_board(client, board_name);
    auto sprints = fetch_all_sprints(client, board.id);
    // fetch_all_sprints alone gives each sprint only the flag it was read with. This step brings
    // that flag into line with the board's currentSprint, which resolve_board asked for.
    sprint_resolution::apply_board_mark(sprints, board.currentSprint);
    return sprints;
}

// Only the given fields enter the body, in the order name, start, finish, with their values passed
// through unchanged: only finish = 5 gives {"finish":5}.
nlohmann::ordered_json build_sprint_body(const std::optional<std::string>& name, std::optional<std::int64_t> start,
                                         std::optional<std::int64_t> finish) {
    auto body = nlohmann::ordered_json::object();
    if (name) {
        body["name"] = *name;
    }
    if (start) {
        body["start"] = *start;
    }
    if (finish) {
        body["finish"] = *finish;
    }
    return body;
}

SprintWrite plan_create_sprint(const Client& client, std::string_view board_name, std::string_view name,
                               std::optional<std::int64_t> start, std::optional<std::int64_t> finish) {
    // A blank name fails before any request; the name is kept untrimmed.
    if (text::trim_white_space(name).empty()) {
        raise(ApiError::invalid("sprint name is required"));
    }
    const auto board = resolve_board(client, board_name);
    return {fmt::format("/api/agiles/{}/sprints?fields={}", path_segment(board.id), SPRINT_WRITE_FIELDS),
            std::string(name), start, finish};
}

SprintWrite plan_update_sprint(const Client& client, std::string_view board_name, std::string_view sprint_name,
                               const std::optional<std::string>& new_name, std::optional<std::int64_t> start,
                               std::optional<std::int64_t> finish) {
    // When all three are absent the call fails before the board is looked up, so no request is
    // made for an empty update.
    if (!new_name && !start && !finish) {
        raise(ApiError::invalid("nothing to update: pass at least one of --name, --start, --finish"));
    }
    const auto board = resolve_board(client, board_name);
    const auto sprints = fetch_all_sprints(client, board.id);
    // The sprint is matched by exact name within that board. Its id, not its name, goes into the
    // path, and the not-found error names the board as the caller wrote it.
    const auto found = std::find_if(sprints.begin(), sprints.end(),
                                    [sprint_name](const Sprint& sprint) { return sprint.name == sprint_name; });
    if (found == sprints.end()) {
        raise(ApiError::sprint_not_found(std::string(sprint_name), std::string(board_name)));
    }
    return {fmt::format("/api/agiles/{}/sprints/{}?fields={}", path_segment(board.id),
                        path_segment(found->id), SPRINT_WRITE_FIELDS),
            new_name, start, finish};
}

Sprint send_sprint_write(const Client& client, const SprintWrite& write) {
    // Creating and updating both use POST; the body carries only the fields the plan holds.
    return detail::via_client([&] { return client.post_json<Sprint>(write.path, build_sprint_body(write.name, write.start, write.finish)); });
}

Sprint create_sprint(const Client& client, std::string_view board_name, std::string_view name,
                     std::optional<std::int64_t> start, std::optional<std::int64_t> finish) {
    return send_sprint_write(client, plan_create_sprint(client, board_name, name, start, finish));
}

Sprint update_sprint(const Client& client, std::string_view board_name, std::string_view sprint_name,
                     const std::optional<std::string>& new_name, std::optional<std::int64_t> start,
                     std::optional<std::int64_t> finish) {
    return send_sprint_write(client, plan_update_sprint(client, board_name, sprint_name, new_name, start, finish));
}

void set_issues_sprint(const Client& client, const std::vector<std::string>& issue_ids, std::string_view board,
                       std::string_view sprint) {
    // The arguments are checked in the order board, sprint, issue list, so only the first failure
    // is reported. build_apply_sprint_command then refuses braces in either name before the
    // command is applied.
    if (text::trim_white_space(board).empty()) {
        raise(ApiError::invalid("board name is required"));
    }
    if (text::trim_white_space(sprint).empty()) {
        raise(ApiError::invalid("sprint name is required"));
    }
    if (issue_ids.empty()) {
        raise(ApiError::invalid("at least one issue id is required"));
    }
    apply_command(client, query::build_apply_sprint_command(board, sprint), issue_ids);
}

}  // namespace quillet_client::api
