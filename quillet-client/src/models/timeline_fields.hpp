/*
 * Field lists for a computed timeline and its entries. The keys are snake_case, unlike the
 * camelCase of the other records, and each optional entry member is marked skipped_when_absent.
 */
#pragma once

#include "json_record/record.hpp"
#include "quillet_client/models/timeline.hpp"

namespace quillet_client::json_record {

// Timelines are computed, never read; only their writing rules matter.
template <>
struct RecordTraits<models::TimelineEntry> {
    using R = models::TimelineEntry;
    static constexpr std::string_view name = "TimelineEntry";
    static constexpr auto fields = std::tuple{
        defaulted("id", &R::id),
        defaulted("summary", &R::summary),
        optional("start_date", &R::start_date).skipped_when_absent(),
        optional("estimation_minutes", &R::estimation_minutes).skipped_when_absent(),
        optional("end_date", &R::end_date).skipped_when_absent(),
        optional("end_date_stored", &R::end_date_stored).skipped_when_absent(),
        optional("assignee", &R::assignee).skipped_when_absent(),
        defaulted("dependencies", &R::dependencies),
        optional("parent", &R::parent).skipped_when_absent(),
        defaulted("children", &R::children),
    };
};

template <>
struct RecordTraits<models::Timeline> {
    using R = models::Timeline;
    static constexpr std::string_view name = "Timeline";
    static constexpr auto fields = std::tuple{
        defaulted("entries", &R::entries),
    };
};

}  // namespace quillet_client::json_record
