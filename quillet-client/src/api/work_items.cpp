#include <algorithm>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "api/support.hpp"
#include "api/work_check_records.hpp"
#include "quillet_client/api/commands_comments_work.hpp"
#include "quillet_client/api/paging.hpp"
#include "quillet_client/log.hpp"
#include "quillet_client/models/work.hpp"

namespace quillet_client::api {

namespace {
using Json = nlohmann::ordered_json;
constexpr std::string_view log_target = "quillet_client::api";

[[nodiscard]] std::string work_items_path(std::string_view issue_id) {
    return fmt::format("/api/issues/{}/timeTracking/workItems", path_segment(issue_id));
}

// Whether one issue has a work item in the window; throws ApiError when they cannot be read.
[[nodiscard]] bool has_work_in(const Client& client, std::string_view issue_id, std::int64_t since_ms,
                               std::int64_t until_ms) {
    const auto items = read_all<WorkItemDateOnly>(client, work_items_path(issue_id) + "?fields=date");
    return std::any_of(items.begin(), items.end(), [&](const WorkItemDateOnly& item) {
        return since_ms <= item.date && item.date < until_ms;
    });
}
}  // namespace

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

void apply_command_one(const Client& client, std::string_view command, std::string_view issue_id) {
    apply_command(client, command, {std::string(issue_id)});
}

void add_comment(const Client& client, std::string_view issue_id, std::string_view text) {
    Json body = Json::object();
    body["text"] = text;
    detail::via_client([&] {
        client.post_ignore(fmt::format("/api/issues/{}/comments?fields=id,text", path_segment(issue_id)), body);
    });
}

void add_work_item(const Client& client, std::string_view issue_id, std::uint32_t minutes,
                   std::string_view description) {
    if (minutes == 0) {
        raise(ApiError::invalid("minutes must be positive"));
    }
    if (description.empty()) {
        raise(ApiError::invalid("description is required"));
    }
    Json duration = Json::object();
    duration["presentation"] = fmt::format("{}m", minutes);
    Json body = Json::object();
    body["duration"] = std::move(duration);
    body["text"] = description;
    detail::via_client([&] {
        client.post_ignore(work_items_path(issue_id) + "?fields=date,duration(minutes),author(login),text", body);
    });
}

std::vector<WorkItemFull> list_work_items(const Client& client, std::string_view issue_id) {
    return read_all<WorkItemFull>(
        client, work_items_path(issue_id) + "?fields=id,date,duration(minutes,presentation),author(login,fullName),text");
}

void delete_work_item(const Client& client, std::string_view issue_id, std::string_view work_id) {
    detail::via_client(
        [&] { client.delete_ignore(work_items_path(issue_id) + "/" + path_segment(work_id)); });
}

WorkCheck check_work(const Client& client, std::int64_t since_ms, std::int64_t until_ms) {
    const auto issues =
        read_all<AssignedIssue>(client, "/api/issues?fields=idReadable,summary,updated&query=for:me");
    WorkCheck check;
    check.assigned = issues.size();
    for (const auto& issue : issues) {
        try {
            if (!has_work_in(client, issue.idReadable, since_ms, until_ms)) {
                check.missing.push_back(fmt::format("{}: {}", issue.idReadable, issue.summary));
            }
        } catch (const ApiError& error) {
            log::emit(log_target, log::Level::warn, "could not fetch work items for issue; skipping",
                      {log::display_field("issue", issue.idReadable), log::display_field("error", error.what())});
            check.unchecked.push_back(issue.idReadable);
            check.last_failure = std::current_exception();
        }
    }
    return check;
}

}  // namespace quillet_client::api
