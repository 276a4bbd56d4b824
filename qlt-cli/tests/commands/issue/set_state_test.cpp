/*
 * Tests `issue set-state`, which joins its words into one state name and writes it to the "State"
 * field as a "StateIssueCustomField" value. `post_bodies()` collects the update bodies sent to the
 * issue. A refused first update is retried once with the issue type matching the discovered
 * project type, and only if that type differs. Blank states are refused before any request.
 */
#include <string>

#include <gmock/gmock.h>

#include "commands/fixture.hpp"
#include "field_updates.hpp"

namespace qlt::testing {
namespace {

// Update target for the state field. The value is read back by name.
constexpr const char* state_target = "/api/issues/ABC-1?fields=idReadable,customFields(name,value(name))";

class IssueSetState : public CommandTest {
protected:
    [[nodiscard]] std::vector<std::string> post_bodies() const { return update_bodies(tracker, state_target); }
};

// "In" and "Progress" become the single value "In Progress".
TEST_F(IssueSetState, JoinsTheWordsAndSendsTheStateField) {
    tracker.answer("POST", "/api/issues/ABC-1", Reply::json("{}"));
    EXPECT_EQ(qlt({"issue", "set-state", "ABC-1", "In", "Progress"}).out, "State updated for ABC-1 -> In Progress.\n");
    EXPECT_THAT(post_bodies(), ::testing::ElementsAre(
                                   R"({"customFields":[{"name":"State","$type":"StateIssueCustomField","value":{"name":"In Progress"}}]})"));
}

// The retry swaps "Project" for "Issue" in the discovered type, so the second body carries
// "StateMachineIssueCustomField".
TEST_F(IssueSetState, RetriesOnceWithADiscoveredTypeThatDiffers) {
    refuse_first_update(tracker, "State", "StateMachineProjectCustomField");
    ASSERT_EQ(qlt({"issue", "set-state", "ABC-1", "Done"}).status, 0);
    EXPECT_THAT(post_bodies(), ::testing::ElementsAre(::testing::HasSubstr("\"StateIssueCustomField\""),
                                                      ::testing::HasSubstr("\"StateMachineIssueCustomField\"")));
}

// The discovered type maps back to "StateIssueCustomField", the type already sent, so no second
// POST is made and the first 400 is reported.
TEST_F(IssueSetState, NoSecondPostWhenTheDiscoveredTypeIsTheDefault) {
    refuse_first_update(tracker, "State", "StateProjectCustomField");
    const auto result = qlt({"issue", "set-state", "ABC-1", "Done"});
    EXPECT_THAT(result.error, ::testing::StartsWith("Error: update state\n\nCaused by:\n    HTTP 400 from "));
    EXPECT_EQ(post_bodies().size(), 1U);
}

TEST_F(IssueSetState, FlagsAndTheBlankCheck) {
    EXPECT_EQ(qlt({"issue", "set-state", "ABC-1", "Done", "--dry-run"}).out,
              "DRY-RUN: would set state of ABC-1 to Done.\n");
    EXPECT_EQ(qlt({"issue", "set-state", "ABC-1", "Done", "--dry-run", "--json"}).out,
              "{\n  \"issue\": \"ABC-1\",\n  \"action\": \"set-state\",\n  \"state\": \"Done\",\n  \"dry_run\": true,\n"
              "  \"ok\": true\n}\n");
    // A state of only spaces counts as blank and is refused even on a dry run.
    EXPECT_EQ(qlt({"issue", "set-state", "ABC-1", " ", "--dry-run"}).error, "Error: state value is required\n");
    EXPECT_TRUE(tracker.requests().empty());
    tracker.answer("POST", "/api/issues/ABC-1", Reply::json("{}"));
    // `-q` given before the subcommand silences the success line of a real update.
    EXPECT_EQ(qlt({"-q", "issue", "set-state", "ABC-1", "Done"}).out, "");
    // `--json` is still printed under `-q`, and a real update reports `"dry_run": false`.
    EXPECT_THAT(qlt({"-q", "issue", "set-state", "ABC-1", "Done", "--json"}).out,
                ::testing::HasSubstr("\"dry_run\": false,\n  \"ok\": true\n}\n"));
}

}  // namespace
}  // namespace qlt::testing
