/*
 * Sends one command text to the server for a set of issues. apply_command posts the command under
 * "query" and each issue as an object keyed by idReadable; apply_command_one wraps a single id.
 */
#include <nlohmann/json.hpp>

#include "api/support.hpp"
#include "quillet_client/api/tracker_commands.hpp"

namespace quillet_client::api {

void apply_command(const Client& client, std::string_view command, const std::vector<std::string>& issue_ids) {
    using Json = nlohmann::ordered_json;
    Json issues = Json::array();
    for (const auto& id : issue_ids) {
        Json issue = Json::object();
        issue["idReadable"] = id;
        issues.push_back(std::move(issue));
    }
    Json body = Json::object();
    body["query"] = command;
    body["issues"] = std::move(issues);
    // The reply body is discarded; client failures surface as ApiError.
    detail::via_client([&] { client.post_ignore("/api/commands", body); });
}

void apply_command_one(const Client& client, std::string_view command, std::string_view issue_id) {
    apply_command(client, command, {std::string(issue_id)});
}

}  // namespace quillet_client::api
