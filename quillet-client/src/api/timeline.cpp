/*
 * Builds timeline entries for issues. build_timeline takes ids given directly or resolved from a
 * search query, fetches each issue with the timeline field projection, and turns it into an entry
 * through timeline_entry_from_issue. An entry reads start, due, estimation and assignee from the
 * first custom field of each configured name. When there is no due date, the end date is derived
 * from the start plus the estimation. Links are sorted into dependencies, children and a parent by
 * matching the configured link verbs case-insensitively, and the record traits tell the shared
 * JSON record reader which keys are required and which default.
 */
#include "quillet_client/api/timeline.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <optional>

#include "api/support.hpp"
#include "json_value_encoding.hpp"
#include "json_record/record.hpp"
#include "models/issue_detail_fields.hpp"
#include "models/issue_fields.hpp"
#include "quillet_client/api/paging.hpp"
#include "quillet_client/output.hpp"
#include "quillet_client/models/timeline.hpp"
#include "quillet_client/text.hpp"

namespace quillet_client::api {

namespace {

// The one key the query resolution reads of each match.
struct IdOnly {
    // The only key requested of each query match; the traits below make it required.
    std::string idReadable;
};

}  // namespace

}  // namespace quillet_client::api

namespace quillet_client::json_record {

// idReadable must be present in the reply; summary, custom fields and links fall back to their
// defaults when absent.
template <>
struct RecordTraits<api::RawTimelineIssue> {
    using R = api::RawTimelineIssue;
    static constexpr std::string_view name = "RawTimelineIssue";
    static constexpr auto fields = std::tuple{
        required("idReadable", &R::idReadable),
        defaulted("summary", &R::summary),
        defaulted("customFields", &R::customFields),
        defaulted("links", &R::links),
    };
};

template <>
struct RecordTraits<api::IdOnly> {
    using R = api::IdOnly;
    static constexpr std::string_view name = "IdOnly";
    static constexpr auto fields = std::tuple{
        required("idReadable", &R::idReadable),
    };
};

}  // namespace quillet_client::json_record

namespace quillet_client {
// Explicitly instantiates the raw issue codec in this file.
template struct Codec<api::RawTimelineIssue>;
}  // namespace quillet_client

namespace quillet_client::api {

namespace {

// 24 × 60 × 60 × 1000 = 86,400,000; computed end dates advance by whole days of this length.
constexpr std::int64_t millis_per_day = 86'400'000;

using json_encoding::Tag;
using json_encoding::View;

// A JSON integer that fits a signed 64-bit count; fractions, exponents and wider numbers do not.
std::optional<std::int64_t> as_int64(View value) {
    const auto tag = value.tag();
    if (tag == Tag::unsigned_integer) {
        const auto unsigned_value = value.json().get<std::uint64_t>();
        // An unsigned value above 9,223,372,036,854,775,807 gives none instead of wrapping to a
        // negative count.
        if (unsigned_value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(unsigned_value);
    }
    if (tag == Tag::signed_integer) {
        return value.json().get<std::int64_t>();
    }
    return std::nullopt;
}

// None when the key is absent or its value is not an integer in range.
std::optional<std::int64_t> member_int64(View value, std::string_view key) {
    const auto member = value.member(key);
    return member ? as_int64(*member) : std::nullopt;
}

// The value of the first field with this name; later fields of the same name are never read.
const JsonValue* first_field(const RawTimelineIssue& issue, std::string_view name) {
    for (const auto& field : issue.customFields) {
        if (field.name == name) {
            return &field.value;
        }
    }
    return nullptr;
}

// Epoch milliseconds, given plainly or as an object's "value".
std::optional<std::int64_t> date_of(const JsonValue* value) {
    // An absent field gives no date.
    if (value == nullptr) {
        return std::nullopt;
    }
    const View read = json_encoding::view(*value);
    // For example, 1700000000000 is returned as it is, {"value": 1700000000000} falls through to
    // the member read, and a string or a float gives none.
    if (auto plain = as_int64(read)) {
        return plain;
    }
    return member_int64(read, "value");
}

// Start plus the estimation in whole working days (rounded up); none when that would overflow.
std::optional<std::int64_t> computed_end(std::int64_t start, std::int64_t estimation, std::int64_t minutes_per_day) {
    // A day length below one minute counts as one, which also keeps the division and modulo below
    // from dividing by zero.
    const std::int64_t per_day = minutes_per_day < 1 ? 1 : minutes_per_day;
    // Ceiling division with 480 minutes per day: 960 gives 2 days and 961 gives 3.
    const std::int64_t days = estimation / per_day + (estimation % per_day != 0 ? 1 : 0);
    std::int64_t span = 0;
    std::int64_t end = 0;
    // These GCC/Clang builtins report overflow instead of wrapping. An overflow of days ×
    // 86,400,000 or of start + span gives no end.
    if (__builtin_mul_overflow(days, millis_per_day, &span) || __builtin_add_overflow(start, span, &end)) {
        return std::nullopt;
    }
    return end;
}

// Names and config are compared after ASCII lower-casing. The verb that describes a link from this
// issue's side is the inward name for INWARD links and the outward name otherwise.
void add_links(const RawTimelineIssue& issue, const TimelineConfig& config, TimelineEntry& entry) {
    const auto dependency = text::lower_ascii(config.dependency_link);
    const auto aggregation = text::lower_ascii(config.aggregation_link);
    for (const auto& link : issue.links) {
        const auto outward = text::lower_ascii(link.linkType.sourceToTarget.value_or(""));
        const auto inward = text::lower_ascii(link.linkType.targetToSource.value_or(""));
        const auto& verb = link.direction == "INWARD" ? inward : outward;
        if (verb == dependency) {
            for (const auto& linked : link.issues) {
                entry.dependencies.push_back(linked.idReadable);
            }
        }
        // Only link types that name the aggregation on either side take part in the parent and
        // child sorting.
        if (outward != aggregation && inward != aggregation) {
            continue;
        }
        // When this side reads as the aggregation verb, the linked issues are children. Otherwise
        // the aggregation is seen from the other side: the first issue of the first such link
        // becomes the parent, and later ones are ignored.
        if (verb == aggregation) {
            for (const auto& linked : link.issues) {
                entry.children.push_back(linked.idReadable);
            }
        } else if (!entry.parent && !link.issues.empty()) {
            entry.parent = link.issues.front().idReadable;
        }
    }
}

}  // namespace

TimelineEntry timeline_entry_from_issue(const RawTimelineIssue& issue, const TimelineConfig& config) {
    TimelineEntry entry;
    entry.id = issue.idReadable;
    entry.summary = issue.summary;
    const auto start = date_of(first_field(issue, config.start_field));
    const auto due = date_of(first_field(issue, config.due_field));
    const auto* estimation_value = first_field(issue, config.estimation_field);
    // The estimation comes from the field's "minutes" member; it is none when the field or the
    // member is missing.
    const auto estimation =
        estimation_value == nullptr ? std::nullopt : member_int64(json_encoding::view(*estimation_value), "minutes");
    entry.estimation_minutes = estimation;

    std::optional<std::int64_t> end;
    // A due date wins and is marked as stored. Otherwise an end is computed only from a positive
    // estimation and a known start, and it is marked as computed only if no overflow occurred. For
    // example, start 0, estimation 600 and 480 minutes per day give 2 days, an end at 172,800,000.
    if (due) {
        end = due;
        entry.end_date_stored = true;
    } else if (estimation && *estimation >= 1 && start) {
        end = computed_end(*start, *estimation, config.minutes_per_day);
        if (end) {
            entry.end_date_stored = false;
        }
    }
    if (start) {
        // Dates are rendered as year-month-day in UTC.
        entry.start_date = output::format_ymd_utc(*start);
    }
    if (end) {
        entry.end_date = output::format_ymd_utc(*end);
    }
    if (const auto* assignee = first_field(issue, config.assignee_field)) {
        const auto names = output::extract_assignee_names(*assignee);
        // An empty name list leaves the assignee unset instead of setting it to an empty string.
        if (!names.empty()) {
            entry.assignee = fmt::format("{}", fmt::join(names, ", "));
        }
    }
    add_links(issue, config, entry);
    return entry;
}

// The query is percent-encoded into the search URL, and read_all pages through all matches. Ids
// keep the order in which the server returns them.
std::vector<std::string> resolve_timeline_ids(const Client& client, std::string_view query) {
    const auto matches =
        read_all<IdOnly>(client, fmt::format("/api/issues?fields=idReadable&query={}", encode_component(query)));
    std::vector<std::string> ids;
    ids.reserve(matches.size());
    for (const auto& match : matches) {
        ids.push_back(match.idReadable);
    }
    return ids;
}

// One GET is made per id, in order. Any failed fetch throws, and no partial timeline is returned.
// path_segment refuses an empty, "." or ".." id before its request.
Timeline build_timeline(const Client& client, const TimelineSelector& selector, const TimelineConfig& config) {
    const auto ids = std::holds_alternative<TimelineSelector::Ids>(selector.selection)
                         ? std::get<TimelineSelector::Ids>(selector.selection).ids
                         : resolve_timeline_ids(client, std::get<TimelineSelector::Query>(selector.selection).query);
    Timeline timeline;
    timeline.entries.reserve(ids.size());
    for (const auto& id : ids) {
        const auto issue = detail::get<RawTimelineIssue>(
            client, fmt::format("/api/issues/{}?fields={}", path_segment(id), TIMELINE_ISSUE_FIELDS));
        timeline.entries.push_back(timeline_entry_from_issue(issue, config));
    }
    return timeline;
}

}  // namespace quillet_client::api
