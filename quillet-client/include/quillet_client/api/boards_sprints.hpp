#pragma once

#include <string_view>
#include <vector>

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
// The first board named exactly `name`; BoardNotFound otherwise.
[[nodiscard]] AgileBoard resolve_board(const Client& client, std::string_view name);
// Every sprint of the board, read in pages of 100.
[[nodiscard]] std::vector<Sprint> fetch_all_sprints(const Client& client, std::string_view board_id);
[[nodiscard]] std::vector<Sprint> list_sprints(const Client& client, std::string_view board_name);

}  // namespace quillet_client::api
