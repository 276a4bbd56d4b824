/*
 * The argument records of the `issue` command group, with the grammar builder and the reader that
 * turns parsed matches into an IssueCommands. IssueCommands holds one wrapper struct per
 * sub-command in a single variant, and the sprint, tag and attachment groups each nest a second
 * variant over their own sub-commands. Every record defaults its equality, so a whole parse result
 * can be compared with an expected value. An optional member is none when its option was left out,
 * and what that none means is left to the handler.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "qlt/cli/grammar.hpp"

// The `issue` group. Content checks (empty texts, date forms, limits) are the handler's.
namespace qlt::cli {

// Fields of `issue create`: project and summary are always present, the optional ones are none
// when their options are absent, and json asks for JSON output.
struct IssueCreateArgs {
    std::string project;
    std::string summary;
    std::optional<std::string> description;
    std::optional<std::string> description_file;  // "-" is standard input
    std::optional<std::string> issue_type;
    std::optional<std::string> assignee;
    bool json = false;
    bool operator==(const IssueCreateArgs&) const = default;
};

// Only issue_id is required here; every other field may be none, and this record does not require
// that any change be given, so a check of that kind belongs to the handler.
struct IssueUpdateArgs {
    std::string issue_id;
    std::optional<std::string> summary;
    std::optional<std::string> description;
    std::optional<std::string> description_file;  // "-" is standard input
    std::optional<std::string> state;
    std::optional<std::string> priority;
    std::optional<std::string> issue_type;
    std::optional<std::string> assignee;
    bool json = false;
    bool operator==(const IssueUpdateArgs&) const = default;
};

struct IssueDeleteArgs {
    std::string issue_id;
    // False unless the option is given.
    bool yes = false;
    bool operator==(const IssueDeleteArgs&) const = default;
};

struct IssueCommentArgs {
    std::string issue_id;
    std::vector<std::string> text;  // words in order; the handler joins them
    std::optional<std::string> comment_file;
    bool json = false;
    bool operator==(const IssueCommentArgs&) const = default;
};

struct IssueInspectArgs {
    std::string issue_id;
    bool json = false;
    bool operator==(const IssueInspectArgs&) const = default;
};

struct IssueHistoryArgs {
    std::string issue_id;
    // With both since and until set, the range is half-open, so an equal since and until select no
    // entries.
    std::vector<std::string> categories;  // empty: the handler's default set
    std::optional<std::string> since;     // inclusive, YYYY-MM-DD (UTC)
    std::optional<std::string> until;     // exclusive
    // Starts at 100 rather than being optional, so a record without an explicit limit still
    // carries a bound.
    std::size_t limit = 100;
    bool json = false;
    bool operator==(const IssueHistoryArgs&) const = default;
};

struct IssueSprintShowArgs {
    std::string issue_id;
    bool json = false;
    bool operator==(const IssueSprintShowArgs&) const = default;
};

struct IssueSprintSetArgs {
    // Several ids in one call, in the order they were given.
    std::vector<std::string> issue_ids;
    std::optional<std::string> board;   // none: the configured board
    std::optional<std::string> sprint;  // none: the configured sprint, then the current one
    bool json = false;
    bool operator==(const IssueSprintSetArgs&) const = default;
};

struct IssueTagAddArgs {
    std::string issue_id;
    std::string tag;
    bool json = false;
    bool operator==(const IssueTagAddArgs&) const = default;
};

struct IssueTagRemoveArgs {
    std::string issue_id;
    std::string tag;
    bool json = false;
    bool operator==(const IssueTagRemoveArgs&) const = default;
};

// The wrappers Show and Set exist so that the variant's alternative names the sub-command even
// when two of them share an argument shape.
struct IssueSprintCommands {
    struct Show { IssueSprintShowArgs args; };
    struct Set { IssueSprintSetArgs args; };

    std::variant<Show, Set> command;
};

struct IssueTagCommands {
    struct Add { IssueTagAddArgs args; };
    struct Remove { IssueTagRemoveArgs args; };

    std::variant<Add, Remove> command;
};

// Serves both `link` and `unlink`; the variant tells them apart.
struct IssueLinkArgs {
    std::string issue_id;
    // Starts as "relates", so a link record always carries a type even when none was named.
    std::string link_type = "relates";
    std::string target_id;
    bool json = false;
    bool operator==(const IssueLinkArgs&) const = default;
};

struct IssueAttachmentListArgs {
    std::string issue_id;
    bool json = false;
    bool operator==(const IssueAttachmentListArgs&) const = default;
};

// Unlike the list record, adding an attachment carries no json flag.
struct IssueAttachmentAddArgs {
    std::string issue_id;
    std::filesystem::path file;
    bool operator==(const IssueAttachmentAddArgs&) const = default;
};

struct IssueAttachmentGetArgs {
    std::string issue_id;
    std::string name;
    std::optional<std::filesystem::path> output;  // none: ./<name>
    bool operator==(const IssueAttachmentGetArgs&) const = default;
};

struct IssueAttachmentRemoveArgs {
    std::string issue_id;
    std::string attachment_id;
    bool operator==(const IssueAttachmentRemoveArgs&) const = default;
};

struct IssueAttachmentCommands {
    struct List { IssueAttachmentListArgs args; };
    struct Add { IssueAttachmentAddArgs args; };
    struct Get { IssueAttachmentGetArgs args; };
    struct Remove { IssueAttachmentRemoveArgs args; };

    // Four alternatives; which one is held names the attachment sub-command.
    std::variant<List, Add, Get, Remove> command;
};

struct IssueApplyArgs {
    std::vector<std::string> issue_ids;
    std::string command;  // tracker command language, sent unchanged
    bool operator==(const IssueApplyArgs&) const = default;
};

struct IssueGetFieldArgs {
    std::string issue_id;
    std::string field;
    bool json = false;
    bool operator==(const IssueGetFieldArgs&) const = default;
};

struct IssueSetFieldArgs {
    std::string issue_id;
    std::string field;
    std::vector<std::string> value;  // words; the handler joins them
    bool json = false;
    bool operator==(const IssueSetFieldArgs&) const = default;
};

struct IssueSetStateArgs {
    std::string issue_id;
    std::vector<std::string> state;  // words; the handler joins them
    bool json = false;
    bool operator==(const IssueSetStateArgs&) const = default;
};

struct IssueSetEstimationArgs {
    std::string issue_id;
    // Unsigned 32-bit, so no negative estimate can be represented; it starts at 0.
    std::uint32_t minutes = 0;
    bool json = false;
    bool operator==(const IssueSetEstimationArgs&) const = default;
};

struct IssueDailySyncArgs {
    std::string issue_id;
    // Each part of a daily sync is optional, so this record can carry any combination of time,
    // comment, state and work, including none of them.
    std::optional<std::uint32_t> minutes;
    std::optional<std::string> comment;
    std::optional<std::string> state;
    std::optional<std::string> work;
    bool operator==(const IssueDailySyncArgs&) const = default;
};

// The defaults of the names and of minutes_per_day are the timeline computation's own.
struct IssueTimelineArgs {
    std::vector<std::string> issue_ids;  // used when query is none
    std::optional<std::string> query;
    std::string start_field;
    std::string estimation_field;
    std::string due_field;
    std::string assignee_field;
    std::string dependency_link;
    std::string aggregation_link;
    // Signed 64-bit, unlike the unsigned 32-bit minute counts of the other records.
    std::int64_t minutes_per_day = 0;
    bool json = false;
    bool operator==(const IssueTimelineArgs&) const = default;
};

struct IssueScheduleArgs {
    std::string issue_id;
    std::optional<std::string> start_date;  // YYYY-MM-DD (UTC)
    std::optional<std::string> due_date;
    // The field names used unless others are given: "Start date" and "Due date".
    std::string start_field = "Start date";
    std::string due_field = "Due date";
    bool json = false;
    bool operator==(const IssueScheduleArgs&) const = default;
};

// Nineteen alternatives. Link and Unlink both carry IssueLinkArgs, so only the alternative held
// tells the two apart. Sprint, Tag and Attachment hold a nested command record instead of args.
struct IssueCommands {
    struct Create { IssueCreateArgs args; };
    struct Update { IssueUpdateArgs args; };
    struct Delete { IssueDeleteArgs args; };
    struct Comment { IssueCommentArgs args; };
    struct Inspect { IssueInspectArgs args; };
    struct History { IssueHistoryArgs args; };
    struct Sprint { IssueSprintCommands command; };
    struct Tag { IssueTagCommands command; };
    struct Link { IssueLinkArgs args; };
    struct Unlink { IssueLinkArgs args; };
    struct Attachment { IssueAttachmentCommands command; };
    struct Apply { IssueApplyArgs args; };
    struct GetField { IssueGetFieldArgs args; };
    struct SetField { IssueSetFieldArgs args; };
    struct SetState { IssueSetStateArgs args; };
    struct SetEstimation { IssueSetEstimationArgs args; };
    struct DailySync { IssueDailySyncArgs args; };
    struct Timeline { IssueTimelineArgs args; };
    struct Schedule { IssueScheduleArgs args; };

    // A default-constructed IssueCommands holds Create, the first alternative, as std::variant
    // always default-constructs its first type.
    std::variant<Create, Update, Delete, Comment, Inspect, History, Sprint, Tag, Link, Unlink,
                 Attachment, Apply, GetField, SetField, SetState, SetEstimation, DailySync,
                 Timeline, Schedule>
        command;
};

// Builds the grammar whose argument ids read_issue reads back; the two must name the same ids.
[[nodiscard]] Command issue_command();
// Throws ReadError when the matches do not fit the tree.
[[nodiscard]] IssueCommands read_issue(const Matches& matches);

}  // namespace qlt::cli
