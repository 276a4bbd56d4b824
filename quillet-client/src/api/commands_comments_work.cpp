/*
 * Builds JSON request bodies and posts them to the tracker for three kinds of write: applying a
 * command to a set of issues, adding a comment, and logging a work item. Each post runs inside
 * detail::via_client and discards the tracker's reply. The issue id is passed through
 * encode_component before it goes into a path.
 */
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "api/support.hpp"
#include "quillet_client/api/commands_comments_work.hpp"

namespace quillet_client::api {

namespace {
using Json = nlohmann::ordered_json;
}

// Sends a single request covering all issues, each referred to by its readable id under
// "idReadable". An empty list still posts, with an empty "issues" array.
void apply_command(const Client& client, std::string_view command, const std::vector<std::string>& issue_ids) {
    Json issues = Json::array();
    for (const auto& id : issue_ids) {
        Json issue = Json::object();
        issue["idReadable"] = id;
        issues.push_back(std::move(issue));
    }
    Json body = Json::object();
    body["query"] = command;
    body["issues"] = std::move(issues);
    detail::via_client([&] { client.post_ignore("/api/commands", body); });
}

// Wraps the one id in a one-element list so that a single issue takes the same route as several.
void apply_command_one(const Client& client, std::string_view command, std::string_view issue_id) {
    apply_command(client, command, {std::string(issue_id)});
}

void add_comment(const Client& client, std::string_view issue_id, std::string_view text) {
    Json body = Json::object();
    body["text"] = text;
    detail::via_client([&] {
        client.post_ignore(fmt::format("/api/issues/{}/comments?fields=id,text", encode_component(issue_id)), body);
    });
}

void add_work_item(const Client& client, std::string_view issue_id, std::uint32_t minutes,
                   std::string_view description) {
    // Both checks run before any request, so invalid input never reaches the tracker.
    if (minutes == 0) {
        raise(ApiError::invalid("minutes must be positive"));
    }
    if (description.empty()) {
        raise(ApiError::invalid("description is required"));
    }
    Json duration = Json::object();
    // The tracker gets the duration as text; for example, 90 minutes is sent as "90m", not as
    // hours and minutes.
    duration["presentation"] = fmt::format("{}m", minutes);
    Json body = Json::object();
    body["duration"] = std::move(duration);
    body["text"] = description;
    detail::via_client([&] {
        client.post_ignore(fmt::format("/api/issues/{}/timeTracking/workItems?fields=date,duration(minutes),author(login),text",
                                       encode_component(issue_id)),
                           body);
    });
}

}  // namespace quillet_client::api
