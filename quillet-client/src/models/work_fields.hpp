/*
 * Describes how each work and activity model maps to JSON for the record layer: each
 * specialization gives a record name and a tuple of field descriptors, each pairing a JSON key
 * with a member pointer. The descriptor kind (defaulted, null_as_empty, optional, required or raw)
 * is what decides how that key is decoded and encoded. Nested records, such as the duration inside
 * a work item and the category and field inside an activity, are described by their own
 * specializations here, so the codec instantiations in work.cpp can use them.
 */
#pragma once

#include "json_record/record.hpp"
#include "models/issue_fields.hpp"
#include "quillet_client/models/work.hpp"

namespace quillet_client::json_record {

template <>
struct RecordTraits<models::WorkDuration> {
    using R = models::WorkDuration;
    static constexpr std::string_view name = "WorkDuration";
    static constexpr auto fields = std::tuple{
        defaulted("minutes", &R::minutes),
        defaulted("presentation", &R::presentation),
    };
};

template <>
struct RecordTraits<models::WorkItem> {
    using R = models::WorkItem;
    static constexpr std::string_view name = "WorkItem";
    static constexpr auto fields = std::tuple{
        defaulted("date", &R::date),
        defaulted("duration", &R::duration),
        defaulted("author", &R::author),
        defaulted("text", &R::text),
    };
};

// Same keys as WorkItem plus "id". It is a separate field list, so a change to WorkItem's fields
// must be repeated here.
template <>
struct RecordTraits<models::WorkItemFull> {
    using R = models::WorkItemFull;
    static constexpr std::string_view name = "WorkItemFull";
    static constexpr auto fields = std::tuple{
        defaulted("id", &R::id),
        defaulted("date", &R::date),
        defaulted("duration", &R::duration),
        defaulted("author", &R::author),
        defaulted("text", &R::text),
    };
};

// The three activity sub-records use null_as_empty for their strings, unlike the defaulted fields
// of the work records.
template <>
struct RecordTraits<models::ActivityCategory> {
    using R = models::ActivityCategory;
    static constexpr std::string_view name = "ActivityCategory";
    static constexpr auto fields = std::tuple{
        null_as_empty("id", &R::id),
    };
};

template <>
struct RecordTraits<models::ActivityCustomFieldRef> {
    using R = models::ActivityCustomFieldRef;
    static constexpr std::string_view name = "ActivityCustomFieldRef";
    static constexpr auto fields = std::tuple{
        null_as_empty("name", &R::name),
    };
};

template <>
struct RecordTraits<models::ActivityField> {
    using R = models::ActivityField;
    static constexpr std::string_view name = "ActivityField";
    static constexpr auto fields = std::tuple{
        null_as_empty("name", &R::name),
        optional("customField", &R::customField),
    };
};

template <>
struct RecordTraits<models::Activity> {
    using R = models::Activity;
    static constexpr std::string_view name = "Activity";
    // Of all fields in this file, only the activity's "id" is declared required; "added" and
    // "removed" are the only ones declared with raw.
    static constexpr auto fields = std::tuple{
        required("id", &R::id),
        defaulted("timestamp", &R::timestamp),
        defaulted("author", &R::author),
        defaulted("category", &R::category),
        optional("field", &R::field),
        raw("added", &R::added),
        raw("removed", &R::removed),
    };
};

}  // namespace quillet_client::json_record
