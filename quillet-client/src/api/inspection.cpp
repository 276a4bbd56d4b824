/*
 * Gathers a full view of one issue. The main issue read must succeed. Comments, work items,
 * sprints and links are each read separately, and a failed read adds a warning and leaves its list
 * empty. Links are read as raw JSON and decoded one entry at a time, so a bad entry is skipped
 * with a warning instead of losing all links. Activities are listed with optional category and
 * time filters, and paging stops once the limit is reached.
 */
#include "quillet_client/api/inspection.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <iterator>
#include <utility>

#include "api/support.hpp"
#include "quillet_client/api/issues.hpp"
#include "quillet_client/api/paging.hpp"
#include "quillet_client/models/issue_detail.hpp"
#include "quillet_client/models/work.hpp"

namespace quillet_client::api {

namespace {

using models::IssueComment;
using models::IssueLink;
using models::WorkItem;

// Runs one secondary read of the inspection; its failure becomes a warning and an empty list.
template <class Read>
auto or_warning(std::vector<std::string>& warnings, std::string_view what, Read&& read) -> decltype(read()) {
    // Only ApiError is caught; any other exception ends the inspection. The "return {}"
    // value-initialises the read's result type, which is an empty list for the reads here.
    try {
        return std::forward<Read>(read)();
    } catch (const ApiError& error) {
        warnings.push_back(fmt::format("{}: {}", what, error.message()));
        return {};
    }
}

// Every entry that decodes; each one that does not is named by its position in a warning.
std::vector<IssueLink> decode_links(const std::vector<nlohmann::ordered_json>& entries,
                                    std::vector<std::string>& warnings) {
    std::vector<IssueLink> links;
    // The index in the warning is the entry's position in the raw list; for example, "links:
    // skipped entry 2: …".
    for (std::size_t i = 0; i < entries.size(); ++i) {
        try {
            links.push_back(decode_json_value<IssueLink>(entries[i]));
        } catch (const DecodeError& error) {
            warnings.push_back(fmt::format("links: skipped entry {}: {}", i, error.what()));
        }
    }
    return links;
}

}  // namespace

IssueInspect inspect_issue(const Client& client, std::string_view issue_id) {
    // The id is encoded once and reused for every path. list_issue_sprints is given the raw id
    // because it encodes the id itself.
    const auto id = path_segment(issue_id);
    IssueInspect inspect;
    // This read is not wrapped in or_warning, so its failure ends the whole inspection.
    inspect.issue = detail::get<models::Issue>(client, fmt::format("/api/issues/{}?fields={}", id, INSPECT_ISSUE_FIELDS));
    auto& warnings = inspect.warnings;
    inspect.comments = or_warning(warnings, "comments", [&] {
        return read_all<IssueComment>(
            client, fmt::format("/api/issues/{}/comments?fields=id,created,updated,text,author(login,fullName)", id));
    });
    inspect.workItems = or_warning(warnings, "work items", [&] {
        return read_all<WorkItem>(
            client, fmt::format("/api/issues/{}/timeTracking/workItems?fields=date,duration(minutes,presentation),"
                                "author(login,fullName),text",
                                id));
    });
    inspect.sprints = or_warning(warnings, "sprints", [&] { return list_issue_sprints(client, issue_id); });
    // If the links read fails, the entry list is empty and decode_links adds nothing more.
    const auto entries = or_warning(warnings, "links", [&] {
        return read_all<nlohmann::ordered_json>(
            client, fmt::format("/api/issues/{}/links?fields=linkType(name,localizedName,sourceToTarget,"
                                "targetToSource,directed),issues(idReadable,summary,resolved)",
                                id));
    });
    inspect.links = decode_links(entries, warnings);
    return inspect;
}

std::vector<Activity> list_issue_activities(const Client& client, std::string_view issue_id,
                                            const std::vector<std::string>& categories,
                                            std::optional<std::int64_t> start, std::optional<std::int64_t> end,
                                            std::size_t limit) {
    auto base = fmt::format("/api/issues/{}/activities?fields={}", path_segment(issue_id), ACTIVITY_FIELDS);
    if (!categories.empty()) {
        // The categories are joined first and then encoded as one value; for example, {"A","B"}
        // becomes the encoded form of "A,B".
        base += "&categories=" + encode_component(fmt::format("{}", fmt::join(categories, ",")));
    }
    if (start) {
        base += fmt::format("&start={}", *start);
    }
    if (end) {
        base += fmt::format("&end={}", *end);
    }
    // Not read_all: the limit ends the read early.
    std::vector<Activity> collected;
    read_paged<Activity>(client, base, [&](std::vector<Activity>& page, std::uint64_t) {
        collected.insert(collected.end(), std::make_move_iterator(page.begin()), std::make_move_iterator(page.end()));
        // Reports stop as soon as the count reaches the limit. A limit of 0 still reads one page,
        // which is then trimmed to nothing.
        return collected.size() >= limit ? AfterPage::stop : AfterPage::read_on;
    });
    // The last page can push the count past the limit. For example, if 50 items are collected with
    // a limit of 30, the last 20 are dropped.
    if (collected.size() > limit) {
        collected.resize(limit);
    }
    return collected;
}

}  // namespace quillet_client::api
