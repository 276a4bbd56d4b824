/*
 * Links or unlinks two issues by sending a tracker command built from a link verb. run_link_inner
 * fetches the link types, and resolve_link_verb maps the user's words onto one of their verbs or
 * names. The command "<verb> <target>", or "remove <verb> <target>", is then applied to the source
 * issue unless this is a dry run. The report carries the raw verb and command in JSON, but a
 * sanitized verb in the text lines.
 */
#include "commands/issue/link.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>

#include "commands/toolkit/context.hpp"
#include "commands/toolkit/report.hpp"
#include "qlt/runtime.hpp"
#include "quillet_client/api/links.hpp"
#include "quillet_client/api/tracker_commands.hpp"
#include "quillet_client/client.hpp"
#include "quillet_client/error.hpp"
#include "quillet_client/models/issue_detail.hpp"
#include "quillet_client/text.hpp"
#include "quillet_config/config.hpp"

namespace qlt::commands::issue::link {

namespace {

using quillet_client::models::IssueLinkType;
namespace text = quillet_client::text;

[[nodiscard]] bool matches(const std::optional<std::string>& verb, std::string_view words) {
    // An absent verb never matches.
    return verb && text::equal_ascii_case_insensitive(*verb, words);
}

[[nodiscard]] bool has_outward_verb(const IssueLinkType& type) {
    return type.sourceToTarget && !type.sourceToTarget->empty();
}

// The outward verbs for the "available" list, each on one line.
[[nodiscard]] std::string available_verbs(const std::vector<IssueLinkType>& types) {
    std::vector<std::string> verbs;
    for (const auto& type : types) {
        if (has_outward_verb(type)) {
            verbs.push_back(text::sanitize(*type.sourceToTarget));
        }
    }
    // join_available formats the list that follows "available:" in the not-found error.
    return quillet_client::api::join_available(std::move(verbs));
}

}  // namespace

std::string resolve_link_verb(std::string_view words, const std::vector<IssueLinkType>& types) {
    // Surrounding white space is dropped before matching, but the error message shows the words as
    // given.
    const auto wanted = text::trim_white_space(words);
    if (wanted.empty()) {
        throw quillet_client::Error("link type must not be empty");
    }
    for (const auto& type : types) {
        // Types are checked in list order, and within each type the outward verb comes before the
        // inward one, so the first matching verb wins and is returned exactly as the tracker
        // spells it.
        for (const auto* verb : {&type.sourceToTarget, &type.targetToSource}) {
            if (matches(*verb, wanted)) {
                return **verb;
            }
        }
    }
    const auto named = std::find_if(types.begin(), types.end(), [&](const IssueLinkType& type) {
        return text::equal_ascii_case_insensitive(type.name, wanted);
    });
    if (named != types.end()) {
        // A matched name maps to the type's outward verb when it has one, and otherwise to the
        // name in lower case; for example, "Relates" with no outward verb gives "relates".
        return has_outward_verb(*named) ? *named->sourceToTarget : text::lower_case(named->name);
    }
    throw quillet_client::Error(
        fmt::format("link type '{}' not found; available: {}", words, available_verbs(types)));
}

void run_link_inner(const quillet_config::Config& config, const cli::IssueLinkArgs& args, LinkAction action,
                    const Context& context) {
    const auto client = config.client(context.client_options);
    const auto types = quillet_client::with_context("fetch /api/issueLinkTypes to resolve link-type verb",
                                                    [&] { return quillet_client::api::list_link_types(client); });
    const auto verb = resolve_link_verb(args.link_type, types);
    const bool unlink = action == LinkAction::unlink;
    // One builder makes both the raw command sent to the tracker and, given the sanitized verb,
    // the text of the dry-run line.
    const auto command_for = [&](std::string_view shown_verb) {
        return unlink ? fmt::format("remove {} {}", shown_verb, args.target_id)
                      : fmt::format("{} {}", shown_verb, args.target_id);
    };
    const auto command = command_for(verb);
    // A dry run sends nothing, but the link types have already been fetched and the verb resolved,
    // so an unknown link type fails in a dry run too.
    if (!runtime::is_dry_run()) {
        quillet_client::with_context(fmt::format("apply `{}` to {}", command, args.issue_id), [&] {
            quillet_client::api::apply_command_one(client, command, args.issue_id);
        });
    }
    const auto action_word = unlink ? "unlink" : "link";
    const auto shown_verb = text::sanitize(verb);
    nlohmann::ordered_json own = nlohmann::ordered_json::object();
    // link_type keeps the user's words and verb the resolved tracker verb, so the JSON shows how
    // one became the other.
    own["link_type"] = args.link_type;
    own["verb"] = verb;
    own["command"] = command;
    own["target"] = args.target_id;
    report(context.io,
           Report{.json = args.json,
                  .dry_run = fmt::format("would {} {} with `{}`.", action_word, args.issue_id, command_for(shown_verb)),
                  .status = fmt::format("{} {} {} {}.", unlink ? "Unlinked" : "Linked", args.issue_id, shown_verb,
                                        args.target_id)},
           action_envelope("issue", args.issue_id, action_word, std::move(own)));
}

}  // namespace qlt::commands::issue::link
