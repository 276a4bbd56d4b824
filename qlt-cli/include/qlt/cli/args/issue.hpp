/*
 * Records for every sub-command of `issue`, one plain struct per leaf, each comparable through a
 * defaulted ==. IssueCommands holds a variant over its leaves, but Sprint, Tag and Attachment hold
 * a further command group instead of args, so reading a line walks down one variant per level.
 * Each alternative carries a static name, the sub-command word it stands for. Free text given as
 * several words (comment text, field value, state) is kept word by word, in command-line order.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The `issue` group. Content checks (empty texts, date forms, limits) are the handler's.
namespace qlt::cli {

// Only project and summary are plain strings; every optional field stays none when its option is
// not given.
struct IssueCreateArgs {
    std::string project;
    std::string summary;
    // Inline text; description_file is the other source of the same description, and both can be
    // set in this record.
    std::optional<std::string> description;
    std::optional<std::string> description_file;  // "-" is standard input
    std::optional<std::string> issue_type;
    std::optional<std::string> assignee;
    bool json = false;
    bool operator==(const IssueCreateArgs&) const = default;
};

// Only issue_id is a plain string; every other field is optional, so an update record holds just
// what the line gave.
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
    bool yes = false;
    bool operator==(const IssueDeleteArgs&) const = default;
};

// text and comment_file are two sources for the comment body; the record holds either or both.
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
    std::vector<std::string> categories;  // empty: the handler's default set
    // With since inclusive and until exclusive, a range whose until equals the next range's since
    // shares no day with it.
    std::optional<std::string> since;     // inclusive, YYYY-MM-DD (UTC)
    std::optional<std::string> until;     // exclusive
    // Defaults to 100 entries when the option is not given.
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
    // A list, so one command can place several issues in the same sprint.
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

struct IssueSprintCommands {
    struct Show { static constexpr std::string_view name = "show"; IssueSprintShowArgs args; };
    struct Set { static constexpr std::string_view name = "set"; IssueSprintSetArgs args; };

    // Default-constructed it holds Show, with an empty issue id.
    std::variant<Show, Set> command;
};

struct IssueTagCommands {
    struct Add { static constexpr std::string_view name = "add"; IssueTagAddArgs args; };
    struct Remove { static constexpr std::string_view name = "remove"; IssueTagRemoveArgs args; };

    // Default-constructed it holds Add.
    std::variant<Add, Remove> command;
};

// Serves both `link` and `unlink`; the variant tells them apart.
struct IssueLinkArgs {
    std::string issue_id;
    // Used when no link type is given; Unlink shares this record and so the same default.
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

struct IssueAttachmentAddArgs {
    std::string issue_id;
    // A filesystem path rather than text.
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
    struct List { static constexpr std::string_view name = "list"; IssueAttachmentListArgs args; };
    struct Add { static constexpr std::string_view name = "add"; IssueAttachmentAddArgs args; };
    struct Get { static constexpr std::string_view name = "get"; IssueAttachmentGetArgs args; };
    struct Remove { static constexpr std::string_view name = "remove"; IssueAttachmentRemoveArgs args; };

    // Default-constructed it holds List.
    std::variant<List, Add, Get, Remove> command;
};

struct IssueApplyArgs {
    // Several ids share the one command text below.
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
    // Unsigned, so a negative count cannot be stored; 0 when nothing fills it.
    std::uint32_t minutes = 0;
    bool json = false;
    bool operator==(const IssueSetEstimationArgs&) const = default;
};

// Every field but issue_id is optional, so any mix of minutes, comment, state and work can be
// given, or none of them.
struct IssueDailySyncArgs {
    std::string issue_id;
    // Optional here, unlike the plain minutes of IssueSetEstimationArgs, so no minutes and zero
    // minutes stay different.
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
    std::int64_t minutes_per_day = 0;
    bool json = false;
    bool operator==(const IssueTimelineArgs&) const = default;
};

struct IssueScheduleArgs {
    std::string issue_id;
    std::optional<std::string> start_date;  // YYYY-MM-DD (UTC)
    std::optional<std::string> due_date;
    // Unlike the empty field names of IssueTimelineArgs, the schedule record carries its field
    // names as defaults of its own.
    std::string start_field = "Start date";
    std::string due_field = "Due date";
    bool json = false;
    bool operator==(const IssueScheduleArgs&) const = default;
};

struct IssueCommands {
    struct Create { static constexpr std::string_view name = "create"; IssueCreateArgs args; };
    struct Update { static constexpr std::string_view name = "update"; IssueUpdateArgs args; };
    struct Delete { static constexpr std::string_view name = "delete"; IssueDeleteArgs args; };
    struct Comment { static constexpr std::string_view name = "comment"; IssueCommentArgs args; };
    struct Inspect { static constexpr std::string_view name = "inspect"; IssueInspectArgs args; };
    struct History { static constexpr std::string_view name = "history"; IssueHistoryArgs args; };
    // Sprint, Tag and Attachment hold a command group instead of args, so their variant must be
    // read one level further down.
    struct Sprint { static constexpr std::string_view name = "sprint"; IssueSprintCommands command; };
    struct Tag { static constexpr std::string_view name = "tag"; IssueTagCommands command; };
    // Distinct from Unlink only by its alternative and name; comparing the args alone cannot tell
    // a link from an unlink.
    struct Link { static constexpr std::string_view name = "link"; IssueLinkArgs args; };
    struct Unlink { static constexpr std::string_view name = "unlink"; IssueLinkArgs args; };
    struct Attachment { static constexpr std::string_view name = "attachment"; IssueAttachmentCommands command; };
    struct Apply { static constexpr std::string_view name = "apply"; IssueApplyArgs args; };
    struct GetField { static constexpr std::string_view name = "get-field"; IssueGetFieldArgs args; };
    struct SetField { static constexpr std::string_view name = "set-field"; IssueSetFieldArgs args; };
    struct SetState { static constexpr std::string_view name = "set-state"; IssueSetStateArgs args; };
    struct SetEstimation { static constexpr std::string_view name = "set-estimation"; IssueSetEstimationArgs args; };
    struct DailySync { static constexpr std::string_view name = "daily-sync"; IssueDailySyncArgs args; };
    struct Timeline { static constexpr std::string_view name = "timeline"; IssueTimelineArgs args; };
    struct Schedule { static constexpr std::string_view name = "schedule"; IssueScheduleArgs args; };

    // Default-constructed the variant holds its first alternative, Create, with empty project and
    // summary.
    std::variant<Create, Update, Delete, Comment, Inspect, History, Sprint, Tag, Link, Unlink,
                 Attachment, Apply, GetField, SetField, SetState, SetEstimation, DailySync,
                 Timeline, Schedule>
        command;
};

}  // namespace qlt::cli
