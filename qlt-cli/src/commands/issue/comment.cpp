/*
 * Adds a comment to one issue. The positional words are joined into the text, read_text_arg picks
 * between them and --comment-file, and the result is posted unless this is a dry run. The report
 * carries a JSON envelope holding the text, for --json.
 */
#include "commands/issue/comment.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "commands/toolkit/context.hpp"
#include "commands/toolkit/input.hpp"
#include "commands/toolkit/report.hpp"
#include "qlt/runtime.hpp"
#include "quillet_client/api/comments.hpp"
#include "quillet_client/client.hpp"
#include "quillet_client/error.hpp"
#include "quillet_config/config.hpp"

namespace qlt::commands::issue::comment {

void run(const quillet_config::Config& config, const cli::IssueCommentArgs& args, const Context& context) {
    const auto client = config.client(context.client_options);
    std::optional<std::string> words;
    // With no words, words stays unset, so read_text_arg sees no positional text.
    if (!args.text.empty()) {
        words = join_words(args.text);
    }
    const auto text = read_text_arg(context.io, std::move(words), args.comment_file);
    // Both a missing text and an empty one are refused before anything is sent, so a dry run fails
    // on them as well.
    if (!text || text->empty()) {
        throw quillet_client::Error("comment text is required: pass it positionally or via --comment-file");
    }
    if (!runtime::is_dry_run()) {
        quillet_client::with_context("add comment",
                                     [&] { quillet_client::api::add_comment(client, args.issue_id, *text); });
    }
    // Only the comment text goes into the envelope's own part; the issue id and the action name
    // are passed to action_envelope separately.
    nlohmann::ordered_json own = nlohmann::ordered_json::object();
    own["text"] = *text;
    report(context.io,
           Report{.json = args.json,
                  .dry_run = fmt::format("would POST a comment to {}: {}", args.issue_id, *text),
                  .status = fmt::format("Comment added to {}.", args.issue_id)},
           action_envelope("issue", args.issue_id, "comment", std::move(own)));
}

}  // namespace qlt::commands::issue::comment
