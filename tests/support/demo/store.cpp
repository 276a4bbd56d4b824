/*
 * Implements the demo tracker's data operations: lookups by id, issue reads with derived links,
 * the search language, issue and article writes, tracker commands, and the per-issue lists of
 * comments, work items, attachments and activity. Custom field writes go through set_field, which
 * resolves values against the field table and the shared bundles. Changes to issues append
 * activity through record_activity, stamped with now() and the first user. Ids come from
 * per-prefix next_id counters. Multi-step writes avoid partial state: create_issue removes a
 * rejected issue, update_issue works on a copy, and apply_command runs on a copy of the whole
 * store.
 */
#include <algorithm>
#include <array>
#include <cctype>
#include <regex>

#include <fmt/format.h>

#include "demo/state.hpp"

namespace qlt::testing::demo {

namespace {

// One of the custom fields every created issue carries, with the $type expected of the field on an
// issue and of its value.
struct FieldKind {
    std::string_view name;
    std::string_view issue_type;  // the $type of the field on an issue
    std::string_view value_type;  // the $type of its value; empty for a plain number
};

// This order is the order of customFields on a created issue. field_kind matches these names
// case-insensitively, and set_field uses value_type to choose how a written value is resolved.
constexpr std::array<FieldKind, 8> field_kinds{{
    {"State", "StateIssueCustomField", "StateBundleElement"},
    {"Priority", "SingleEnumIssueCustomField", "EnumBundleElement"},
    {"Type", "SingleEnumIssueCustomField", "EnumBundleElement"},
    {"Assignee", "SingleUserIssueCustomField", "User"},
    {"Estimation", "PeriodIssueCustomField", "PeriodValue"},
    {"Spent time", "PeriodIssueCustomField", "PeriodValue"},
    {"Start date", "DateIssueCustomField", ""},
    {"Due date", "DateIssueCustomField", ""},
}};

// ASCII case-insensitive equality. Lengths must match first, so "Open" and "open " differ.
bool same_text(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Returns a pointer into the static table, which gives callers the canonical spelling: "spent
// TIME" gives "Spent time". An unknown name gives nullptr.
const FieldKind* field_kind(std::string_view name) {
    const auto found = std::find_if(field_kinds.begin(), field_kinds.end(),
                                    [&](const FieldKind& kind) { return same_text(kind.name, name); });
    return found == field_kinds.end() ? nullptr : &*found;
}

// Empty unless value is an object whose key holds a string; a number or null under key also reads
// as empty.
std::string text_of(const Json& value, const char* key) {
    return value.is_object() && value.contains(key) && value[key].is_string() ? value[key].get<std::string>() : "";
}

// Minutes of "1w 2d 3h 4m" (a bare number is minutes); none when it does not read.
std::optional<std::int64_t> parse_period(std::string_view text) {
    // Each piece is a number with an optional unit w, d, h or m, with optional spaces around it; a
    // missing unit means minutes. "1w 2d 3h 4m" is 2,400 + 960 + 180 + 4 = 3,544 minutes.
    static const std::regex part(R"(\s*(\d+)\s*([wdhm]?)\s*)");
    std::int64_t minutes = 0;
    std::string rest(text);
    std::smatch match;
    // Blank text has no period at all, not zero minutes.
    if (rest.find_first_not_of(' ') == std::string::npos) {
        return std::nullopt;
    }
    while (!rest.empty() && std::regex_search(rest, match, part, std::regex_constants::match_continuous)) {
        const std::int64_t n = std::stoll(match[1]);
        const std::string unit = match[2];
        minutes += unit == "w" ? n * 5 * 8 * 60 : unit == "d" ? n * 8 * 60 : unit == "h" ? n * 60 : n;
        rest = match.suffix();
    }
    // Anything no piece matched, like the "x" in "3x", makes the whole text unreadable.
    return rest.empty() ? std::optional(minutes) : std::nullopt;
}

// The stored form of a period: its minutes plus their presentation, so 90 gives "1h 30m".
Json period(std::int64_t minutes) {
    return {{"minutes", minutes}, {"presentation", period_text(minutes)}, {"$type", "PeriodValue"}};
}

// Exact, case-sensitive name match; the pointer points into the issue's customFields array.
Json* custom_field(Json& issue, std::string_view name) {
    for (auto& field : issue["customFields"]) {
        if (field["name"] == name) {
            return &field;
        }
    }
    return nullptr;
}

// The allowed values of a bundle field, taken from the shared project field settings; a field
// without a bundle gives nullptr.
const Json* bundle_values(const Json& project_fields, std::string_view name) {
    for (const auto& setting : project_fields) {
        if (setting["field"]["name"] == name && setting.contains("bundle")) {
            return &setting["bundle"]["values"];
        }
    }
    return nullptr;
}

// The text a field value is compared with in search: empty for null, the number for dates,
// otherwise the name, or for users and periods their login or presentation.
std::string shown(const Json& value) {
    if (value.is_null()) return "";
    if (value.is_number()) return value.dump();
    const auto name = text_of(value, "name");
    return name.empty() ? text_of(value, "login") + text_of(value, "presentation") : name;
}

bool resolved(const Json& issue) { return !issue["resolved"].is_null(); }

std::string lower(std::string_view text) {
    std::string out(text);
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Only space characters are trimmed; tabs and newlines are kept.
std::string_view trim(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// The summary of a new entity, which may not be blank.
std::string required_summary(const Json& body, std::string_view entity) {
    const std::string summary = text_of(body, "summary");
    if (trim(summary).empty()) throw BadRequest(fmt::format("{} summary is required", entity));
    return summary;
}

// The project a new entity names by id or short name.
const Json& owning_project(const Store& store, const Json& body, std::string_view entity) {
    // An id wins over a shortName when both are sent. A project that does not exist answers 404
    // from Store::project, not 400.
    if (!body.contains("project")) throw BadRequest(fmt::format("{} project is required", entity));
    const std::string id = text_of(body["project"], "id");
    return store.project(id.empty() ? text_of(body["project"], "shortName") : id);
}

}  // namespace

// Splits positive minutes into weeks, days, hours and minutes, largest first, and skips zero
// parts. 2,500 gives 1w (2,400), then 1h (60) and 40m, so "1w 1h 40m". Zero or negative gives
// "0m".
std::string period_text(std::int64_t minutes) {
    if (minutes <= 0) return "0m";
    std::string out;
    const auto part = [&](std::int64_t size, char unit) {
        if (minutes >= size) {
            out += fmt::format("{}{}{}", out.empty() ? "" : " ", minutes / size, unit);
            minutes %= size;
        }
    };
    part(5 * 8 * 60, 'w');
    part(8 * 60, 'd');
    part(60, 'h');
    part(1, 'm');
    return out;
}

// The cut-down user reference embedded in issues, comments, work items and activity items.
Json user_ref(const Json& user) {
    return {{"id", user["id"]}, {"login", user["login"]}, {"fullName", user["fullName"]}, {"email", user["email"]},
            {"banned", user["banned"]}, {"$type", "User"}};
}

Json project_ref(const Json& project) {
    return {{"id", project["id"]}, {"shortName", project["shortName"]}, {"name", project["name"]}, {"$type", "Project"}};
}

// counters[prefix] starts at zero when absent, so the first id for a prefix is "<prefix>-1"; each
// entity kind passes its own prefix.
std::string Store::next_id(const std::string& prefix) { return fmt::format("{}-{}", prefix, ++counters[prefix]); }

// Matches either a login or a database id.
const Json& Store::user(std::string_view login) const {
    for (const auto& user : users) {
        if (user["login"] == login || user["id"] == login) return user;
    }
    throw NotFound(fmt::format("User {} not found", login));
}

const Json& Store::project(std::string_view id_or_short_name) const {
    for (const auto& project : projects) {
        if (project["id"] == id_or_short_name || project["shortName"] == id_or_short_name) return project;
    }
    throw NotFound(fmt::format("Project {} not found", id_or_short_name));
}

// The reference points into issues and is invalidated by any push_back or erase on that vector.
Json& Store::issue(std::string_view id) {
    for (auto& issue : issues) {
        if (issue["idReadable"] == id || issue["id"] == id) return issue;
    }
    throw NotFound(fmt::format("Issue {} not found", id));
}

Json& Store::board(std::string_view id) {
    for (auto& board : boards) {
        if (board["id"] == id) return board;
    }
    throw NotFound(fmt::format("Agile board {} not found", id));
}

Json& Store::article(std::string_view id) {
    for (auto& article : articles) {
        if (article["idReadable"] == id || article["id"] == id) return article;
    }
    throw NotFound(fmt::format("Article {} not found", id));
}

// Copies the issue and adds its links, grouped by link type and direction. An undirected type
// gives at most one group, with direction BOTH, holding every link that touches the issue. A
// directed type gives an OUTWARD group for links where the issue is the source and an INWARD group
// where it is the target. Empty groups are left out.
Json Store::issue_view(const Json& issue) const {
    Json view = issue;
    const std::string id = issue["idReadable"];
    // The short form of a linked issue. An id not found in issues still comes back, with
    // idReadable alone.
    const auto brief = [&](const std::string& other) {
        for (const auto& candidate : issues) {
            if (candidate["idReadable"] == other) {
                return Json{{"id", candidate["id"]}, {"idReadable", other}, {"summary", candidate["summary"]},
                            {"resolved", candidate["resolved"]}, {"$type", "Issue"}};
            }
        }
        return Json{{"idReadable", other}, {"$type", "Issue"}};
    };
    Json out = Json::array();
    for (const auto& type : link_types) {
        const bool directed = type["directed"];
        for (const std::string direction : {"OUTWARD", "INWARD"}) {
            if (!directed && direction == "INWARD") continue;
            Json linked = Json::array();
            for (const auto& link : links) {
                if (link.type != type["name"]) continue;
                const bool outward = link.source == id;
                if ((outward || link.target == id) && (!directed || outward == (direction == "OUTWARD"))) {
                    linked.push_back(brief(outward ? link.target : link.source));
                }
            }
            if (!linked.empty()) {
                // A group's id is the link type's id with "t" for an outward or undirected group
                // and "s" for an inward one, so the two groups of one type stay distinct.
                out.push_back({{"id", fmt::format("{}{}", std::string(type["id"]), direction == "INWARD" ? "s" : "t")},
                               {"direction", directed ? direction : "BOTH"},
                               {"linkType", type},
                               {"issues", std::move(linked)},
                               {"$type", "IssueLink"}});
            }
        }
    }
    view["links"] = std::move(out);
    return view;
}

// Membership lives in sprint_issues rather than on the sprint, so every sprint of every board is
// checked against it.
Json Store::issue_sprints(std::string_view issue_id) const {
    Json out = Json::array();
    for (const auto& board : boards) {
        for (const auto& sprint : board["sprints"]) {
            const auto members = sprint_issues.find(sprint["id"]);
            if (members != sprint_issues.end() && members->second.count(std::string(issue_id))) {
                // A sprint names its board, and the board keeps the current-sprint mark.
                Json listed = sprint;
                listed["agile"] = {{"id", board["id"]},
                                   {"name", board["name"]},
                                   {"currentSprint", board["currentSprint"]},
                                   {"$type", "Agile"}};
                out.push_back(std::move(listed));
            }
        }
    }
    return out;
}

// The search syntax the client's queries use: `for: me`, `assignee: unassigned`, `#Unresolved`,
// `<field>: value` or `{value}`, `project:`, `tag:`, `Board <name>: {sprint}`, issue ids, words.
std::vector<Json> Store::search(std::string_view query) const {
    // std::regex recurses per character: a huge query would overflow the stack.
    if (query.size() > 4096) throw BadRequest("Search query is too long");
    // Each clause is one of three forms, with case ignored. Group 1 is a #keyword. Group 2 is an
    // attribute, either "board <name>" or a word run ending at the colon, and group 3 is its
    // braced or bare value. Group 4 is any other run of non-spaces.
    static const std::regex clause(
        R"(\s*(?:(#\w+)|((?:board [^:{}]+)|[A-Za-z][\w ]*?)\s*:\s*(\{[^}]*\}|[^\s{}]+)|(\S+)))", std::regex::icase);
    std::vector<std::function<bool(const Json&)>> tests;
    std::string rest(query);
    std::smatch match;
    // match_continuous anchors each clause at the start of rest, so no text between clauses is
    // skipped.
    while (std::regex_search(rest, match, clause, std::regex_constants::match_continuous) && match.length(0) > 0) {
        std::string value = match[3];
        // Strips the braces of a {value}, so "Board Main: {Sprint 1}" yields "Sprint 1" as the
        // value.
        if (value.size() >= 2 && value.front() == '{') value = value.substr(1, value.size() - 2);
        if (match[1].matched) {
            const auto tag = lower(std::string(match[1]).substr(1));
            // Only #Resolved and #Unresolved are known, in any case; any other # word fails the
            // whole search.
            if (tag != "unresolved" && tag != "resolved") throw BadRequest("Unknown tag or keyword: " + match[1].str());
            const bool wanted = tag == "resolved";
            tests.emplace_back([wanted](const Json& issue) { return resolved(issue) == wanted; });
        } else if (match[2].matched) {
            const auto attribute = lower(trim(match[2].str()));
            if (attribute == "for" || attribute == "assignee") {
                // "me" stands for the first user's login and "unassigned" matches a null Assignee.
                // Any other value must be a known user, or the search answers NotFound.
                const std::string login = value == "me" ? std::string(me()["login"]) : value;
                const bool none = lower(value) == "unassigned";
                if (!none) (void)user(login);
                tests.emplace_back([login, none](const Json& issue) {
                    for (const auto& field : issue["customFields"]) {
                        if (field["name"] == "Assignee") {
                            return none ? field["value"].is_null() : text_of(field["value"], "login") == login;
                        }
                    }
                    // An issue with no Assignee field counts as unassigned.
                    return none;
                });
            } else if (attribute == "project") {
                // The value may be a project id or short name; issues are then compared by short
                // name.
                const std::string short_name = project(value)["shortName"];
                tests.emplace_back([short_name](const Json& issue) { return issue["project"]["shortName"] == short_name; });
            } else if (attribute == "tag") {
                tests.emplace_back([value](const Json& issue) {
                    return std::any_of(issue["tags"].begin(), issue["tags"].end(),
                                       [&](const Json& tag) { return same_text(tag["name"].get<std::string>(), value); });
                });
            } else if (attribute.starts_with("board ")) {
                // attribute is already lower-cased, so board names are compared lower-cased, while
                // the sprint name is compared case-insensitively. When several sprints match, the
                // last one wins.
                const auto board_name = trim(std::string_view(attribute).substr(6));
                std::string sprint_id;
                for (const auto& board : boards) {
                    if (lower(board["name"].get<std::string>()) != board_name) continue;
                    for (const auto& sprint : board["sprints"]) {
                        if (same_text(sprint["name"].get<std::string>(), value)) sprint_id = sprint["id"];
                    }
                }
                if (sprint_id.empty()) throw BadRequest(fmt::format("Unknown sprint: {}", match[0].str()));
                // The member set is copied when the query is parsed, so the test keeps its own
                // copy.
                const auto members = sprint_issues.at(sprint_id);
                tests.emplace_back([members](const Json& issue) { return members.count(issue["idReadable"]) > 0; });
            } else if (const FieldKind* kind = field_kind(attribute)) {
                const std::string name(kind->name);
                tests.emplace_back([name, value](const Json& issue) {
                    for (const auto& field : issue["customFields"]) {
                        if (field["name"] == name) return same_text(shown(field["value"]), value);
                    }
                    return false;
                });
            } else {
                throw BadRequest(fmt::format("Unknown search attribute: {}", trim(match[2].str())));
            }
        } else {
            const auto word = match[4].str();
            // A word shaped like letters, a dash and digits is taken as an issue id rather than
            // searched as text.
            static const std::regex issue_id(R"([A-Za-z]+-\d+)");
            if (std::regex_match(word, issue_id)) {
                tests.emplace_back([word](const Json& issue) { return same_text(issue["idReadable"].get<std::string>(), word); });
            } else {
                // Any other word must appear, ignoring case, in the summary and description joined
                // by a space.
                tests.emplace_back([word = lower(word)](const Json& issue) {
                    const auto text = lower(issue["summary"].get<std::string>() + " " +
                                            issue["description"].get<std::string>());
                    return text.find(word) != std::string::npos;
                });
            }
        }
        rest = match.suffix();
    }
    if (!trim(rest).empty()) throw BadRequest(fmt::format("Cannot parse search query: {}", rest));
    std::vector<Json> found;
    // Every test must pass. An empty query has no tests and so returns every issue, each as its
    // issue_view.
    for (const auto& issue : issues) {
        if (std::all_of(tests.begin(), tests.end(), [&](const auto& test) { return test(issue); })) {
            found.push_back(issue_view(issue));
        }
    }
    return found;
}

// The number is one past the highest numberInProject in the owning project, so a project holding
// numbers 1 and 3 gives the new issue number 4.
Json& Store::create_issue(const Json& body) {
    const std::string summary = required_summary(body, "Issue");
    const Json& owner = owning_project(*this, body, "Issue");
    int number = 0;
    for (const auto& issue : issues) {
        if (issue["project"]["id"] == owner["id"]) number = std::max(number, issue["numberInProject"].get<int>());
    }
    ++number;
    const std::string id = fmt::format("{}-{}", owner["shortName"].get<std::string>(), number);
    // Every issue starts unresolved, reported by the first user, with no tags and with description
    // empty when none is sent.
    Json issue = {{"id", next_id("2")},
                  {"idReadable", id},
                  {"numberInProject", number},
                  {"summary", summary},
                  {"description", text_of(body, "description")},
                  {"created", now()},
                  {"updated", now()},
                  {"resolved", nullptr},
                  {"project", project_ref(owner)},
                  {"reporter", user_ref(me())},
                  {"customFields", Json::array()},
                  {"tags", Json::array()},
                  {"$type", "Issue"}};
    // Every field kind gets an entry with a null value, so set_field can always find the field on
    // a new issue.
    for (const auto& kind : field_kinds) {
        issue["customFields"].push_back({{"id", fmt::format("{}-{}", issue["id"].get<std::string>(), kind.name)},
                                         {"name", kind.name},
                                         {"value", nullptr},
                                         {"$type", kind.issue_type}});
    }
    issues.push_back(std::move(issue));
    // Taken after push_back, which may have moved the vector's elements.
    Json& created = issues.back();
    try {
        // The defaults are set first so the body's customFields can override them; each default
        // must exist in its bundle, or the create fails.
        set_field(created, "State", "StateIssueCustomField", {{"name", "Open"}});
        set_field(created, "Priority", "SingleEnumIssueCustomField", {{"name", "Normal"}});
        set_field(created, "Type", "SingleEnumIssueCustomField", {{"name", "Task"}});
        if (body.contains("customFields")) {
            for (const auto& field : body["customFields"]) {
                set_field(created, text_of(field, "name"), text_of(field, "$type"),
                          field.contains("value") ? field["value"] : Json());
            }
        }
    } catch (...) {
        issues.pop_back();
        throw;
    }
    // The activity list is created only here, so set_field recorded nothing for the defaults or
    // the body's fields, and the list starts with just the creation item.
    activities[id] = Json::array();
    record_activity(id, "IssueCreatedCategory", "IssueCreatedActivityItem", nullptr, nullptr, nullptr);
    return issues.back();
}

void Store::update_issue(Json& issue, const Json& body) {
    // Each text member is checked and recorded before it is written, so its activity item holds
    // the new text as added and the old text as removed.
    for (const char* key : {"summary", "description"}) {
        if (!body.contains(key)) continue;
        if (!body[key].is_string()) throw BadRequest(fmt::format("Invalid value of {}", key));
        if (std::string_view(key) == "summary" && trim(body[key].get<std::string>()).empty()) {
            throw BadRequest("Issue summary is required");
        }
        record_activity(issue["idReadable"], key == std::string_view("summary") ? "SummaryCategory" : "DescriptionCategory",
                        "TextMarkupActivityItem", {{"name", key}, {"$type", "PredefinedFilterField"}}, body[key],
                        issue[key]);
        issue[key] = body[key];
    }
    if (body.contains("customFields")) {
        // Custom fields are applied to a copy, which replaces the issue only when every field
        // succeeds. set_field still appends activity to the store directly, so the activity list
        // is saved first and put back on failure.
        Json changed = issue;
        const Json history = activities[issue["idReadable"]];
        try {
            for (const auto& field : body["customFields"]) {
                set_field(changed, text_of(field, "name"), text_of(field, "$type"),
                          field.contains("value") ? field["value"] : Json());
            }
        } catch (...) {
            activities[issue["idReadable"]] = history;
            throw;
        }
        issue = std::move(changed);
    }
    // Stamped even when the body changes nothing.
    issue["updated"] = now();
}

// Resolves the id first, so an unknown issue answers 404. It then removes the issue's links in
// both directions, its sprint memberships, and its comments, work items, attachments and activity.
void Store::delete_issue(std::string_view id) {
    const std::string readable = issue(id)["idReadable"];
    std::erase_if(issues, [&](const Json& issue) { return issue["idReadable"] == readable; });
    std::erase_if(links, [&](const Link& link) { return link.source == readable || link.target == readable; });
    for (auto& [sprint, members] : sprint_issues) members.erase(readable);
    for (auto* map : {&comments, &work_items, &attachments, &activities}) map->erase(readable);
}

// Resolves value into the stored form for the field's kind, writes it, keeps resolved in step with
// State, and records the change when the issue has an activity list. name is matched
// case-insensitively, and type, when given, must equal the field's issue $type.
void Store::set_field(Json& issue, std::string_view name, std::string_view type, const Json& value) {
    const FieldKind* kind = field_kind(name);
    Json* field = kind ? custom_field(issue, kind->name) : nullptr;
    if (field == nullptr) throw BadRequest(fmt::format("Unknown custom field: {}", name));
    if (!type.empty() && type != kind->issue_type) {
        throw BadRequest(fmt::format("Incompatible field type: {} for field {} of type {}", type, kind->name,
                                     kind->issue_type));
    }
    Json resolved_value;
    const std::string_view value_type = kind->value_type;
    if (value.is_null()) {
        resolved_value = nullptr;
    } else if (value_type == "StateBundleElement" || value_type == "EnumBundleElement") {
        const Json* values = bundle_values(project_fields, kind->name);
        const std::string wanted = text_of(value, "name");
        for (const auto& candidate : *values) {
            if (same_text(candidate["name"].get<std::string>(), wanted)) resolved_value = candidate;
        }
        if (resolved_value.is_null()) throw BadRequest(fmt::format("Unknown value for {}: {}", kind->name, wanted));
    } else if (value_type == "User") {
        const std::string login = text_of(value, "login");
        // An unknown login counts as a bad value here, so NotFound becomes BadRequest.
        try {
            resolved_value = user_ref(user(login));
        } catch (const NotFound&) {
            throw BadRequest(fmt::format("Unknown user: {}", login));
        }
    } else if (value_type == "PeriodValue") {
        // Integer minutes win over a presentation; {"presentation": "2h"} gives 120 minutes.
        const auto minutes = value.contains("minutes") && value["minutes"].is_number_integer()
                                 ? std::optional(value["minutes"].get<std::int64_t>())
                                 : parse_period(text_of(value, "presentation"));
        if (!minutes) throw BadRequest(fmt::format("Invalid period for {}", kind->name));
        resolved_value = period(*minutes);
    } else if (value.is_number_integer()) {
        resolved_value = value;
    } else {
        throw BadRequest(fmt::format("Invalid date for {}", kind->name));
    }
    const Json previous = (*field)["value"];
    (*field)["value"] = resolved_value;
    if (kind->name == "State") {
        // Every State write resets resolved, even when the state is unchanged: now() when the new
        // element has isResolved true, null otherwise.
        issue["resolved"] = resolved_value.is_object() && resolved_value.value("isResolved", false) ? Json(now()) : Json();
    }
    // Skipped for an issue without an activity list and for a write that keeps the same value.
    if (activities.count(issue["idReadable"]) && previous != resolved_value) {
        // A period's change is told in minutes, a date's in milliseconds, as the tracker does.
        const auto as_list = [](const Json& v) {
            if (v.is_null()) return Json::array();
            return Json::array({v.contains("minutes") ? v["minutes"] : v});
        };
        record_activity(issue["idReadable"], "CustomFieldCategory", "CustomFieldActivityItem",
                        {{"name", kind->name}, {"customField", {{"name", kind->name}, {"$type", "CustomField"}}},
                         {"$type", "CustomFilterField"}},
                        as_list(resolved_value), as_list(previous));
    }
}

}  // namespace qlt::testing::demo

namespace qlt::testing::demo {

namespace {

// Reads a command text clause by clause, case-insensitively.
class CommandReader {
public:
    // Holds a view of text, so the command string must outlive the reader.
    explicit CommandReader(std::string_view text) : text_(text) {}

    // Skips spaces first, so trailing spaces count as the end.
    [[nodiscard]] bool done() {
        skip_spaces();
        return at_ == text_.size();
    }
    // Takes `word` when the text goes on with it as a whole word.
    bool take(std::string_view word) {
        skip_spaces();
        const auto rest = text_.substr(at_);
        if (rest.size() < word.size() || !same_text(rest.substr(0, word.size()), word) ||
            (rest.size() > word.size() && rest[word.size()] != ' ')) {
            return false;
        }
        at_ += word.size();
        return true;
    }
    // A `{braced text}` or the next word; empty at the end.
    std::string value() {
        skip_spaces();
        if (at_ < text_.size() && text_[at_] == '{') {
            const auto close = text_.find('}', at_);
            if (close == std::string_view::npos) throw BadRequest("Unclosed brace in command");
            std::string inner(text_.substr(at_ + 1, close - at_ - 1));
            at_ = close + 1;
            return inner;
        }
        // find gives npos for the last word, and min clamps it to the end.
        const auto end = std::min(text_.find(' ', at_), text_.size());
        std::string word(text_.substr(at_, end - at_));
        at_ = end;
        return word;
    }
    // The longest of `choices` that the text goes on with.
    std::optional<std::string> take_longest(std::vector<std::string> choices) {
        std::sort(choices.begin(), choices.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
        for (const auto& choice : choices) {
            if (take(choice)) return choice;
        }
        return std::nullopt;
    }
    [[nodiscard]] std::string rest() const { return std::string(text_.substr(at_)); }

private:
    void skip_spaces() {
        while (at_ < text_.size() && text_[at_] == ' ') ++at_;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace

// Runs every clause of command on each listed issue in turn, reading command from its start each
// time. Clauses are tried in a fixed order: "remove tag" and "untag" before "tag", and the link
// form of "remove" after the field names and assignee.
void Store::apply_command(std::string_view command, const std::vector<std::string>& issue_ids) {
    if (issue_ids.empty()) throw BadRequest("No issues to apply the command to");
    std::vector<std::string> verbs;
    // Both phrasings of every link type are accepted as verbs.
    for (const auto& type : link_types) {
        verbs.push_back(type["sourceToTarget"]);
        verbs.push_back(type["targetToSource"]);
    }
    // A source-to-target verb makes self the source, and a target-to-source verb reverses the
    // pair, so both phrasings store the same Link.
    const auto link_of = [&](const std::string& verb, const std::string& self, const std::string& other) {
        for (const auto& type : link_types) {
            if (same_text(type["sourceToTarget"].get<std::string>(), verb)) return Link{type["name"], self, other};
            if (same_text(type["targetToSource"].get<std::string>(), verb)) return Link{type["name"], other, self};
        }
        throw BadRequest("Unknown link type: " + verb);
    };
    // All or nothing: the changes are made on a copy that replaces the store when every clause worked.
    Store changed = *this;
    for (const auto& id : issue_ids) {
        Json& issue = changed.issue(id);
        const std::string readable = issue["idReadable"];
        CommandReader reader(command);
        // Checked for each issue, but the command is the same for all, so the first issue already
        // fails on it.
        if (reader.done()) throw BadRequest("Command is empty");
        while (!reader.done()) {
            if (reader.take("remove tag") || reader.take("untag")) {
                const auto name = reader.value();
                auto& tags = issue["tags"];
                const auto before = tags.size();
                tags.erase(std::remove_if(tags.begin(), tags.end(),
                                          [&](const Json& tag) { return same_text(tag["name"].get<std::string>(), name); }),
                           tags.end());
                // Removing a tag the issue does not have fails the whole command.
                if (tags.size() == before) throw BadRequest(fmt::format("Issue {} has no tag {}", readable, name));
                changed.record_activity(readable, "TagsCategory", "TagsActivityItem", nullptr, Json::array(),
                                        Json::array({{{"name", name}, {"$type", "Tag"}}}));
            } else if (reader.take("tag")) {
                const auto name = reader.value();
                if (name.empty()) throw BadRequest("Tag name is required");
                // Each tag clause creates a new tag entry with a fresh id, even when the issue
                // already has a tag of that name.
                Json tag = {{"id", changed.next_id("5")}, {"name", name}, {"$type", "Tag"}};
                issue["tags"].push_back(tag);
                changed.record_activity(readable, "TagsCategory", "TagsActivityItem", nullptr, Json::array({tag}),
                                        Json::array());
            } else if (reader.take("board")) {
                // Board and sprint names are single words unless braced, as in "board {Main board}
                // {Sprint 2}", and are compared exactly, unlike in search.
                const auto board_name = reader.value();
                const auto sprint_name = reader.value();
                const Json* found = nullptr;
                for (const auto& board : changed.boards) {
                    if (board["name"] != board_name) continue;
                    for (const auto& sprint : board["sprints"]) {
                        if (sprint["name"] == sprint_name) found = &sprint;
                    }
                    if (!found) throw BadRequest(fmt::format("Unknown sprint {} on board {}", sprint_name, board_name));
                    // The issue leaves every sprint of that board before joining the chosen one,
                    // so this clause moves it instead of adding a second sprint on the board.
                    for (const auto& sprint : board["sprints"]) changed.sprint_issues[sprint["id"]].erase(readable);
                }
                if (!found) throw BadRequest(fmt::format("Unknown board: {}", board_name));
                changed.sprint_issues[(*found)["id"]].insert(readable);
                changed.record_activity(readable, "SprintCategory", "SprintActivityItem", nullptr,
                                        Json::array({{{"id", (*found)["id"]}, {"name", sprint_name}, {"$type", "Sprint"}}}),
                                        Json::array());
            } else if (const auto field = reader.take_longest({"state", "priority", "type"})) {
                const std::string name = field == "state" ? "State" : field == "priority" ? "Priority" : "Type";
                std::vector<std::string> names;
                for (const auto& value : *bundle_values(changed.project_fields, name)) names.push_back(value["name"]);
                const auto value = reader.take_longest(names);
                if (!value) throw BadRequest(fmt::format("Unknown value for {}: {}", name, reader.rest()));
                changed.set_field(issue, name, "", {{"name", *value}});
            } else if (reader.take("for") || reader.take("assignee")) {
                const auto login = reader.value();
                changed.set_field(issue, "Assignee", "",
                                  same_text(login, "unassigned") ? Json()
                                                                 : Json{{"login", login == "me" ? std::string(me()["login"]) : login}});
            } else if (reader.take("remove")) {
                const auto verb = reader.take_longest(verbs);
                if (!verb) throw BadRequest("Unknown command: remove " + reader.rest());
                const auto other = changed.issue(reader.value())["idReadable"].get<std::string>();
                const Link link = link_of(*verb, readable, other);
                const auto before = changed.links.size();
                // A link is removed in either orientation, as long as the type and the pair match.
                std::erase_if(changed.links, [&](const Link& l) {
                    return l.type == link.type && ((l.source == link.source && l.target == link.target) ||
                                                   (l.source == link.target && l.target == link.source));
                });
                if (changed.links.size() == before) throw BadRequest(fmt::format("No such link to {}", other));
                changed.record_activity(readable, "LinksCategory", "LinksActivityItem", nullptr, Json::array(),
                                        Json::array({{{"idReadable", other}, {"$type", "Issue"}}}));
            } else if (const auto verb = reader.take_longest(verbs)) {
                const auto target = reader.value();
                const auto other = changed.issue(target)["idReadable"].get<std::string>();
                if (other == readable) throw BadRequest("An issue cannot be linked to itself");
                changed.links.push_back(link_of(*verb, readable, other));
                changed.record_activity(readable, "LinksCategory", "LinksActivityItem", nullptr,
                                        Json::array({{{"idReadable", other}, {"$type", "Issue"}}}), Json::array());
            } else {
                throw BadRequest("Unknown command: " + reader.rest());
            }
        }
        // Stamped per issue after all clauses, even when the clauses only touched links or
        // sprints.
        issue["updated"] = changed.now();
    }
    *this = std::move(changed);
}

// Appends one activity item to the issue's list, creating the list when absent. field is dropped
// when null, as tag, link, comment, work item and attachment items pass it.
void Store::record_activity(const std::string& issue_id, std::string category, std::string type, Json field,
                            Json added, Json removed) {
    Json item = {{"id", next_id("a")},
                 {"timestamp", now()},
                 {"author", user_ref(me())},
                 {"category", {{"id", std::move(category)}, {"$type", "ActivityCategory"}}},
                 {"field", std::move(field)},
                 {"target", {{"idReadable", issue_id}, {"$type", "Issue"}}},
                 {"added", std::move(added)},
                 {"removed", std::move(removed)},
                 {"$type", std::move(type)}};
    if (item["field"].is_null()) item.erase("field");
    activities[issue_id].push_back(std::move(item));
}

// The issue is looked up before the text is checked, so an unknown issue answers 404 even for a
// blank comment.
Json& Store::add_comment(std::string_view issue_id, std::string text, const Json& author) {
    const std::string readable = issue(issue_id)["idReadable"];
    if (trim(text).empty()) throw BadRequest("Comment text is required");
    Json comment = {{"id", next_id("4")}, {"text", std::move(text)}, {"created", now()}, {"updated", nullptr},
                    {"author", user_ref(author)}, {"deleted", false}, {"$type", "IssueComment"}};
    auto& list = comments[readable];
    // operator[] inserts null for a first comment, which is replaced by an empty array before the
    // push.
    if (list.is_null()) list = Json::array();
    list.push_back(comment);
    record_activity(readable, "CommentsCategory", "CommentActivityItem", nullptr, Json::array({comment}), Json::array());
    // A reference into the map's array, valid until that array grows.
    return list.back();
}

Json& Store::add_work_item(std::string_view issue_id, const Json& body, const Json& author) {
    const std::string readable = issue(issue_id)["idReadable"];
    const Json duration = body.value("duration", Json());
    // The duration is read like a period field, as integer minutes or else a presentation; zero,
    // negative or unreadable is rejected.
    const auto minutes = duration.contains("minutes") && duration["minutes"].is_number_integer()
                             ? std::optional(duration["minutes"].get<std::int64_t>())
                             : parse_period(text_of(duration, "presentation"));
    if (!minutes || *minutes <= 0) throw BadRequest("Work item duration is required");
    const std::int64_t date = body.contains("date") && body["date"].is_number_integer() ? body["date"].get<std::int64_t>() : now();
    Json item = {{"id", next_id("8")},
                 {"date", date},
                 {"duration", {{"minutes", *minutes}, {"presentation", period_text(*minutes)}, {"$type", "DurationValue"}}},
                 {"author", user_ref(author)},
                 {"creator", user_ref(me())},
                 {"text", text_of(body, "text")},
                 {"created", now()},
                 {"$type", "IssueWorkItem"}};
    auto& list = work_items[readable];
    if (list.is_null()) list = Json::array();
    list.push_back(item);
    std::int64_t spent = 0;
    // Spent time is recomputed as the sum over every work item, not incremented: items of 60 and
    // 30 minutes set it to 90, shown as "1h 30m". The set_field call records that change as well.
    for (const auto& each : list) spent += each["duration"]["minutes"].get<std::int64_t>();
    set_field(issue(readable), "Spent time", "", {{"minutes", spent}});
    record_activity(readable, "WorkItemCategory", "WorkItemActivityItem", nullptr, Json::array({item}), Json::array());
    return list.back();
}

Json& Store::add_attachment(std::string_view issue_id, std::string name, std::string content, std::string mime) {
    const std::string readable = issue(issue_id)["idReadable"];
    if (name.empty()) throw BadRequest("Attachment name is required");
    const std::string id = next_id("6");
    // The extension is what follows the last dot: "report.tar.gz" gives "gz", and a name without a
    // dot gives "".
    const auto dot = name.rfind('.');
    // url points at the download route, which answer lets through without the bearer token.
    Json attachment = {{"id", id},
                       {"name", name},
                       {"author", user_ref(me())},
                       {"created", now()},
                       {"size", content.size()},
                       {"extension", dot == std::string::npos ? "" : name.substr(dot + 1)},
                       {"mimeType", std::move(mime)},
                       {"url", fmt::format("/api/files/{}?sign=demo", id)},
                       {"$type", "IssueAttachment"}};
    // The bytes are kept apart from the entry, keyed by attachment id, for the download route.
    files[id] = std::move(content);
    auto& list = attachments[readable];
    if (list.is_null()) list = Json::array();
    list.push_back(attachment);
    record_activity(readable, "AttachmentsCategory", "AttachmentActivityItem", nullptr, Json::array({attachment}),
                    Json::array());
    return list.back();
}

Json& Store::create_article(const Json& body) {
    const std::string summary = required_summary(body, "Article");
    const Json& owner = owning_project(*this, body, "Article");
    Json parent = nullptr;
    // The parent is looked up by the value of its id member, readable or database; it is marked as
    // having children, and a missing parent answers 404.
    if (body.contains("parentArticle") && !body["parentArticle"].is_null()) {
        Json& found = article(text_of(body["parentArticle"], "id"));
        found["hasChildren"] = true;
        parent = {{"id", found["id"]}, {"idReadable", found["idReadable"]}, {"summary", found["summary"]},
                  {"$type", "Article"}};
    }
    // The readable id counts the project's existing articles: a project that already has two gets
    // "<shortName>-A-3".
    int number = 0;
    for (const auto& each : articles) {
        if (each["project"]["id"] == owner["id"]) ++number;
    }
    articles.push_back({{"id", next_id("13")},
                        {"idReadable", fmt::format("{}-A-{}", owner["shortName"].get<std::string>(), number + 1)},
                        {"summary", summary},
                        {"content", text_of(body, "content")},
                        {"created", now()},
                        {"updated", now()},
                        {"hasChildren", false},
                        {"parentArticle", std::move(parent)},
                        {"project", project_ref(owner)},
                        {"tags", Json::array()},
                        {"visibility", {{"$type", "UnlimitedVisibility"}}},
                        {"reporter", user_ref(me())},
                        {"$type", "Article"}});
    return articles.back();
}

// All checks run before any write, so a rejected update leaves the article unchanged.
void Store::update_article(Json& article, const Json& body) {
    for (const char* key : {"summary", "content"}) {
        if (body.contains(key) && !body[key].is_string()) throw BadRequest(fmt::format("Invalid value of {}", key));
    }
    if (body.contains("summary") && trim(body["summary"].get<std::string>()).empty()) {
        throw BadRequest("Article summary is required");
    }
    for (const char* key : {"summary", "content"}) {
        if (body.contains(key)) article[key] = body[key];
    }
    // Moves on with every write, even within one millisecond or under a fixed clock.
    article["updated"] = std::max(now(), article["updated"].get<std::int64_t>() + 1);
}

}  // namespace qlt::testing::demo
