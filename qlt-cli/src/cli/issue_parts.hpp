/*
 * Declares builder functions that return each subcommand's Command grammar, and reader functions
 * that turn the resulting Matches into typed records. It also holds the shared help text for
 * --json envelope flags. link and unlink share read_link. The sprint, tag and attachment readers
 * return a variant chosen by the subcommand given.
 */
#pragma once

#include "qlt/cli/issue.hpp"

// The sub-commands of `issue`, one builder and one reader each, assembled in issue.cpp.
namespace qlt::cli::issue_parts {

// Used as the help for the json flag on action subcommands, so every one of them describes the
// flag the same way.
inline constexpr const char* envelope_json_help =
    "Emit a JSON envelope describing the action instead of a status line";

// sprint and tag are groups. Their readers return a variant for the chosen subcommand rather than
// a single args record.
[[nodiscard]] Command sprint_command();
[[nodiscard]] IssueSprintCommands read_sprint(const Matches& matches);
[[nodiscard]] Command tag_command();
[[nodiscard]] IssueTagCommands read_tag(const Matches& matches);

[[nodiscard]] Command link_command();
[[nodiscard]] Command unlink_command();
[[nodiscard]] IssueLinkArgs read_link(const Matches& matches);
[[nodiscard]] Command attachment_command();
[[nodiscard]] IssueAttachmentCommands read_attachment(const Matches& matches);
[[nodiscard]] Command apply_command();
[[nodiscard]] IssueApplyArgs read_apply(const Matches& matches);
[[nodiscard]] Command get_field_command();
[[nodiscard]] IssueGetFieldArgs read_get_field(const Matches& matches);
[[nodiscard]] Command set_field_command();
[[nodiscard]] IssueSetFieldArgs read_set_field(const Matches& matches);
[[nodiscard]] Command set_state_command();
[[nodiscard]] IssueSetStateArgs read_set_state(const Matches& matches);
[[nodiscard]] Command set_estimation_command();
[[nodiscard]] IssueSetEstimationArgs read_set_estimation(const Matches& matches);

[[nodiscard]] Command daily_sync_command();
[[nodiscard]] IssueDailySyncArgs read_daily_sync(const Matches& matches);
[[nodiscard]] Command timeline_command();
[[nodiscard]] IssueTimelineArgs read_timeline(const Matches& matches);
[[nodiscard]] Command schedule_command();
[[nodiscard]] IssueScheduleArgs read_schedule(const Matches& matches);

}  // namespace qlt::cli::issue_parts
