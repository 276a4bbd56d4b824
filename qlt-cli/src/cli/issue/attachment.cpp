/*
 * Declares the attachment subcommand as a nested group of list, add, get and remove, each needing
 * an issue id. Each of the four has its own reader from matches to an args record. The nested
 * names come from the IssueAttachmentCommands alternatives, so builder and record types share one
 * spelling.
 */
#include "cli/issue/issue.hpp"

#include "cli/read_helpers.hpp"

namespace qlt::cli {

Command issue::attachment_command() {
    using A = IssueAttachmentCommands;
    // Only list takes a json flag; get's output is optional and typed as a path.
    return Command(IssueCommands::Attachment::name, "Manage attachments on an issue")
        .with_subcommands({
            Command(A::List::name, "List attachments on an issue")
                .with_args({issue_id_arg(), Arg::flag("json", "Emit JSON instead of a table")}),
            Command(A::Add::name, "Upload a local file as an attachment")
                .with_args({
                    issue_id_arg(),
                    Arg::positional_arg("file", "Local file path to upload")
                        .of_type(ValueType::path)
                        .as_required(),
                }),
            Command(A::Get::name, "Download an attachment by name to a local file or directory")
                .with_args({
                    issue_id_arg(),
                    Arg::positional_arg("name",
                                        "Attachment filename (as shown by `attachment list`)")
                        .as_required(),
                    Arg::option("output",
                                "Destination path; defaults to `./<name>` in the current directory")
                        .of_type(ValueType::path),
                }),
            Command(A::Remove::name, "Delete an attachment by id")
                .with_args({
                    issue_id_arg(),
                    Arg::positional_arg("attachment_id", "Attachment id (from `attachment list`)")
                        .as_required(),
                }),
        });
}

IssueAttachmentListArgs read(const Matches& m, Into<IssueAttachmentListArgs>) {
    return {m.text("issue_id"), m.flag("json")};
}

IssueAttachmentAddArgs read(const Matches& m, Into<IssueAttachmentAddArgs>) {
    // file is typed as a path in the grammar but read back here as plain text.
    return {m.text("issue_id"), m.text("file")};
}

IssueAttachmentGetArgs read(const Matches& m, Into<IssueAttachmentGetArgs>) {
    // An absent --output stays empty in the record; this reader does not apply the ./<name>
    // default the help describes.
    return {m.text("issue_id"), m.text("name"), optional_path(m, "output")};
}

IssueAttachmentRemoveArgs read(const Matches& m, Into<IssueAttachmentRemoveArgs>) {
    return {m.text("issue_id"), m.text("attachment_id")};
}

}  // namespace qlt::cli
