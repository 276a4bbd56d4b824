#include "models/issue_fields.hpp"

namespace quillet_client {

using models::Author;
using models::CustomField;
using models::Issue;
using models::User;

template Issue decode_json<Issue>(std::string_view);
template std::vector<Issue> decode_json<std::vector<Issue>>(std::string_view);
template Issue decode_json_value<Issue>(const nlohmann::ordered_json&);
template std::vector<Issue> decode_json_value<std::vector<Issue>>(const nlohmann::ordered_json&);
template nlohmann::ordered_json to_json(const Issue&);
template nlohmann::ordered_json to_json(const std::vector<Issue>&);

template std::vector<CustomField> decode_json<std::vector<CustomField>>(std::string_view);
template std::vector<CustomField> decode_json_value<std::vector<CustomField>>(
    const nlohmann::ordered_json&);
template nlohmann::ordered_json to_json(const CustomField&);
template nlohmann::ordered_json to_json(const std::vector<CustomField>&);

template User decode_json<User>(std::string_view);
template std::vector<User> decode_json<std::vector<User>>(std::string_view);
template std::optional<User> decode_json<std::optional<User>>(std::string_view);
template nlohmann::ordered_json to_json(const User&);
template nlohmann::ordered_json to_json(const std::vector<User>&);

template Author decode_json<Author>(std::string_view);
template std::optional<Author> decode_json<std::optional<Author>>(std::string_view);
template nlohmann::ordered_json to_json(const Author&);

}  // namespace quillet_client
