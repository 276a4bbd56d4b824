/*
 * Reads an issue's custom fields and sets single fields such as State, enum values, Estimation and
 * dates. Each update posts a "customFields" array holding one field whose "$type" names an
 * issue-side field type. post_with_type_retry first tries a default type. On a 400 reply it reads
 * the project's field settings, maps the project-side type of the field with that name to its
 * issue-side type, and posts once more with it. The project is found from the part of the issue id
 * before its last hyphen.
 */
#include <cstdint>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "api/support.hpp"
#include "json_members.hpp"
#include "json_record/record.hpp"
#include "models/issue_fields.hpp"
#include "quillet_client/api/custom_fields.hpp"
#include "quillet_client/api/paging.hpp"
#include "quillet_client/api/projects.hpp"
#include "quillet_client/models/project.hpp"
#include "quillet_client/output.hpp"

namespace quillet_client::api {
namespace {

// The reply of the custom-field listing of one issue.
struct CustomFieldsOnly {
    std::vector<CustomField> customFields;
};

}  // namespace
}  // namespace quillet_client::api

namespace quillet_client::json_record {

// Tells json_record how to decode CustomFieldsOnly: the one member "customFields" is bound to the
// struct's field of that name.
template <>
struct RecordTraits<api::CustomFieldsOnly> {
    using R = api::CustomFieldsOnly;
    static constexpr std::string_view name = "CustomFieldsOnly";
    static constexpr auto fields = std::tuple{
        defaulted("customFields", &R::customFields),
    };
};

}  // namespace quillet_client::json_record

namespace quillet_client::api {

namespace {

using Json = nlohmann::ordered_json;

// Only project-side types ending in this exact text can be mapped to an issue-side type.
constexpr std::string_view project_side_suffix = "ProjectCustomField";
constexpr int http_bad_request = 400;

// The fields selector is appended as given, without encoding; only the issue id is passed through
// path_segment.
std::string update_path(std::string_view template_tail, std::string_view issue_id) {
    return fmt::format("/api/issues/{}?fields={}", path_segment(issue_id), template_tail);
}

// Produces {"customFields":[{"name":…,"$type":…,"value":…}]}, so each update changes exactly one
// field.
Json update_body(std::string_view field_name, std::string_view field_type, Json value) {
    Json field = Json::object();
    field["name"] = field_name;
    field["$type"] = field_type;
    field["value"] = std::move(value);
    Json body = Json::object();
    body["customFields"] = Json::array({std::move(field)});
    return body;
}

Json named_value(std::string_view name) {
    Json value = Json::object();
    value["name"] = name;
    return value;
}

// Gives an empty string when "field" or its "name" is missing, so such entries can only match an
// empty field name.
std::string entry_field_name(const Json& entry) {
    const Json* field = json_members::member(entry, "field");
    const std::string* name = field ? json_members::string_member(*field, "name") : nullptr;
    return name ? *name : std::string{};
}

// Replaces the suffix; for example, "EnumProjectCustomField" becomes "EnumIssueCustomField". A
// missing "$type", or one without the suffix, gives nullopt.
std::optional<std::string> issue_side_type(const Json& entry) {
    const std::string* type = json_members::string_member(entry, "$type");
    if (!type || !std::string_view(*type).ends_with(project_side_suffix)) {
        return std::nullopt;
    }
    return type->substr(0, type->size() - project_side_suffix.size()) + "IssueCustomField";
}

// Every lookup failure (an issue id with no project prefix, an unknown project, or an ApiError
// while listing) becomes nullopt. The caller then falls back to raising the error of the first
// post.
std::optional<std::vector<Json>> project_field_settings(const Client& client, std::string_view issue_id) {
    const auto short_name = project_short_from_issue_id(issue_id);
    if (!short_name) {
        return std::nullopt;
    }
    try {
        const auto project = get_project(client, *short_name);
        return read_all<Json>(client, fmt::format("/api/admin/projects/{}/customFields?fields=$type,field(name)",
                                                  path_segment(project.id)));
    } catch (const ApiError&) {
        return std::nullopt;
    }
}

}  // namespace

// The value subfields requested cover several kinds of value (named, user, period, text), so one
// read serves all field types.
std::vector<CustomField> list_issue_custom_fields(const Client& client, std::string_view issue_id) {
    return detail::get<CustomFieldsOnly>(
               client, fmt::format("/api/issues/{}?fields=customFields(name,value($type,name,presentation,fullName,"
                                   "login,minutes,text))",
                                   path_segment(issue_id)))
        .customFields;
}

// The prefix before the last hyphen: "ABC-12" gives "ABC" and "A-B-7" gives "A-B". An id with no
// hyphen, or one that starts with its only hyphen such as "-5", gives nullopt.
std::optional<std::string_view> project_short_from_issue_id(std::string_view issue_id) {
    const auto last_hyphen = issue_id.rfind('-');
    if (last_hyphen == std::string_view::npos || last_hyphen == 0) {
        return std::nullopt;
    }
    return issue_id.substr(0, last_hyphen);
}

std::optional<std::string> discover_issue_field_type(const Client& client, std::string_view issue_id,
                                                     std::string_view field_name) {
    const auto settings = project_field_settings(client, issue_id);
    if (!settings) {
        return std::nullopt;
    }
    // The first entry with the wanted name decides the result. If its type cannot be mapped, later
    // entries are not checked.
    for (const auto& entry : *settings) {
        if (entry_field_name(entry) == field_name) {
            return issue_side_type(entry);
        }
    }
    return std::nullopt;
}

// At most two posts are made. Only a status error of exactly 400 leads to a second try; any other
// ClientError is raised at once as ApiError::client. The retry is also skipped when discovery
// fails or returns the default type again, and the first error is raised instead. build_body is
// called once per attempt with the type for that attempt.
void post_with_type_retry(const Client& client, std::string_view path, std::string_view issue_id,
                          std::string_view field_name, std::string_view default_type,
                          const BodyBuilder& build_body) {
    try {
        client.post_ignore(path, build_body(default_type));
        return;
    } catch (const ClientError& first) {
        if (first.kind() != ClientError::Kind::status || first.status() != http_bad_request) {
            raise(ApiError::client(first));
        }
        const auto discovered = discover_issue_field_type(client, issue_id, field_name);
        if (!discovered || *discovered == default_type) {
            raise(ApiError::client(first));
        }
        // A failure of the second post goes through via_client, not back to the 400 check, so
        // there is no third attempt.
        detail::via_client([&] { client.post_ignore(path, build_body(*discovered)); });
    }
}

// The new state is sent as a named value, {"name": state}.
void update_state(const Client& client, std::string_view issue_id, std::string_view state) {
    post_with_type_retry(client, update_path("idReadable,customFields(name,value(name))", issue_id), issue_id,
                         "State", "StateIssueCustomField",
                         [&](std::string_view type) { return update_body("State", type, named_value(state)); });
}

void update_enum_field(const Client& client, std::string_view issue_id, std::string_view field_name,
                       std::string_view value) {
    post_with_type_retry(
        client, update_path("idReadable,customFields(name,value(name))", issue_id), issue_id, field_name,
        "SingleEnumIssueCustomField",
        [&](std::string_view type) { return update_body(field_name, type, named_value(value)); });
}

// A zero is not rejected here and is sent as "0m". For example, 45 minutes becomes
// {"presentation":"45m","$type":"PeriodValue"}.
void update_estimation(const Client& client, std::string_view issue_id, std::uint32_t minutes) {
    Json period = Json::object();
    period["presentation"] = fmt::format("{}m", minutes);
    period["$type"] = "PeriodValue";
    post_with_type_retry(client, update_path("idReadable,customFields(name,value(presentation))", issue_id),
                         issue_id, "Estimation", "PeriodIssueCustomField",
                         [&](std::string_view type) { return update_body("Estimation", type, period); });
}

void set_date_field(const Client& client, std::string_view issue_id, std::string_view field_name,
                    std::string_view date) {
    std::int64_t millis = 0;
    // Any std::exception from parsing becomes ApiError::invalid with the same message, raised
    // before any request is made. The field value is then posted as a bare number of milliseconds.
    try {
        millis = output::parse_ymd_to_ms_utc(date);
    } catch (const std::exception& error) {
        raise(ApiError::invalid(error.what()));
    }
    post_with_type_retry(client, update_path("idReadable,customFields(name,value)", issue_id), issue_id,
                         field_name, "DateIssueCustomField",
                         [&](std::string_view type) { return update_body(field_name, type, Json(millis)); });
}

}  // namespace quillet_client::api
