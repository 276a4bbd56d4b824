#include <fmt/format.h>

#include "api/support.hpp"
#include "quillet_client/api/issues.hpp"
#include "quillet_client/log.hpp"
#include "quillet_client/models/issue.hpp"

namespace quillet_client::api {

namespace {

constexpr std::string_view log_target = "quillet_client::api";

std::string issue_page_path(std::string_view query, std::optional<std::uint32_t> top,
                            std::optional<std::uint32_t> skip) {
    auto path = fmt::format("/api/issues?fields={}&query={}", ISSUE_LIST_FIELDS, encode_component(query));
    if (top) {
        path += fmt::format("&$top={}", *top);
    }
    if (skip) {
        path += fmt::format("&$skip={}", *skip);
    }
    return path;
}

// Each issue gets its sprints in a request of its own; a failure there costs only the sprints.
void attach_sprints(const Client& client, std::vector<Issue>& issues) {
    for (auto& issue : issues) {
        const auto path =
            fmt::format("/api/issues/{}/sprints?fields=id,name", encode_component(issue.idReadable));
        try {
            issue.sprints = client.get_json<std::vector<Sprint>>(path);
        } catch (const ClientError& error) {
            log::emit(log_target, log::Level::warn, "could not fetch sprints for issue; continuing",
                      {log::text_field("issue", issue.idReadable), log::display_field("error", error.what())});
        }
    }
}

std::vector<Issue> fetch_with_sprints(const Client& client, const std::string& path) {
    auto issues = detail::get<std::vector<Issue>>(client, path);
    attach_sprints(client, issues);
    return issues;
}

}  // namespace

std::vector<Issue> fetch_issues_page(const Client& client, std::string_view query,
                                     std::optional<std::uint32_t> top, std::optional<std::uint32_t> skip) {
    return fetch_with_sprints(client, issue_page_path(query, top, skip));
}

std::vector<Issue> fetch_issues(const Client& client, std::string_view query) {
    return fetch_with_sprints(client, issue_page_path(query, std::nullopt, std::nullopt));
}

std::vector<Issue> fetch_issues_all(const Client& client, std::string_view query, std::uint32_t page_size) {
    std::vector<Issue> collected;
    std::uint32_t skip = 0;
    while (true) {
        auto page = fetch_issues_page(client, query, page_size, skip);
        const auto page_len = static_cast<std::uint32_t>(page.size());
        log::emit(log_target, log::Level::info, "fetched issue page",
                  {log::number_field("skip", skip), log::number_field("page_size", page_size),
                   log::number_field("page_len", page_len)});
        collected.insert(collected.end(), std::make_move_iterator(page.begin()),
                         std::make_move_iterator(page.end()));
        if (page_len < page_size) {
            log::emit(log_target, log::Level::info, "issue search complete",
                      {log::number_field("total", static_cast<std::int64_t>(collected.size()))});
            return collected;
        }
        skip += page_size;
    }
}

std::vector<Sprint> list_issue_sprints(const Client& client, std::string_view issue_id) {
    return detail::get<std::vector<Sprint>>(
        client, fmt::format("/api/issues/{}/sprints?fields=id,name,isCurrent,start,finish,archived",
                            encode_component(issue_id)));
}

}  // namespace quillet_client::api
