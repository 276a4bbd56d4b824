/*
 * Declares the JSON fields of the missing-work check's two records and explicitly instantiates
 * their codecs here, matching the extern declarations in the header.
 */
#include "api/work_check_records.hpp"

#include "json_record/record.hpp"

namespace quillet_client::json_record {

// The issue key is mandatory; the summary defaults when absent.
template <>
struct RecordTraits<api::AssignedIssue> {
    using R = api::AssignedIssue;
    static constexpr std::string_view name = "AssignedIssue";
    static constexpr auto fields = std::tuple{
        required("idReadable", &R::idReadable),
        defaulted("summary", &R::summary),
    };
};

// A work item without a date decodes as 0.
template <>
struct RecordTraits<api::WorkItemDateOnly> {
    using R = api::WorkItemDateOnly;
    static constexpr std::string_view name = "WorkItemDateOnly";
    static constexpr auto fields = std::tuple{
        defaulted("date", &R::date),
    };
};

}  // namespace quillet_client::json_record

namespace quillet_client {

template struct Codec<api::AssignedIssue>;
template struct Codec<api::WorkItemDateOnly>;

}  // namespace quillet_client
