/*
 * Declares the argument grammar for the `link` and `unlink` issue subcommands and reads a parsed
 * match back into an IssueLinkArgs record. The two commands differ only in name and help text, so
 * a single reader serves either one.
 */
#include "cli/issue/issue.hpp"

namespace qlt::cli {

namespace {

// One definition serves `link` and `unlink`.
Command link_like_command(std::string_view name, std::string about) {
    return Command(name, std::move(about))
        .with_args({
            issue::issue_id_arg("Source issue"),
            Arg::option("link_type", "Link type (e.g. \"relates\", \"depends on\", \"subtask of\")")
                .with_long("type")
                .with_default("relates"),
            Arg::positional_arg("target_id", "Target issue id").as_required(),
            Arg::flag("json", issue::envelope_json_help),
        });
}

}  // namespace

Command issue::link_command() {
    return link_like_command(IssueCommands::Link::name, "Link or unlink an issue to another issue");
}

Command issue::unlink_command() {
    return link_like_command(IssueCommands::Unlink::name, "Remove a link from an issue");
}

// If --type is omitted, link_type comes back as "relates". The value is stored under the id
// `link_type`, not under the long name `type`, and that id is what this reader asks for.
IssueLinkArgs read(const Matches& m, Into<IssueLinkArgs>) {
    return {m.text("issue_id"), m.text("link_type"), m.text("target_id"), m.flag("json")};
}

}  // namespace qlt::cli
