#pragma once

#include <cstdint>
#include <functional>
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
struct Article;
struct Attachment;
struct Issue;
struct Project;
struct Sprint;
struct User;
struct VcsProcessor;
}  // namespace quillet_client::models

// The tracker's REST operations. Each sends its requests one after another through the
// client and throws ApiError on failure (client failures as the client kind, unchanged).
namespace quillet_client::api {

using models::AgileBoard;
using models::Article;
using models::Attachment;
using models::Issue;
using models::Project;
using models::Sprint;
using models::User;
using models::VcsProcessor;

// Projection of every issue read by the listing and the search.
inline constexpr std::string_view ISSUE_LIST_FIELDS =
    "idReadable,summary,customFields(name,value(login,fullName,presentation,name)),assignee(fullName,login)";
inline constexpr std::string_view PROJECT_FIELDS =
    "id,shortName,name,description,archived,leader(id,login,fullName,email,banned)";
inline constexpr std::string_view ARTICLE_FIELDS =
    "id,idReadable,summary,content,updated,created,hasChildren,parentArticle(id,idReadable,summary),"
    "project(id,shortName,name),tags(id,name),visibility,reporter(login,fullName)";
inline constexpr std::string_view VCS_PROCESSOR_FIELDS =
    "id,$type,enabled,path,branchSpecification,committers,server(id,url)";

// --- issues and their sprints ---

// One page of an issue search (`$top`/`$skip` sent only when given), each issue completed with
// its sprints. A failed sprint request is logged as a warning and leaves that issue without.
[[nodiscard]] std::vector<Issue> fetch_issues_page(const Client& client, std::string_view query,
                                                   std::optional<std::uint32_t> top,
                                                   std::optional<std::uint32_t> skip);
// Every match of one plain request (no `$top`, no `$skip`), completed with sprints.
[[nodiscard]] std::vector<Issue> fetch_issues(const Client& client, std::string_view query);
// Pages of `page_size` until a short page; info events per page and at the end.
[[nodiscard]] std::vector<Issue> fetch_issues_all(const Client& client, std::string_view query,
                                                  std::uint32_t page_size);
// Every sprint the issue belongs to, with all sprint members.
[[nodiscard]] std::vector<Sprint> list_issue_sprints(const Client& client, std::string_view issue_id);

// --- boards and sprints ---

[[nodiscard]] std::vector<AgileBoard> list_boards(const Client& client);
// The first board named exactly `name`; BoardNotFound otherwise.
[[nodiscard]] AgileBoard resolve_board(const Client& client, std::string_view name);
// Every sprint of the board, read in pages of 100.
[[nodiscard]] std::vector<Sprint> fetch_all_sprints(const Client& client, std::string_view board_id);
[[nodiscard]] std::vector<Sprint> list_sprints(const Client& client, std::string_view board_name);

// --- users ---

[[nodiscard]] User get_user_me(const Client& client);
// Up to `top` users; the query is sent only when present and not empty.
[[nodiscard]] std::vector<User> list_users(const Client& client, const std::optional<std::string>& query,
                                           std::uint32_t top);
[[nodiscard]] User get_user(const Client& client, std::string_view login);

// --- projects, articles, attachments, VCS processors ---

[[nodiscard]] std::vector<Project> list_projects(const Client& client);
// Invalid "project '{}' not found" when no project has exactly that short name.
[[nodiscard]] std::string resolve_project_id(const Client& client, std::string_view short_name);
[[nodiscard]] Project get_project(const Client& client, std::string_view short_name);
[[nodiscard]] Article get_article(const Client& client, std::string_view article_id);
[[nodiscard]] std::vector<Attachment> list_attachments(const Client& client, std::string_view issue_id);
// Empty when the project has no VCS integration settings.
[[nodiscard]] std::vector<VcsProcessor> list_project_vcs_processors(const Client& client,
                                                                    std::string_view short_name);
[[nodiscard]] VcsProcessor get_project_vcs_processor(const Client& client, std::string_view short_name,
                                                     std::string_view processor_id);
// One processor object of the tracker, member by member; never fails.
[[nodiscard]] VcsProcessor parse_vcs_processor(const nlohmann::ordered_json& value);

// --- custom-field updates ---

// The text before the last "-" of an issue id; none without one or when it comes first.
[[nodiscard]] std::optional<std::string_view> project_short_from_issue_id(std::string_view issue_id);

// Builds the whole update body for an issue-side field type name.
using BodyBuilder = std::function<nlohmann::ordered_json(std::string_view field_type)>;

// POSTs the body built with `default_type`; after HTTP 400 (only), asks the project for the
// field's type and, when it differs, POSTs once more with it.
void post_with_type_retry(const Client& client, std::string_view path, std::string_view issue_id,
                          std::string_view field_name, std::string_view default_type,
                          const BodyBuilder& build_body);
// The issue-side type of the field from the project's settings; none on any failure.
[[nodiscard]] std::optional<std::string> discover_issue_field_type(const Client& client,
                                                                   std::string_view issue_id,
                                                                   std::string_view field_name);
void update_state(const Client& client, std::string_view issue_id, std::string_view state);
void update_enum_field(const Client& client, std::string_view issue_id, std::string_view field_name,
                       std::string_view value);
void update_estimation(const Client& client, std::string_view issue_id, std::uint32_t minutes);
// `date` must be YYYY-MM-DD (Invalid otherwise, nothing sent).
void set_date_field(const Client& client, std::string_view issue_id, std::string_view field_name,
                    std::string_view date);

// --- tracker commands, comments, work items ---

void apply_command(const Client& client, std::string_view command, const std::vector<std::string>& issue_ids);
void apply_command_one(const Client& client, std::string_view command, std::string_view issue_id);
void add_comment(const Client& client, std::string_view issue_id, std::string_view text);
// Invalid "minutes must be positive" for 0, then "description is required" for "".
void add_work_item(const Client& client, std::string_view issue_id, std::uint32_t minutes,
                   std::string_view description);

}  // namespace quillet_client::api
