/*
 * Checks the issue timeline line and its gantt alias, plus schedule and daily-sync, against whole
 * expected records. Timeline expectations start from the defaults of a default-constructed
 * TimelineConfig and change only what a line sets. An option that disturbed a neighbouring field
 * therefore fails the comparison. A closing table lists lines that must end as usage errors.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "group_parsing.hpp"
#include "quillet_client/models/timeline.hpp"

namespace qlt::cli {
namespace {

using namespace testing;

// Field order follows the record: no ids, no query, the model's field and link names, its minutes
// per day, and json off.
IssueTimelineArgs timeline_defaults() {
    const quillet_client::models::TimelineConfig d;
    return {{}, std::nullopt, d.start_field, d.estimation_field, d.due_field, d.assignee_field, d.dependency_link,
            d.aggregation_link, d.minutes_per_day, false};
}

// gantt parses to the same Timeline alternative with identical arguments, and a bare timeline with
// no ids is accepted.
TEST(IssueTimelineGrammar, GanttIsTheSameCommandWithTheSameDefaults) {
    IssueTimelineArgs expected = timeline_defaults();
    expected.issue_ids = {"ABC-1", "ABC-2"};
    EXPECT_EQ(issue<IssueCommands::Timeline>({"issue", "timeline", "ABC-1", "ABC-2"}).args, expected);
    EXPECT_EQ(issue<IssueCommands::Timeline>({"issue", "gantt", "ABC-1", "ABC-2"}).args, expected);
    EXPECT_EQ(issue<IssueCommands::Timeline>({"issue", "timeline"}).args, timeline_defaults());
}

// An empty --start-field replaces the default with an empty string instead of restoring it.
TEST(IssueTimelineGrammar, OptionsReplaceTheirDefaultsOnly) {
    IssueTimelineArgs expected = timeline_defaults();
    expected.issue_ids = {"ABC-1"};
    expected.dependency_link = "is required for";
    expected.start_field = "";
    expected.minutes_per_day = 360;
    expected.json = true;
    EXPECT_EQ(issue<IssueCommands::Timeline>({"issue", "timeline", "ABC-1", "--dependency-link", "is required for",
                                              "--start-field", "", "--minutes-per-day", "360", "--json"})
                  .args,
              expected);
    // minutes_per_day is signed: the attached form passes -60 through as a value.
    EXPECT_EQ(issue<IssueCommands::Timeline>({"issue", "timeline", "A-1", "--minutes-per-day=-60"}).args.minutes_per_day,
              -60);
}

// -q means the query once it follows `timeline`. It means quiet when it stands before the group or
// between the group and its sub-command.
TEST(IssueTimelineGrammar, ShortQIsTheQueryAfterTheCommandName) {
    const Cli after = testing::parsed({"issue", "timeline", "-q", "project: ABC"});
    EXPECT_FALSE(after.quiet);
    IssueTimelineArgs expected = timeline_defaults();
    expected.query = "project: ABC";
    EXPECT_EQ(std::get<IssueCommands::Timeline>(std::get<Commands::Issue>(after.command.value).command.command).args,
              expected);
    EXPECT_TRUE(testing::parsed({"issue", "-q", "gantt", "A-1"}).quiet);
    EXPECT_TRUE(testing::parsed({"-q", "issue", "timeline", "A-1"}).quiet);
    EXPECT_TRUE(testing::parsed({"issue", "timeline", "--quiet", "-q", "x"}).quiet);
}

// Dates stay empty when absent, and the field names default to `Start date` and `Due date`;
// --due-field changes only its own field.
TEST(IssueScheduleGrammar, DatesAreOptionalAndFieldNamesDefault) {
    EXPECT_EQ(issue<IssueCommands::Schedule>({"issue", "schedule", "ABC-1"}).args,
              (IssueScheduleArgs{"ABC-1", std::nullopt, std::nullopt, "Start date", "Due date", false}));
    EXPECT_EQ(issue<IssueCommands::Schedule>(
                  {"issue", "schedule", "ABC-1", "--start-date", "2025-03-01", "--due-field", "Deadline"})
                  .args,
              (IssueScheduleArgs{"ABC-1", "2025-03-01", std::nullopt, "Start date", "Deadline", false}));
}

// Each option lands in its own record field whatever its position on the line, and a bare line
// leaves all four optionals empty.
TEST(IssueDailySyncGrammar, EveryPartIsOptional) {
    EXPECT_EQ(issue<IssueCommands::DailySync>(
                  {"issue", "daily-sync", "ABC-1", "--minutes", "30", "--work", "code review", "--state", "In Progress"})
                  .args,
              (IssueDailySyncArgs{"ABC-1", 30U, std::nullopt, "In Progress", "code review"}));
    EXPECT_EQ(issue<IssueCommands::DailySync>({"issue", "daily-sync", "ABC-1"}).args,
              (IssueDailySyncArgs{"ABC-1", std::nullopt, std::nullopt, std::nullopt, std::nullopt}));
}

// Ids and a query exclude each other in either order and under gantt. A fractional or out-of-range
// --minutes-per-day, a repeated --json, negative --minutes and --json on daily-sync are all
// refused.
TEST(IssuePlanningGrammar, MalformedLinesAreUsageErrors) {
    testing::expect_usage_errors({
        {{"issue", "timeline", "ABC-1", "--query", "project: ABC"}, "cannot be used with"},
        {{"issue", "timeline", "-q", "#Unresolved", "ABC-1"}, "cannot be used with"},
        {{"issue", "gantt", "-q", "a", "B-1"}, "cannot be used with"},
        {{"issue", "timeline", "A-1", "--minutes-per-day", "7.5"}, "--minutes-per-day"},
        {{"issue", "timeline", "A-1", "--minutes-per-day", "9223372036854775808"}, "--minutes-per-day"},
        {{"issue", "timeline", "A-1", "--json", "--json"}, "--json"},
        {{"issue", "daily-sync", "ABC-1", "--minutes", "-30"}, "--minutes"},
        {{"issue", "daily-sync", "ABC-1", "--json"}, "--json"},
        {{"issue", "daily-sync"}, "<ISSUE_ID>"},
        {{"issue", "schedule"}, "<ISSUE_ID>"},
        {{"issue", "schedule", "A-1", "B-1"}, "'B-1'"},
    });
}

}  // namespace
}  // namespace qlt::cli
