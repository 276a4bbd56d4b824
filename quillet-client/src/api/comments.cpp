/*
 * Adds a comment to one issue by posting its text, asking the tracker to reply with only the
 * comment's id and text, and discarding that reply.
 */
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "api/support.hpp"
#include "quillet_client/api/comments.hpp"

namespace quillet_client::api {

void add_comment(const Client& client, std::string_view issue_id, std::string_view text) {
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["text"] = text;
    detail::via_client([&] {
        client.post_ignore(fmt::format("/api/issues/{}/comments?fields=id,text", path_segment(issue_id)), body);
    });
}

}  // namespace quillet_client::api
