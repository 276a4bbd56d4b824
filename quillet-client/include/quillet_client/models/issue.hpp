#pragma once

#include "quillet_client/json_record.hpp"
#include "quillet_client/json_value.hpp"
#include "quillet_client/models/agile.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillet_client::models {

// One custom field of an issue; `value` is exactly what the tracker sent.
struct CustomField {
    std::string name;
    JsonValue value;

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
extern template struct Codec<models::Issue>;
extern template struct Codec<models::CustomField>;
extern template struct Codec<models::User>;
extern template struct Codec<models::Author>;
}  // namespace quillet_client
