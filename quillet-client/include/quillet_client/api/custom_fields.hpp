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
struct CustomField;
}

// An issue's custom fields, and their updates, with the field's type looked up in the project when the first guess
// is refused. Failures throw ApiError.
namespace quillet_client::api {

using models::CustomField;

// Every custom field of the issue with its raw value, in reply order, in one request.
[[nodiscard]] std::vector<CustomField> list_issue_custom_fields(const Client& client, std::string_view issue_id);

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

}  // namespace quillet_client::api
