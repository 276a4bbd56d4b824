/*
 * Checks the list, search and open lines: list options filling ListArgs, the conflicts and bad
 * values list refuses, and positional handling for search and open.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "group_parsing.hpp"

namespace qlt::cli {
namespace {

using testing::expect_usage_errors;
using testing::joined;
using testing::parsed;
using testing::Words;

ListArgs list_args(const Words& words) { return std::get<Commands::List>(parsed(words).command.value).args; }

// One expected record serves two spellings: short options with separate values, and long options
// with attached `=` values. `+0` reads as 0, and 4294967295 is accepted for --skip.
TEST(ListGrammar, FiltersPagingAndGroupingFillTheRecord) {
    ListArgs all_set;
    all_set.sprint = "S 1";
    all_set.assignee = "me";
    all_set.issue_type = "Bug";
    all_set.top = 0;
    all_set.skip = 4294967295u;
    all_set.include_resolved = true;
    all_set.group_by = ListGroupBy::none;
    all_set.custom_fields = true;
    all_set.json = true;
    ListArgs query_only;
    query_only.query = "#Unresolved";
    query_only.json = true;
    ListArgs all_flag;
    all_flag.all = true;

    // A bare list must equal a default-constructed ListArgs.
    const std::vector<std::pair<Words, ListArgs>> cases = {
        {{"list"}, ListArgs{}},
        {{"list", "-s", "S 1", "-a", "me", "-t", "Bug", "--top", "0", "--skip", "4294967295", "--include-resolved",
          "--group-by", "none", "--custom-fields", "--json"},
         all_set},
        {{"list", "--sprint=S 1", "--assignee", "me", "--type", "Bug", "--top=+0", "--skip", "4294967295",
          "--include-resolved", "--group-by=none", "--custom-fields", "--json"},
         all_set},
        {{"list", "--query", "#Unresolved", "--json"}, query_only},
        {{"list", "--all"}, all_flag},
    };
    for (const auto& [words, expected] : cases) {
        SCOPED_TRACE(joined(words));
        EXPECT_EQ(list_args(words), expected);
    }
    // group_by_name gives the same text the command line uses for the project grouping.
    EXPECT_STREQ(group_by_name(ListGroupBy::project), "project");
}

// --query excludes each filter, and --all excludes paging in either order. 4294967296 and
// non-integers are refused with the word quoted. `None` is refused, since only the lower-case
// `none` parses.
TEST(ListGrammar, RejectsConflictsBadNumbersAndUnknownGroupings) {
    expect_usage_errors({
        {{"list", "--query", "#Unresolved", "--sprint", "S"}, "cannot be used with"},
        {{"list", "--type", "Bug", "-q", "x"}, "cannot be used with"},
        {{"list", "--assignee", "me", "--query", "x"}, "cannot be used with"},
        {{"list", "--all", "--top", "10"}, "cannot be used with"},
        {{"list", "--skip", "1", "--all"}, "cannot be used with"},
        {{"list", "--top", "4294967296"}, "4294967296"},
        {{"list", "--top", "ten"}, "ten"},
        {{"list", "--skip", "1.5"}, "1.5"},
        {{"list", "--group-by", "None"}, "None"},
        {{"list", "--sprint"}, "--sprint"},
    });
}

// Options may sit among the query words; they are taken out, and the remaining words keep their
// order, with commas left inside a word.
TEST(SearchGrammar, KeepsTheWordsInOrder) {
    const auto search = [](const Words& words) {
        return std::get<Commands::Search>(parsed(words).command.value).args;
    };
    EXPECT_EQ(search({"search", "fix", "login", "bug"}), (SearchArgs{{"fix", "login", "bug"}, std::nullopt, false}));
    EXPECT_EQ(search({"search", "--top", "5", "fix", "--json", "it"}), (SearchArgs{{"fix", "it"}, 5u, true}));
    EXPECT_EQ(search({"search", "a,b"}), (SearchArgs{{"a,b"}, std::nullopt, false}));
    // At least one query word is required, --json alone does not count, and --top refuses -1.
    expect_usage_errors({
        {{"search"}, "<QUERY>..."},
        {{"search", "--json"}, "<QUERY>..."},
        {{"search", "x", "--top", "-1"}, "-1"},
    });
}

// --browser sets the flag from either side of the id, and only one id is allowed.
TEST(OpenGrammar, TheFlagMayStandOnEitherSide) {
    const auto open = [](const Words& words) { return std::get<Commands::Open>(parsed(words).command.value).args; };
    EXPECT_EQ(open({"open", "ABC-1"}), (OpenArgs{"ABC-1", false}));
    EXPECT_EQ(open({"open", "ABC-1", "--browser"}), (OpenArgs{"ABC-1", true}));
    EXPECT_EQ(open({"open", "--browser", "ABC-1"}), (OpenArgs{"ABC-1", true}));
    expect_usage_errors({
        {{"open"}, "<ISSUE_ID>"},
        {{"open", "A-1", "A-2"}, "unexpected argument 'A-2'"},
    });
}

}  // namespace
}  // namespace qlt::cli
