/*
 * Defines the `sprint` and `tag` subcommand groups of `issue`, together with the readers that turn
 * a parsed group into IssueSprintCommands or IssueTagCommands. Each reader takes the one required
 * subcommand, branches on its name, and reads values from that subcommand's own matches. Any other
 * name goes to Matches::unknown_subcommand. tag add and tag remove share one argument list.
 */
#include "cli/issue_parts.hpp"

namespace qlt::cli::issue_parts {

namespace {

Arg issue_id_arg() { return Arg::positional_arg("issue_id").as_required(); }

// Returns a new vector on each call, so add and remove each get their own copy of the same three
// arguments.
std::vector<Arg> tag_args() {
    return {issue_id_arg(), Arg::positional_arg("tag").as_required(),
            Arg::flag("json", envelope_json_help)};
}

}  // namespace

Command sprint_command() {
    return Command("sprint", "Show or update sprint membership for an issue")
        .with_subcommands({
            Command("show", "Show sprints an issue belongs to")
                .with_args({issue_id_arg(),
                            Arg::flag("json", "Emit JSON instead of a marker-list")}),
            Command("set", "Assign one or more issues to a sprint")
                .with_args({
                    Arg::positional_arg("issue_ids").occurring(Occurs::one_or_more).as_required(),
                    Arg::option("board", "Board name (defaults to the `board` config value)"),
                    Arg::option("sprint", "Sprint name (defaults to `default_sprint` config, "
                                          "then the board's current sprint)"),
                    Arg::flag("json", envelope_json_help),
                }),
        });
}

// For `sprint set A-1 A-2 --board B`, the set branch returns S::Set with issue_ids {A-1, A-2},
// board B and an empty sprint.
IssueSprintCommands read_sprint(const Matches& matches) {
    const auto [name, sub] = matches.required_subcommand();
    using S = IssueSprintCommands;
    if (name == "show") return {S::Show{{sub->text("issue_id"), sub->flag("json")}}};
    if (name == "set") {
        return {S::Set{{sub->list("issue_ids"), sub->optional_text("board"),
                        sub->optional_text("sprint"), sub->flag("json")}}};
    }
    // Reached only for a subcommand name other than show or set.
    Matches::unknown_subcommand(name);
}

Command tag_command() {
    return Command("tag", "Add or remove a tag on an issue")
        .with_subcommands({
            Command("add", "Add a tag (creates the tag if it does not exist)").with_args(tag_args()),
            Command("remove", "Remove a tag from the issue").with_args(tag_args()),
        });
}

IssueTagCommands read_tag(const Matches& matches) {
    const auto [name, sub] = matches.required_subcommand();
    using T = IssueTagCommands;
    if (name == "add") {
        return {T::Add{{sub->text("issue_id"), sub->text("tag"), sub->flag("json")}}};
    }
    if (name == "remove") {
        return {T::Remove{{sub->text("issue_id"), sub->text("tag"), sub->flag("json")}}};
    }
    Matches::unknown_subcommand(name);
}

}  // namespace qlt::cli::issue_parts
