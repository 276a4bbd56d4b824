/*
 * Adds, lists and deletes the time-tracking work items of one issue, all under the path from
 * work_items_path. Errors from the client come back as ApiError.
 */
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "api/support.hpp"
#include "api/work_items_path.hpp"
#include "quillet_client/api/paging.hpp"
#include "quillet_client/api/work_items.hpp"
#include "quillet_client/models/work.hpp"

namespace quillet_client::api {

void add_work_item(const Client& client, std::string_view issue_id, std::uint32_t minutes,
                   std::string_view description) {
    // Both checks run before any request is sent.
    if (minutes == 0) {
        raise(ApiError::invalid("minutes must be positive"));
    }
    if (description.empty()) {
        raise(ApiError::invalid("description is required"));
    }
    using Json = nlohmann::ordered_json;
    Json duration = Json::object();
    // The duration is sent as presentation text, for example 90 becomes "90m".
    duration["presentation"] = fmt::format("{}m", minutes);
    Json body = Json::object();
    body["duration"] = std::move(duration);
    body["text"] = description;
    detail::via_client([&] {
        client.post_ignore(work_items_path(issue_id) + "?fields=date,duration(minutes),author(login),text", body);
    });
}

std::vector<WorkItemFull> list_work_items(const Client& client, std::string_view issue_id) {
    // read_all pages through every item of the issue.
    return read_all<WorkItemFull>(
        client, work_items_path(issue_id) + "?fields=id,date,duration(minutes,presentation),author(login,fullName),text");
}

void delete_work_item(const Client& client, std::string_view issue_id, std::string_view work_id) {
    // Both the issue id and the work id go through path_segment, so an empty, "." or ".." id
    // raises invalid.
    detail::via_client(
        [&] { client.delete_ignore(work_items_path(issue_id) + "/" + path_segment(work_id)); });
}

}  // namespace quillet_client::api
