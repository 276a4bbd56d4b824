#pragma once

// Links, attachments and comments of an issue, and everything `issue inspect` gathers.

#include "quillet_client/json_record.hpp"
#include "quillet_client/models/agile.hpp"
#include "quillet_client/models/issue.hpp"
#include "quillet_client/models/work.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillet_client::models {

// A kind of link between issues.
struct IssueLinkType {
    std::string name;
    std::optional<std::string> localizedName;
    std::optional<std::string> sourceToTarget;  // the outward verb
    std::optional<std::string> targetToSource;  // the inward verb
    bool directed = false;

    bool operator==(const IssueLinkType&) const = default;
};

// One link of an issue, as seen from that issue.
struct IssueLink {
    std::string id;  // empty when the reply did not carry it
    std::optional<std::string> direction;
    IssueLinkType linkType;
    std::vector<Issue> issues;  // the issues at the other end

    bool operator==(const IssueLink&) const = default;
};

// A size in bytes that knows whether the reply carried it, so a download is checked only
// against a size the tracker sent; written as the number either way.
struct ListedSize {
    std::int64_t bytes = 0;
    bool listed = false;

    bool operator==(const ListedSize&) const = default;
};

// One file attached to an issue.
struct Attachment {
    std::string id;
    std::string name;
    std::string url;  // usually relative to the tracker's base address
    ListedSize size;
    std::string mimeType;
    std::int64_t created = 0;  // epoch milliseconds
    Author author;

    bool operator==(const Attachment&) const = default;
};

struct IssueComment {
    std::string id;
    std::optional<std::int64_t> created;  // epoch milliseconds
    std::optional<std::int64_t> updated;  // epoch milliseconds
    std::string text;
    Author author;

    bool operator==(const IssueComment&) const = default;
};

// Everything `issue inspect` gathers about one issue; `warnings` names the parts that
// could not be read.
struct IssueInspect {
    Issue issue;
    std::vector<IssueComment> comments;
    std::vector<WorkItem> workItems;
    std::vector<Sprint> sprints;
    std::vector<IssueLink> links;
    std::vector<std::string> warnings;

    bool operator==(const IssueInspect&) const = default;
};

}  // namespace quillet_client::models

namespace quillet_client {
extern template struct Codec<models::IssueLinkType>;
extern template struct Codec<models::IssueLink>;
extern template struct Codec<models::Attachment>;
extern template struct Codec<models::IssueComment>;
extern template struct Codec<models::IssueInspect>;
}  // namespace quillet_client
