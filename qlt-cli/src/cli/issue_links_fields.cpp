/*
 * Builds and reads several parts of the `issue` command inside issue_parts: linking, attachments,
 * raw command application, and custom-field reads and writes. Each builder returns a Command
 * describing its arguments. The matching read_ function pulls values out of the parsed Matches by
 * the same string ids, so a builder and its reader must keep those ids in step. File-local helpers
 * supply the repeated issue id, field and multi-word arguments. The attachment reader branches on
 * the chosen subcommand and returns the matching IssueAttachmentCommands alternative.
 */
#include "cli/issue_parts.hpp"
#include "cli/read_helpers.hpp"

namespace qlt::cli::issue_parts {

namespace {

// Reused by field_arg, so get-field and set-field show the same note about case sensitivity and
// quoting.
constexpr const char* field_help =
    "Custom field name (case-sensitive, quote when it contains spaces, e.g. \"AI Agent\")";

// The help defaults to empty, so callers that pass none get a bare required positional named
// issue_id.
Arg issue_id_arg(std::string help = {}) {
    return Arg::positional_arg("issue_id", std::move(help)).as_required();
}

Arg field_arg() { return Arg::positional_arg("field", field_help).as_required(); }

// Collects one or more positional words into a list under id. Because it is also required,
// supplying zero words is rejected by the grammar.
Arg words_arg(std::string id, std::string help = {}) {
    return Arg::positional_arg(std::move(id), std::move(help))
        .occurring(Occurs::one_or_more)
        .as_required();
}

// One definition serves `link` and `unlink`.
Command link_like_command(std::string name, std::string about) {
    // The --type option keeps the id link_type, which read_link reads back, and it falls back to
    // "relates".
    return Command(std::move(name), std::move(about))
        .with_args({
            issue_id_arg("Source issue"),
            Arg::option("link_type", "Link type (e.g. \"relates\", \"depends on\", \"subtask of\")")
                .with_long("type")
                .with_default("relates"),
            Arg::positional_arg("target_id", "Target issue id").as_required(),
            Arg::flag("json", envelope_json_help),
        });
}

}  // namespace

Command link_command() {
    return link_like_command("link", "Link or unlink an issue to another issue");
}

Command unlink_command() { return link_like_command("unlink", "Remove a link from an issue"); }

// Serves both link and unlink, since the two grammars are identical.
IssueLinkArgs read_link(const Matches& m) {
    return {m.text("issue_id"), m.text("link_type"), m.text("target_id"), m.flag("json")};
}

// Declares four subcommands, each with its own argument set. read_attachment must test for exactly
// these names.
Command attachment_command() {
    return Command("attachment", "Manage attachments on an issue")
        .with_subcommands({
            Command("list", "List attachments on an issue")
                .with_args({issue_id_arg(), Arg::flag("json", "Emit JSON instead of a table")}),
            Command("add", "Upload a local file as an attachment")
                .with_args({
                    issue_id_arg(),
                    Arg::positional_arg("file", "Local file path to upload")
                        .of_type(ValueType::path)
                        .as_required(),
                }),
            Command("get", "Download an attachment by name to a local file or directory")
                .with_args({
                    issue_id_arg(),
                    Arg::positional_arg("name",
                                        "Attachment filename (as shown by `attachment list`)")
                        .as_required(),
                    Arg::option("output",
                                "Destination path; defaults to `./<name>` in the current directory")
                        .of_type(ValueType::path),
                }),
            Command("remove", "Delete an attachment by id")
                .with_args({
                    issue_id_arg(),
                    Arg::positional_arg("attachment_id", "Attachment id (from `attachment list`)")
                        .as_required(),
                }),
        });
}

// Branches on the chosen subcommand's name and reads that subcommand's own matches through sub.
// For example, `attachment get X-1 a.txt` takes the get branch. It fills the issue id and name,
// and reads output through optional_path.
IssueAttachmentCommands read_attachment(const Matches& matches) {
    const auto [name, sub] = matches.required_subcommand();
    using A = IssueAttachmentCommands;
    if (name == "list") return {A::List{{sub->text("issue_id"), sub->flag("json")}}};
    if (name == "add") return {A::Add{{sub->text("issue_id"), sub->text("file")}}};
    if (name == "get") {
        return {A::Get{{sub->text("issue_id"), sub->text("name"), optional_path(*sub, "output")}}};
    }
    if (name == "remove") {
        return {A::Remove{{sub->text("issue_id"), sub->text("attachment_id")}}};
    }
    // The function ends without a return after this call. It therefore relies on this call not
    // returning for any name outside the four handled above.
    Matches::unknown_subcommand(name);
}

// issue_ids goes through words_arg, so one or more ids are collected. The command text is a
// required option reached as --command or -c, not a positional.
Command apply_command() {
    return Command("apply", "Apply a raw YouTrack command-language string to one or more issues")
        .with_args({
            words_arg("issue_ids", "One or more issue ids"),
            Arg::option("command", "Raw YouTrack command-language string (e.g. \"state Done\", "
                                   "\"tag wip\", \"for kestrel7\")")
                .with_short('c')
                .as_required(),
        });
}

IssueApplyArgs read_apply(const Matches& m) { return {m.list("issue_ids"), m.text("command")}; }

Command get_field_command() {
    return Command("get-field", "Read a single custom field's current value")
        .with_args({
            issue_id_arg(),
            field_arg(),
            Arg::flag("json",
                      "Emit JSON `{\"field\",\"value\",\"raw\",\"type\"}` instead of the bare value"),
        });
}

// Both keys match the ids set by issue_id_arg and field_arg.
IssueGetFieldArgs read_get_field(const Matches& m) {
    return {m.text("issue_id"), m.text("field"), m.flag("json")};
}

Command set_field_command() {
    return Command("set-field",
                   "Update an arbitrary enum custom field by name (mirrors set-state for "
                   "non-State fields)")
        .with_args({
            issue_id_arg(),
            field_arg(),
            words_arg("value",
                      "New value; joined with spaces if multiple words (e.g. `Needs Review`)"),
            Arg::flag("json", envelope_json_help),
        });
}

// The value is returned as the raw word list, and no joining happens here.
IssueSetFieldArgs read_set_field(const Matches& m) {
    return {m.text("issue_id"), m.text("field"), m.list("value"), m.flag("json")};
}

Command set_state_command() {
    return Command("set-state", "Update the State custom field")
        .with_args({issue_id_arg(), words_arg("state"), Arg::flag("json", envelope_json_help)});
}

// The state stays a word list, as in read_set_field.
IssueSetStateArgs read_set_state(const Matches& m) {
    return {m.text("issue_id"), m.list("state"), m.flag("json")};
}

Command set_estimation_command() {
    return Command("set-estimation", "Update the Estimation custom field (minutes)")
        .with_args({
            issue_id_arg(),
            Arg::positional_arg("minutes").of_type(ValueType::u32).as_required(),
            Arg::flag("json", envelope_json_help),
        });
}

// minutes is read through m.u32 to match the u32 type declared for the positional.
IssueSetEstimationArgs read_set_estimation(const Matches& m) {
    return {m.text("issue_id"), m.u32("minutes"), m.flag("json")};
}

}  // namespace qlt::cli::issue_parts
