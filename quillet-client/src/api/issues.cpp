/*
 * Searches, creates, updates and deletes issues on the tracker. Search results get their sprints
 * attached by one extra read per issue; a failure there is logged and leaves that issue's sprints
 * as they were. list_issue_sprints reads each sprint with its board, applies the board's
 * current-sprint mark, then keeps only the Sprint part. Creation checks summary and project,
 * resolves the project id from its short name, and adds Type and Assignee fields only when they
 * are given and not blank.
 */
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "api/support.hpp"
#include "quillet_client/api/issues.hpp"
#include "quillet_client/api/paging.hpp"
#include "quillet_client/api/projects.hpp"
#include "quillet_client/log.hpp"
#include "quillet_client/models/agile.hpp"
#include "quillet_client/models/issue.hpp"
#include "quillet_client/sprint_resolution.hpp"
#include "quillet_client/text.hpp"

namespace quillet_client::api {

namespace {

using Json = nlohmann::ordered_json;
using models::SprintOnBoard;

constexpr std::string_view log_target = "quillet_client::api";
// What the tracker sends back for an issue it created or changed.
constexpr std::string_view written_issue_fields =
    "idReadable,summary,customFields(name,value(login,fullName,presentation,name))";
// The tracker keeps the current-sprint mark on each sprint's board, not on the sprint.
constexpr std::string_view issue_sprint_fields = "id,name,start,finish,archived,agile(id,currentSprint(id))";

// Produces {"name":…,"$type":…,"value":{key: value}}; for example,
// ("Assignee","SingleUserIssueCustomField","login","u1") sets value {"login":"u1"}.
Json create_field(std::string_view name, std::string_view type, std::string_view key, std::string_view value) {
    Json inner = Json::object();
    inner[std::string(key)] = value;
    Json field = Json::object();
    field["name"] = name;
    field["$type"] = type;
    field["value"] = std::move(inner);
    return field;
}

std::string issue_page_path(std::string_view query, std::optional<std::uint32_t> top,
                            std::optional<std::uint32_t> skip) {
    // The query is always encoded. $top and $skip are appended only when given and are otherwise
    // left out of the path.
    auto path = fmt::format("/api/issues?fields={}&query={}", ISSUE_LIST_FIELDS, encode_component(query));
    if (top) {
        path += fmt::format("&$top={}", *top);
    }
    if (skip) {
        path += fmt::format("&$skip={}", *skip);
    }
    return path;
}

// Each issue gets its sprints in a read of its own; a failure there costs only the sprints.
void attach_sprints(const Client& client, std::span<Issue> issues) {
    // Makes one request per issue, so attaching sprints to N issues costs N further reads.
    for (auto& issue : issues) {
        const auto path =
            fmt::format("/api/issues/{}/sprints?fields=id,name", path_segment(issue.idReadable));
        try {
            issue.sprints = read_all<Sprint>(client, path);
        } catch (const ApiError& error) {
            log::emit(log_target, log::Level::warn, "could not fetch sprints for issue; continuing",
                      {log::text_field("issue", issue.idReadable), log::display_field("error", error.message())});
        }
    }
}

}  // namespace

std::vector<Issue> fetch_issues_page(const Client& client, std::string_view query,
                                     std::optional<std::uint32_t> top, std::optional<std::uint32_t> skip) {
    // Reads one page as chosen by top and skip, then attaches sprints to just those issues.
    auto issues = detail::get<std::vector<Issue>>(client, issue_page_path(query, top, skip));
    attach_sprints(client, issues);
    return issues;
}

std::vector<Issue> fetch_issues_all(const Client& client, std::string_view query) {
    auto issues = read_all<Issue>(
        client, issue_page_path(query, std::nullopt, std::nullopt), [&](std::span<Issue> page, std::uint64_t skip) {
            attach_sprints(client, page);
            log::emit(log_target, log::Level::info, "fetched issue page",
                      {log::number_field("skip", static_cast<std::int64_t>(skip)),
                       log::number_field("page_size", PAGE_SIZE),
                       log::number_field("page_len", static_cast<std::int64_t>(page.size()))});
        });
    log::emit(log_target, log::Level::info, "issue search complete",
              {log::number_field("total", static_cast<std::int64_t>(issues.size()))});
    return issues;
}

std::vector<Sprint> list_issue_sprints(const Client& client, std::string_view issue_id) {
    auto read = read_all<SprintOnBoard>(client, fmt::format("/api/issues/{}/sprints?fields={}",
                                                            path_segment(issue_id), issue_sprint_fields));
    std::vector<Sprint> sprints;
    sprints.reserve(read.size());
    for (auto& sprint : read) {
        // A sprint without an agile passes nullopt as the board mark. The cast keeps only the
        // Sprint base, so the board data is dropped from the result.
        sprint_resolution::apply_board_mark(sprint, sprint.agile ? sprint.agile->currentSprint : std::nullopt);
        sprints.push_back(std::move(static_cast<Sprint&>(sprint)));
    }
    return sprints;
}

std::vector<Json> build_create_custom_fields(const CreateIssueRequest& request) {
    std::vector<Json> fields;
    // Blank or absent values add nothing. Given values are trimmed; for example, "  Bug " is sent
    // as "Bug".
    if (request.issue_type && !text::is_blank(*request.issue_type)) {
        fields.push_back(create_field("Type", "SingleEnumIssueCustomField", "name",
                                      text::trim_white_space(*request.issue_type)));
    }
    if (request.assignee && !text::is_blank(*request.assignee)) {
        fields.push_back(create_field("Assignee", "SingleUserIssueCustomField", "login",
                                      text::trim_white_space(*request.assignee)));
    }
    return fields;
}

Issue create_issue(const Client& client, const CreateIssueRequest& request) {
    // Both checks run before any request, including the project lookup.
    if (text::is_blank(request.summary)) {
        raise(ApiError::invalid("summary is required"));
    }
    if (text::is_blank(request.project)) {
        raise(ApiError::invalid("project short name is required"));
    }
    Json project = Json::object();
    // resolve_project_id reads the project list; an unknown short name raises before the issue is
    // posted.
    project["id"] = resolve_project_id(client, request.project);
    Json body = Json::object();
    body["project"] = std::move(project);
    body["summary"] = request.summary;
    // An empty description and an empty custom-field list are left out of the body entirely.
    if (!request.description.empty()) {
        body["description"] = request.description;
    }
    if (auto fields = build_create_custom_fields(request); !fields.empty()) {
        body["customFields"] = std::move(fields);
    }
    return detail::via_client(
        [&] { return client.post_json<Issue>(fmt::format("/api/issues?fields={}", written_issue_fields), body); });
}

Issue update_issue(const Client& client, std::string_view issue_id, const std::optional<std::string>& summary,
                   const std::optional<std::string>& description) {
    // Only the parts supplied go into the body. A present empty string is still sent, and if
    // neither part is given an empty object is posted.
    Json body = Json::object();
    if (summary) {
        body["summary"] = *summary;
    }
    if (description) {
        body["description"] = *description;
    }
    return detail::via_client([&] {
        return client.post_json<Issue>(
            fmt::format("/api/issues/{}?fields={}", path_segment(issue_id), written_issue_fields), body);
    });
}

void delete_issue(const Client& client, std::string_view issue_id) {
    detail::via_client([&] { client.delete_ignore(fmt::format("/api/issues/{}", path_segment(issue_id))); });
}

}  // namespace quillet_client::api
