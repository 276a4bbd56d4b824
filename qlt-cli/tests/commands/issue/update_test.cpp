/*
 * Tests the issue update command, both its pure query builder and full runs against the fake
 * tracker. Summary and description go in one POST to the issue itself. The other field flags are
 * joined into a single query that is POSTed to /api/commands after that first POST. serve()
 * registers a reply for each endpoint. bodies() returns the recorded request bodies in send order,
 * matching targets() from CommandTest. The tests also cover JSON output, dry runs, the error when
 * no field is given, and a partial failure.
 */
#include <string>

#include <gmock/gmock.h>

#include "commands/issue/update.hpp"
#include "commands/fixture.hpp"

namespace qlt::testing {
namespace {

using ::testing::ElementsAre;

// The full target of the top-level POST, including the fields query that makes the reply carry
// idReadable, summary and the custom fields.
constexpr const char* issue_target =
    "POST /api/issues/ABC-1?fields=idReadable,summary,customFields(name,value(login,fullName,presentation,name))";
constexpr const char* reply = R"({"idReadable":"ABC-1","summary":"S"})";

class IssueUpdate : public CommandTest {
protected:
    // Call this before qlt so both POSTs get a reply; without it the run hits endpoints with no
    // answer registered.
    void serve() {
        tracker.answer("POST", "/api/issues/ABC-1", Reply::json(reply));
        tracker.answer("POST", "/api/commands", Reply::json("{}"));
    }
    // Gives the body of each request in the order the tracker received it, so it lines up entry by
    // entry with targets().
    [[nodiscard]] std::vector<std::string> bodies() const {
        std::vector<std::string> out;
        for (const auto& request : tracker.requests()) {
            out.push_back(request.body);
        }
        return out;
    }
};

TEST(IssueUpdateCommand, PartsInFixedOrderOnlyForNonEmptyValuesAsTyped) {
    using Args = cli::IssueUpdateArgs;
    struct Case {
        Args args;
        const char* command;
    };
    // Builds each case from a default Args plus a setter, so a case lists only the fields it sets.
    const auto with = [](auto setter) {
        Args args;
        setter(args);
        return args;
    };
    for (const auto& c : {
             // Priority comes before type, and state comes before "for <assignee>", whatever order
             // the fields are set in. An empty state is dropped, but a blank " " priority is kept
             // as typed, giving "priority" plus two spaces. Summary alone yields an empty query
             // because it is never part of the command.
             Case{with([](Args& a) { a.state = "Fixed"; a.assignee = "me"; }), "state Fixed for me"},
             Case{with([](Args& a) { a.issue_type = "Task"; a.priority = "Major"; }), "priority Major type Task"},
             Case{with([](Args& a) { a.state = "In Progress"; }), "state In Progress"},
             Case{with([](Args& a) { a.state = ""; a.priority = " "; }), "priority  "},
             Case{with([](Args& a) { a.summary = "only"; }), ""},
         }) {
        EXPECT_EQ(commands::issue::update::build_field_command(c.args), c.command);
    }
}

TEST_F(IssueUpdate, SummaryAndDescriptionFirstThenTheCommand) {
    serve();
    // An empty --summary still counts as given and is sent as "", unlike an empty --state, which
    // is dropped from the query.
    const auto result = qlt({"issue", "update", "ABC-1", "--summary", "", "--description", "D", "--state", "In Progress",
                             "--assignee", "me"});
    ASSERT_EQ(result.status, 0) << result.error;
    EXPECT_EQ(result.out, "Updated ABC-1.\n");
    // The top-level POST must come before the command POST.
    EXPECT_THAT(targets(), ElementsAre(issue_target, "POST /api/commands"));
    EXPECT_THAT(bodies(), ElementsAre(R"({"summary":"","description":"D"})",
                                      R"({"query":"state In Progress for me","issues":[{"idReadable":"ABC-1"}]})"));
}

TEST_F(IssueUpdate, JsonTellsWhatWasSentAndAnEmptyStateSendsNothing) {
    serve();
    // Only command fields are given here, so no issue POST is made and both update flags read
    // false. -q does not silence --json output.
    const auto fields = qlt({"issue", "update", "ABC-1", "--state", "In Progress", "--assignee", "me", "--json", "-q"});
    EXPECT_EQ(fields.out, "{\n  \"id\": \"ABC-1\",\n  \"command\": \"state In Progress for me\",\n"
                          "  \"summary_updated\": false,\n  \"description_updated\": false\n}\n");
    EXPECT_THAT(targets(), ElementsAre("POST /api/commands"));

    // With only an empty state the query is empty: there is no "no fields" error and no request,
    // yet the success line still prints.
    EXPECT_EQ(qlt({"issue", "update", "ABC-1", "--state", ""}).out, "Updated ABC-1.\n");
    EXPECT_EQ(qlt({"issue", "update", "ABC-1", "--state", "", "--json"}).out,
              "{\n  \"id\": \"ABC-1\",\n  \"command\": \"\",\n  \"summary_updated\": false,\n"
              "  \"description_updated\": false\n}\n");
    // Only the first run's command POST was recorded; the two empty-state runs sent nothing.
    EXPECT_EQ(tracker.requests().size(), 1U);
}

TEST_F(IssueUpdate, NoFieldIsAPlainErrorBeforeAnything) {
    // The check happens before any request, so the tracker sees nothing.
    const auto result = qlt({"issue", "update", "ABC-1"});
    EXPECT_EQ(result.error,
              "Error: no fields to update: pass --summary, --description, --description-file, --state, --priority, "
              "--type, or --assignee\n");
    EXPECT_TRUE(tracker.requests().empty());
}

TEST_F(IssueUpdate, DryRunListsEachRequestAsTypedUnlessQuiet) {
    // The second qlt argument is stdin, which --description-file - reads. The issue id keeps its
    // space and slash unescaped in the listing, and --json does not change the dry-run text.
    const auto dry = qlt({"issue", "update", "A B/1", "--summary", "S", "--description-file", "-", "--priority", "High",
                          "--json", "--dry-run"},
                         "");
    ASSERT_EQ(dry.status, 0) << dry.error;
    EXPECT_EQ(dry.out, "DRY-RUN: would update A B/1\n"
                       "  - POST /api/issues/A B/1 with new summary\n"
                       "  - POST /api/issues/A B/1 with new description\n"
                       "  - POST /api/commands with `priority High`\n");
    // -q suppresses the whole dry-run listing.
    EXPECT_EQ(qlt({"issue", "update", "A-1", "--summary", "S", "--dry-run", "-q"}).out, "");
    EXPECT_TRUE(tracker.requests().empty());
}

TEST_F(IssueUpdate, ARejectedCommandLeavesTheSummaryChanged) {
    // The summary POST succeeds and the command POST is rejected. Nothing undoes the summary
    // change, and no "Updated" line is printed.
    tracker.answer("POST", "/api/issues/ABC-1", Reply::json(reply));
    tracker.answer("POST", "/api/commands", Reply::json(R"({"error":"bad"})", 400));
    const auto result = qlt({"issue", "update", "ABC-1", "--summary", "New", "--state", "Done"});
    EXPECT_THAT(result.error, ::testing::StartsWith("Error: apply command `state Done`\n\nCaused by:\n    HTTP 400"));
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(tracker.requests().size(), 2U);

    // When the top-level POST fails, the command is never sent: only one more request is recorded,
    // bringing the total to three.
    tracker.answer("POST", "/api/issues/ABC-1", Reply::json(R"({"error":"no"})", 403));
    EXPECT_THAT(qlt({"issue", "update", "ABC-1", "--summary", "New", "--state", "Done"}).error,
                ::testing::StartsWith("Error: update top-level fields\n"));
    EXPECT_EQ(tracker.requests().size(), 3U);
}

}  // namespace
}  // namespace qlt::testing
