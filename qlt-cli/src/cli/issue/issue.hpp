/*
 * Declares the issue group's shared argument helpers, one builder per subcommand, and one read
 * overload per args record. Each overload takes an Into<T> tag, so the right one is chosen by the
 * record type alone. Builders and readers agree only through the argument id strings the helpers
 * fix, such as issue_id, issue_type and field.
 */
#pragma once

#include <string>
#include <utility>

#include "cli/read.hpp"
#include "qlt/cli/args/issue.hpp"
#include "qlt/cli/grammar.hpp"

// The `issue` group's grammar, one file per sub-command as its handlers are: each holds the
// sub-command's builder and the reader of its record. mod.cpp assembles the group.
namespace qlt::cli {

namespace issue {

// Shared help for JSON flags whose output describes an action, as comment uses.
inline constexpr const char* envelope_json_help = "Emit a JSON envelope describing the action instead of a status line";

// Argument shapes more than one sub-command shares.
[[nodiscard]] inline Arg issue_id_arg(std::string help = {}) {
    // Help defaults to empty, so callers that pass none get a bare required positional whose help
    // row has no text.
    return Arg::positional_arg("issue_id", std::move(help)).as_required();
}

[[nodiscard]] inline Arg issue_type_arg(std::string help) {
    // User-facing --type, stored under the id issue_type.
    return Arg::option("issue_type", std::move(help)).with_long("type");
}

[[nodiscard]] inline Arg description_arg(std::string help) {
    // Names description_file as conflicting; description_file_arg names this one back, so the two
    // are used as a pair.
    return Arg::option("description", std::move(help)).conflicts_with({"description_file"});
}

[[nodiscard]] inline Arg description_file_arg(std::string help) {
    return Arg::option("description_file", std::move(help)).conflicts_with({"description"});
}

[[nodiscard]] inline Arg field_arg() {
    // Required positional with the id field, which readers fetch with text.
    return Arg::positional_arg("field",
                               "Custom field name (case-sensitive, quote when it contains spaces, e.g. \"AI Agent\")")
        .as_required();
}

// One or more words; the handler joins them.
[[nodiscard]] inline Arg words_arg(std::string id, std::string help = {}) {
    // Required as well as one_or_more, so usage shows it in angle brackets with a trailing "...".
    return Arg::positional_arg(std::move(id), std::move(help)).occurring(Occurs::one_or_more).as_required();
}

// A custom field's or link's name, defaulting to the timeline computation's own.
[[nodiscard]] inline Arg field_name_arg(std::string id, std::string help, std::string default_text) {
    // The caller passes the default text, so each use sets its own fallback name.
    return Arg::option(std::move(id), std::move(help)).with_default(std::move(default_text));
}

// Entry point for the group; the per-subcommand builders follow.
[[nodiscard]] Command issue_command();

[[nodiscard]] Command create_command();
[[nodiscard]] Command update_command();
[[nodiscard]] Command delete_command();
[[nodiscard]] Command comment_command();
[[nodiscard]] Command inspect_command();
[[nodiscard]] Command history_command();
// Sprint gets separate show and set builders, matching the two sprint records read below.
[[nodiscard]] Command sprint_show_command();
[[nodiscard]] Command sprint_set_command();
[[nodiscard]] Command tag_command();
[[nodiscard]] Command link_command();
// unlink has its own builder but no record of its own; its reader is the IssueLinkArgs overload.
[[nodiscard]] Command unlink_command();
[[nodiscard]] Command attachment_command();
[[nodiscard]] Command apply_command();
[[nodiscard]] Command get_field_command();
[[nodiscard]] Command set_field_command();
[[nodiscard]] Command set_state_command();
[[nodiscard]] Command set_estimation_command();
[[nodiscard]] Command daily_sync_command();
[[nodiscard]] Command timeline_command();
[[nodiscard]] Command schedule_command();

}  // namespace issue

// Readers, found by the generic reader in read.hpp; each throws ReadError when the matches do
// not fit the tree.
[[nodiscard]] IssueCreateArgs read(const Matches& matches, Into<IssueCreateArgs>);
// One overload per record, picked by the Into tag; IssueLinkArgs serves both link and unlink, and
// tag add and remove get separate records.
[[nodiscard]] IssueUpdateArgs read(const Matches& matches, Into<IssueUpdateArgs>);
[[nodiscard]] IssueDeleteArgs read(const Matches& matches, Into<IssueDeleteArgs>);
[[nodiscard]] IssueCommentArgs read(const Matches& matches, Into<IssueCommentArgs>);
[[nodiscard]] IssueInspectArgs read(const Matches& matches, Into<IssueInspectArgs>);
[[nodiscard]] IssueHistoryArgs read(const Matches& matches, Into<IssueHistoryArgs>);
[[nodiscard]] IssueSprintShowArgs read(const Matches& matches, Into<IssueSprintShowArgs>);
[[nodiscard]] IssueSprintSetArgs read(const Matches& matches, Into<IssueSprintSetArgs>);
[[nodiscard]] IssueTagAddArgs read(const Matches& matches, Into<IssueTagAddArgs>);
[[nodiscard]] IssueTagRemoveArgs read(const Matches& matches, Into<IssueTagRemoveArgs>);
[[nodiscard]] IssueLinkArgs read(const Matches& matches, Into<IssueLinkArgs>);
[[nodiscard]] IssueAttachmentListArgs read(const Matches& matches, Into<IssueAttachmentListArgs>);
[[nodiscard]] IssueAttachmentAddArgs read(const Matches& matches, Into<IssueAttachmentAddArgs>);
[[nodiscard]] IssueAttachmentGetArgs read(const Matches& matches, Into<IssueAttachmentGetArgs>);
[[nodiscard]] IssueAttachmentRemoveArgs read(const Matches& matches, Into<IssueAttachmentRemoveArgs>);
[[nodiscard]] IssueApplyArgs read(const Matches& matches, Into<IssueApplyArgs>);
[[nodiscard]] IssueGetFieldArgs read(const Matches& matches, Into<IssueGetFieldArgs>);
[[nodiscard]] IssueSetFieldArgs read(const Matches& matches, Into<IssueSetFieldArgs>);
[[nodiscard]] IssueSetStateArgs read(const Matches& matches, Into<IssueSetStateArgs>);
[[nodiscard]] IssueSetEstimationArgs read(const Matches& matches, Into<IssueSetEstimationArgs>);
[[nodiscard]] IssueDailySyncArgs read(const Matches& matches, Into<IssueDailySyncArgs>);
[[nodiscard]] IssueTimelineArgs read(const Matches& matches, Into<IssueTimelineArgs>);
[[nodiscard]] IssueScheduleArgs read(const Matches& matches, Into<IssueScheduleArgs>);

}  // namespace qlt::cli
