/*
 * Field lists for issues, their custom fields, users and authors. An issue's sprints use the agile
 * field lists included above, and the article, issue detail and project field headers include this
 * one to reuse these records.
 */
#pragma once

#include "json_record/record.hpp"
#include "models/agile_fields.hpp"
#include "quillet_client/models/issue.hpp"

namespace quillet_client::json_record {

template <>
struct RecordTraits<models::CustomField> {
    using R = models::CustomField;
    static constexpr std::string_view name = "CustomField";
    static constexpr auto fields = std::tuple{
        required("name", &R::name),
        raw("value", &R::value),
    };
};

template <>
struct RecordTraits<models::Issue> {
    using R = models::Issue;
    static constexpr std::string_view name = "Issue";
    static constexpr auto fields = std::tuple{
        required("idReadable", &R::idReadable),
        null_as_empty("summary", &R::summary),
        null_as_empty("description", &R::description),
        optional("resolved", &R::resolved).skipped_when_absent(),
        defaulted("customFields", &R::customFields),
        defaulted("sprints", &R::sprints).skipped_when_empty(),
    };
};

template <>
struct RecordTraits<models::User> {
    using R = models::User;
    static constexpr std::string_view name = "User";
    static constexpr auto fields = std::tuple{
        null_as_empty("id", &R::id),
        null_as_empty("login", &R::login),
        null_as_empty("fullName", &R::fullName),
        null_as_empty("email", &R::email),
        defaulted("banned", &R::banned),
    };
};

template <>
struct RecordTraits<models::Author> {
    using R = models::Author;
    static constexpr std::string_view name = "Author";
    static constexpr auto fields = std::tuple{
        null_as_empty("login", &R::login),
        null_as_empty("fullName", &R::fullName),
    };
};

}  // namespace quillet_client::json_record
