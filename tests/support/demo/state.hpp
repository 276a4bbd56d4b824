#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "demo/demo_tracker.hpp"
#include "demo/projection.hpp"

namespace qlt::testing::demo {

inline constexpr std::int64_t minute_ms = 60'000;
inline constexpr std::int64_t day_ms = 86'400'000;

// Answered with the tracker's error shape and a 400.
struct BadRequest : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// Answered with the tracker's error shape and a 404.
struct NotFound : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Link {
    std::string type;  // the link type's name
    std::string source;
    std::string target;
};

// Everything the demo tracker holds, and the operations on it. Entities are kept whole, in
// the published shapes; a reply is cut to the request's projection. Not thread-safe: the
// caller holds one lock around each request.
struct Store {
    DemoTracker::Clock clock;
    std::int64_t day = 0;                      // the UTC midnight the data set is laid out around
    std::optional<std::int64_t> seeding_time;  // the moment seeded changes happened

    Json users = Json::array();
    Json projects = Json::array();
    Json project_fields = Json::array();  // the same field settings on every project
    Json vcs_servers = Json::array();
    std::map<std::string, Json> processors;  // project id -> its VCS processors
    Json boards = Json::array();             // each with its `sprints` and `currentSprint`
    std::map<std::string, std::set<std::string>> sprint_issues;  // sprint id -> readable issue ids
    Json link_types = Json::array();
    std::vector<Link> links;
    std::vector<Json> issues;
    std::map<std::string, Json> comments;     // readable issue id -> its comments
    std::map<std::string, Json> work_items;   // readable issue id -> its work items
    std::map<std::string, Json> attachments;  // readable issue id -> its attachments
    std::map<std::string, std::string> files;  // attachment id -> its bytes
    std::map<std::string, Json> activities;   // readable issue id -> its activity items
    std::vector<Json> articles;
    std::map<std::string, int> counters;

    [[nodiscard]] std::int64_t now() const { return seeding_time ? *seeding_time : clock(); }
    // "<prefix>-<n>", n counting from 1 per prefix.
    [[nodiscard]] std::string next_id(const std::string& prefix);
    [[nodiscard]] const Json& me() const { return users[0]; }

    [[nodiscard]] const Json& user(std::string_view login) const;
    [[nodiscard]] const Json& project(std::string_view id_or_short_name) const;
    [[nodiscard]] Json& issue(std::string_view id);  // readable or database id
    [[nodiscard]] Json& board(std::string_view id);
    [[nodiscard]] Json& article(std::string_view id);  // readable or database id

    // The issue as read: its stored members plus its links.
    [[nodiscard]] Json issue_view(const Json& issue) const;
    [[nodiscard]] std::vector<Json> search(std::string_view query) const;
    [[nodiscard]] Json issue_sprints(std::string_view issue_id) const;

    // From the body of a create: project, summary, description, customFields.
    Json& create_issue(const Json& body);
    void update_issue(Json& issue, const Json& body);
    void delete_issue(std::string_view id);
    // A custom field by name; `value` as a write sends it (a bundle value by name, a user by
    // login, a period by presentation or minutes, a date as milliseconds, or null).
    void set_field(Json& issue, std::string_view name, std::string_view type, const Json& value);
    // A tracker command applied to each issue, all or nothing.
    void apply_command(std::string_view command, const std::vector<std::string>& issue_ids);

    Json& add_comment(std::string_view issue_id, std::string text, const Json& author);
    Json& add_work_item(std::string_view issue_id, const Json& body, const Json& author);
    Json& add_attachment(std::string_view issue_id, std::string name, std::string content, std::string mime);
    Json& create_article(const Json& body);
    void update_article(Json& article, const Json& body);

    void record_activity(const std::string& issue_id, std::string category, std::string type, Json field, Json added,
                         Json removed);
};

[[nodiscard]] Json user_ref(const Json& user);
[[nodiscard]] Json project_ref(const Json& project);
// The tracker's text for a duration: weeks of 5 days of 8 hours, as "1w 2d 3h 4m".
[[nodiscard]] std::string period_text(std::int64_t minutes);

// Two projects, two boards, a dozen issues, two articles and an attachment around `store.day`.
void seed(Store& store);

}  // namespace qlt::testing::demo
