/*
 * Lists link types and finds which of an issue's links a user's text refers to. Matching runs in
 * three passes, each comparing ASCII case-insensitively after trimming the text: first the verb
 * from the issue's own side, then either verb, then the type's name or localized name. In each
 * pass the first link in list order wins. When nothing matches, link_slot_not_found builds an
 * error listing every distinct verb in sorted order.
 */
#include <algorithm>
#include <optional>

#include <fmt/format.h>

#include "quillet_client/api/links.hpp"
#include "quillet_client/api/paging.hpp"
#include "quillet_client/models/issue_detail.hpp"
#include "quillet_client/text.hpp"

namespace quillet_client::api {

namespace {

[[nodiscard]] bool matches(const std::optional<std::string>& verb, std::string_view text) {
    // An absent or empty verb never matches, even against blank text.
    return verb && !verb->empty() && text::equal_ascii_case_insensitive(*verb, text);
}

// The link's verb as the issue sees it: the inward one only for an INWARD link.
[[nodiscard]] const std::optional<std::string>& own_verb(const IssueLink& link) {
    // The direction must equal "INWARD" exactly; any other value, including a different case, uses
    // sourceToTarget.
    return link.direction == "INWARD" ? link.linkType.targetToSource : link.linkType.sourceToTarget;
}

template <class Match>
[[nodiscard]] const IssueLink* first_link(const std::vector<IssueLink>& links, Match match) {
    const auto found = std::find_if(links.begin(), links.end(), match);
    return found == links.end() ? nullptr : &*found;
}

}  // namespace

std::vector<IssueLinkType> list_link_types(const Client& client) {
    return read_all<IssueLinkType>(client,
                                   "/api/issueLinkTypes?fields=name,localizedName,sourceToTarget,targetToSource,directed");
}

// Sorting is by byte value and case-sensitive, so "Blocks" and "blocks" both stay. For example,
// {"blocks","is blocked by","blocks"} gives "blocks, is blocked by".
std::string join_available(std::vector<std::string> verbs) {
    if (verbs.empty()) {
        return "(none)";
    }
    std::sort(verbs.begin(), verbs.end());
    verbs.erase(std::unique(verbs.begin(), verbs.end()), verbs.end());
    return fmt::format("{}", fmt::join(verbs, ", "));
}

const IssueLink* resolve_link_slot(const std::vector<IssueLink>& links, std::string_view text) {
    const auto wanted = text::trim_white_space(text);
    if (const auto* link = first_link(links, [&](const IssueLink& l) { return matches(own_verb(l), wanted); })) {
        return link;
    }
    // This second pass matches text that names the other side's verb when no link matched from its
    // own side.
    if (const auto* link = first_link(links, [&](const IssueLink& l) {
            return matches(l.linkType.sourceToTarget, wanted) || matches(l.linkType.targetToSource, wanted);
        })) {
        return link;
    }
    // A name takes part even when empty, so only a blank text can match an empty name.
    return first_link(links, [&](const IssueLink& l) {
        return text::equal_ascii_case_insensitive(l.linkType.name, wanted) ||
               (l.linkType.localizedName && text::equal_ascii_case_insensitive(*l.linkType.localizedName, wanted));
    });
}

ApiError link_slot_not_found(const std::vector<IssueLink>& links, std::string_view text) {
    std::vector<std::string> verbs;
    // Verbs are collected from both sides of every link, and empty ones are skipped.
    for (const auto& link : links) {
        for (const auto* verb : {&link.linkType.sourceToTarget, &link.linkType.targetToSource}) {
            if (*verb && !(*verb)->empty()) {
                verbs.push_back(**verb);
            }
        }
    }
    return ApiError::invalid(fmt::format("link type '{}' not found; available verbs: {}", text, join_available(verbs)));
}

}  // namespace quillet_client::api
