#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "quillet_client/api_error.hpp"

namespace quillet_client {
class Client;
}

namespace quillet_client::models {
struct AgileBoard;
struct Sprint;
}  // namespace quillet_client::models

// Agile boards and their sprints. Failures throw ApiError.
namespace quillet_client::api {

using models::AgileBoard;
using models::Sprint;

[[nodiscard]] std::vector<AgileBoard> list_boards(const Client& client);
// The first board named exactly `name`, with its current-sprint mark; BoardNotFound otherwise.
[[nodiscard]] AgileBoard resolve_board(const Client& client, std::string_view name);
// Every sprint of the board, read in pages of 100.
[[nodiscard]] std::vector<Sprint> fetch_all_sprints(const Client& client, std::string_view board_id);
// The sprints of the board named `board_name`, their `isCurrent` set by the board's mark.
[[nodiscard]] std::vector<Sprint> list_sprints(const Client& client, std::string_view board_name);

// Projection of the sprint that a create or an update sends back.
inline constexpr std::string_view SPRINT_WRITE_FIELDS = "id,name,isCurrent,start,finish,archived";

// {"name", "start", "finish"}, each only when given, in this order.
[[nodiscard]] nlohmann::ordered_json build_sprint_body(const std::optional<std::string>& name,
                                                       std::optional<std::int64_t> start,
                                                       std::optional<std::int64_t> finish);
// Where a sprint create or update posts, and the values of its body.
struct SprintWrite {
    std::string path;
    std::optional<std::string> name;
    std::optional<std::int64_t> start;
    std::optional<std::int64_t> finish;
};
// Invalid "sprint name is required" for a blank name, before any request; then the board
// lookup (BoardNotFound when no board has exactly that name).
[[nodiscard]] SprintWrite plan_create_sprint(const Client& client, std::string_view board_name,
                                             std::string_view name, std::optional<std::int64_t> start,
                                             std::optional<std::int64_t> finish);
// Invalid "nothing to update: ..." when no change is given, before any request; then the board
// lookup and every sprint page; SprintNotFound when no sprint has exactly that name.
[[nodiscard]] SprintWrite plan_update_sprint(const Client& client, std::string_view board_name,
                                             std::string_view sprint_name, const std::optional<std::string>& new_name,
                                             std::optional<std::int64_t> start, std::optional<std::int64_t> finish);
// Sends a planned create or update once and reads the sprint it returns.
[[nodiscard]] Sprint send_sprint_write(const Client& client, const SprintWrite& write);
[[nodiscard]] Sprint create_sprint(const Client& client, std::string_view board_name, std::string_view name,
                                   std::optional<std::int64_t> start, std::optional<std::int64_t> finish);
[[nodiscard]] Sprint update_sprint(const Client& client, std::string_view board_name, std::string_view sprint_name,
                                   const std::optional<std::string>& new_name, std::optional<std::int64_t> start,
                                   std::optional<std::int64_t> finish);

// Puts every issue into the board's sprint with one tracker command. Invalid "board name is
// required" or "sprint name is required" (blank once trimmed) or "at least one issue id is
// required", checked in this order before any request, then the command builder's refusal of
// a name holding a brace; the names are sent untrimmed.
void set_issues_sprint(const Client& client, const std::vector<std::string>& issue_ids, std::string_view board,
                       std::string_view sprint);

}  // namespace quillet_client::api
