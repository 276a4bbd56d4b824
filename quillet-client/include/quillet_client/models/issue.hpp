#pragma once

#include "quillet_client/json_record.hpp"
#include "quillet_client/models/agile.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillet_client::models {

// One custom field of an issue; `value` is exactly what the tracker sent.
struct CustomField {
    std::string name;
    nlohmann::ordered_json value;

    bool operator==(const CustomField&) const = default;
};

struct Issue {
    std::string idReadable;  // project short name, hyphen, number
    std::string summary;
    std::string description;
    std::optional<std::int64_t> resolved;  // epoch milliseconds; absent while unresolved
    std::vector<CustomField> customFields;
    std::vector<Sprint> sprints;

    bool operator==(const Issue&) const = default;
};

struct User {
    std::string id;
    std::string login;
    std::string fullName;
    std::string email;
    bool banned = false;

    bool operator==(const User&) const = default;
};

// The person named in comments, work items, activities, attachments and articles.
struct Author {
    std::string login;
    std::string fullName;

    bool operator==(const Author&) const = default;
};

}  // namespace quillet_client::models

namespace quillet_client {
extern template models::Issue decode_json<models::Issue>(std::string_view);
extern template std::vector<models::Issue> decode_json<std::vector<models::Issue>>(
    std::string_view);
extern template models::Issue decode_json_value<models::Issue>(const nlohmann::ordered_json&);
extern template std::vector<models::Issue> decode_json_value<std::vector<models::Issue>>(
    const nlohmann::ordered_json&);
extern template nlohmann::ordered_json to_json(const models::Issue&);
extern template nlohmann::ordered_json to_json(const std::vector<models::Issue>&);

extern template std::vector<models::CustomField>
decode_json<std::vector<models::CustomField>>(std::string_view);
extern template std::vector<models::CustomField>
decode_json_value<std::vector<models::CustomField>>(const nlohmann::ordered_json&);
extern template nlohmann::ordered_json to_json(const models::CustomField&);
extern template nlohmann::ordered_json to_json(const std::vector<models::CustomField>&);

extern template models::User decode_json<models::User>(std::string_view);
extern template std::vector<models::User> decode_json<std::vector<models::User>>(
    std::string_view);
extern template std::optional<models::User> decode_json<std::optional<models::User>>(
    std::string_view);
extern template nlohmann::ordered_json to_json(const models::User&);
extern template nlohmann::ordered_json to_json(const std::vector<models::User>&);

extern template models::Author decode_json<models::Author>(std::string_view);
extern template std::optional<models::Author> decode_json<std::optional<models::Author>>(
    std::string_view);
extern template nlohmann::ordered_json to_json(const models::Author&);
}  // namespace quillet_client
