#include <algorithm>

#include <fmt/format.h>

#include "api/support.hpp"
#include "quillet_client/api/boards_sprints.hpp"
#include "quillet_client/models/agile.hpp"

namespace quillet_client::api {

namespace {
constexpr std::uint64_t sprint_page_size = 100;
}

std::vector<AgileBoard> list_boards(const Client& client) {
    return detail::get<std::vector<AgileBoard>>(client, "/api/agiles?fields=id,name");
}

AgileBoard resolve_board(const Client& client, std::string_view name) {
    auto boards = list_boards(client);
    const auto found = std::find_if(boards.begin(), boards.end(),
                                    [name](const AgileBoard& board) { return board.name == name; });
    if (found == boards.end()) {
        raise(ApiError::board_not_found(std::string(name)));
    }
    return std::move(*found);
}

std::vector<Sprint> fetch_all_sprints(const Client& client, std::string_view board_id) {
    const auto encoded_id = encode_component(board_id);
    std::vector<Sprint> sprints;
    for (std::uint64_t skip = 0;; skip += sprint_page_size) {
        auto page = detail::get<std::vector<Sprint>>(
            client, fmt::format("/api/agiles/{}/sprints?fields=id,name,isCurrent,start,finish&$top={}&$skip={}",
                                encoded_id, sprint_page_size, skip));
        const bool short_page = page.size() < sprint_page_size;
        sprints.insert(sprints.end(), std::make_move_iterator(page.begin()), std::make_move_iterator(page.end()));
        if (short_page) {
            return sprints;
        }
    }
}

std::vector<Sprint> list_sprints(const Client& client, std::string_view board_name) {
    return fetch_all_sprints(client, resolve_board(client, board_name).id);
}

}  // namespace quillet_client::api
