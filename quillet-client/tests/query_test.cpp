#include "quillet_client/query.hpp"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "quillet_client/error.hpp"

namespace {

using quillet_client::query::build_apply_sprint_command;
using quillet_client::query::build_query;
using quillet_client::query::Resolved;

using Text = std::optional<std::string>;

struct QueryCase {
    const char* name;
    Text sprint;
    Text assignee;
    Text issue_type;
    Text board;
    Resolved resolved;
    const char* expected;
};

class BuildQuery : public testing::TestWithParam<QueryCase> {};

TEST_P(BuildQuery, JoinsTheClausesInTheirFixedOrder) {
    const auto& c = GetParam();
    EXPECT_EQ(build_query(c.sprint, c.assignee, c.issue_type, c.board, c.resolved), c.expected);
}

constexpr auto ex = Resolved::exclude;
constexpr auto in = Resolved::include;
const Text none;

INSTANTIATE_TEST_SUITE_P(
    Table, BuildQuery,
    testing::Values(
        QueryCase{"no_filters", none, none, none, none, ex, "#Unresolved for:me"},
        QueryCase{"include_resolved", none, none, none, none, in, "for:me"},
        QueryCase{"empty_assignee_is_me", none, "", none, none, ex, "#Unresolved for:me"},
        QueryCase{"me", none, "me", none, none, ex, "#Unresolved for:me"},
        QueryCase{"capital_me_is_a_name", none, "Me", none, none, in, "for: Me"},
        QueryCase{"spaced_me_is_a_name", none, " me", none, none, in, "for:  me"},
        QueryCase{"unassigned_with_type", none, "unassigned", "Bug", none, ex,
                  "#Unresolved assignee: unassigned Type: Bug"},
        QueryCase{"named_assignee", none, "kestrel7", none, none, in, "for: kestrel7"},
        QueryCase{"empty_type", none, none, "", none, ex, "#Unresolved for:me"},
        QueryCase{"sprint_with_trimmed_board", "Sprint 5", none, none, "  Main  ", ex,
                  "#Unresolved for:me Board Main: {Sprint 5}"},
        QueryCase{"sprint_kept_untrimmed", " S ", none, "Task", "Team", in,
                  "for:me Type: Task Board Team: { S }"},
        QueryCase{"board_without_sprint", none, none, none, "Team", ex, "#Unresolved for:me"},
        QueryCase{"board_with_empty_sprint", "", none, none, "Team", ex, "#Unresolved for:me"},
        QueryCase{"braces_unescaped", "{x}", "a\"b", none, "B", in, "for: a\"b Board B: {{x}}"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BuildQuery, SprintWithoutABoardFailsWithTheHint) {
    for (const Text& board : {Text{}, Text{""}, Text{" \t\u00A0"}}) {
        try {
            (void)build_query("Sprint 5", "kestrel7", "Bug", board, Resolved::include);
            ADD_FAILURE() << "expected a failure";
        } catch (const quillet_client::Error& error) {
            EXPECT_STREQ(error.what(),
                         "sprint filter requires a board: pass --board or set `config set board <name>`");
        }
    }
}

TEST(BuildApplySprintCommand, BracesBothNamesUnchanged) {
    EXPECT_EQ(build_apply_sprint_command("Main Board", "2024 W1"), "Board {Main Board} {2024 W1}");
    EXPECT_EQ(build_apply_sprint_command("Main", "Sprint 5"), "Board {Main} {Sprint 5}");
    EXPECT_EQ(build_apply_sprint_command(" M\"a(i)n ", "S [5]"), "Board { M\"a(i)n } {S [5]}");
}

TEST(BuildApplySprintCommand, ANameHoldingABraceIsRefused) {
    struct Case {
        const char* board;
        const char* sprint;
        const char* refused;
    };
    for (const auto& c : {Case{"Main", "Sprint 9} tag escalated {x", "Sprint 9} tag escalated {x"},
                          Case{"Main", "{", "{"}, Case{"Ma}in", "Sprint 5", "Ma}in"}, Case{"{Main", "}", "{Main"}}) {
        try {
            (void)build_apply_sprint_command(c.board, c.sprint);
            ADD_FAILURE() << "expected a refusal of " << c.refused;
        } catch (const quillet_client::Error& error) {
            EXPECT_EQ(error.message(),
                      std::string("cannot put `") + c.refused + "` into a tracker command: it contains a brace");
        }
    }
}
}  // namespace
