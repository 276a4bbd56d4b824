/*
 * Field lists for what hangs off one issue: link types, links, attachments and comments, plus
 * IssueInspect, which gathers an issue with its comments, work items, sprints, links and warnings.
 * ListedSize has no field list; its own read_into and write_json in the models namespace handle it
 * instead.
 */
#pragma once

#include "json_record/record.hpp"
#include "models/agile_fields.hpp"
#include "models/issue_fields.hpp"
#include "models/work_fields.hpp"
#include "quillet_client/models/issue_detail.hpp"

namespace quillet_client::models {

// Found by argument-dependent lookup from the generic reader and writer.
inline void read_into(json_record::JsonInput& input, ListedSize& out) {
    json_record::read_into(input, out.bytes);
    // The flag is set only after the bytes are read here, so it records that a size came through
    // this reader and was not left at its default.
    out.listed = true;
}

[[nodiscard]] inline nlohmann::ordered_json write_json(const ListedSize& size) {
    // Only the byte count is written; listed stays out of the output.
    return json_record::write_json(size.bytes);
}

}  // namespace quillet_client::models

namespace quillet_client::json_record {

template <>
struct RecordTraits<models::IssueLinkType> {
    using R = models::IssueLinkType;
    static constexpr std::string_view name = "IssueLinkType";
    static constexpr auto fields = std::tuple{
        null_as_empty("name", &R::name),
        optional("localizedName", &R::localizedName).skipped_when_absent(),
        optional("sourceToTarget", &R::sourceToTarget).skipped_when_absent(),
        optional("targetToSource", &R::targetToSource).skipped_when_absent(),
        null_as_empty("directed", &R::directed),
    };
};

template <>
struct RecordTraits<models::IssueLink> {
    using R = models::IssueLink;
    static constexpr std::string_view name = "IssueLink";
    // IssueLink has no required key; every member is defaulted or optional.
    static constexpr auto fields = std::tuple{
        defaulted("id", &R::id).skipped_when_empty(),
        optional("direction", &R::direction).skipped_when_absent(),
        defaulted("linkType", &R::linkType),
        defaulted("issues", &R::issues),
    };
};

template <>
struct RecordTraits<models::Attachment> {
    using R = models::Attachment;
    static constexpr std::string_view name = "Attachment";
    static constexpr auto fields = std::tuple{
        required("id", &R::id),
        defaulted("name", &R::name),
        defaulted("url", &R::url),
        defaulted("size", &R::size),
        defaulted("mimeType", &R::mimeType),
        defaulted("created", &R::created),
        defaulted("author", &R::author),
    };
};

template <>
struct RecordTraits<models::IssueComment> {
    using R = models::IssueComment;
    static constexpr std::string_view name = "IssueComment";
    static constexpr auto fields = std::tuple{
        required("id", &R::id),
        optional("created", &R::created),
        optional("updated", &R::updated),
        null_as_empty("text", &R::text),
        defaulted("author", &R::author),
    };
};

// Never read: put together by the inspection.
template <>
struct RecordTraits<models::IssueInspect> {
    using R = models::IssueInspect;
    static constexpr std::string_view name = "IssueInspect";
    static constexpr auto fields = std::tuple{
        defaulted("issue", &R::issue),
        defaulted("comments", &R::comments),
        defaulted("workItems", &R::workItems),
        defaulted("sprints", &R::sprints),
        defaulted("links", &R::links),
        defaulted("warnings", &R::warnings),
    };
};

}  // namespace quillet_client::json_record
