/*
 * Checks how article command lines parse into argument structs, and which malformed lines are
 * rejected as usage errors.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "group_parsing.hpp"

namespace qlt::cli {
namespace {

using namespace testing;

// ArticleListArgs is compared field by field as project, query, top, json; after the sub-command,
// -q means --query.
TEST(ArticleGrammar, ListOwnsShortQ) {
    const std::vector<std::pair<Words, ArticleListArgs>> cases = {
        {{"article", "list"}, {std::nullopt, std::nullopt, std::nullopt, false}},
        {{"article", "list", "--query", "roadmap", "--project", "ABC"}, {"ABC", "roadmap", std::nullopt, false}},
        {{"article", "list", "-q", "roadmap"}, {std::nullopt, "roadmap", std::nullopt, false}},
        {{"article", "list", "--top", "0", "--json"}, {std::nullopt, std::nullopt, 0U, true}},
    };
    for (const auto& [words, expected] : cases) {
        SCOPED_TRACE(joined(words));
        EXPECT_EQ(article<ArticleCommands::List>(words).args, expected);
    }
}

// -q before the command is the global quiet switch and leaves the query unset; --quiet still sets
// quiet after the command, with -q then reading "x" as the query.
TEST(ArticleGrammar, ShortQSetsQuietOnlyBeforeTheCommand) {
    const Cli after = testing::parsed({"article", "list", "-q", "roadmap"});
    EXPECT_FALSE(after.quiet);
    const Cli before = testing::parsed({"-q", "article", "list"});
    EXPECT_TRUE(before.quiet);
    EXPECT_EQ(std::get<ArticleCommands::List>(std::get<Commands::Article>(before.command.value).command.command)
                  .args.query,
              std::nullopt);
    EXPECT_TRUE(testing::parsed({"article", "list", "--quiet", "-q", "x"}).quiet);
}

TEST(ArticleGrammar, PathsAndFlags) {
    EXPECT_EQ(article<ArticleCommands::Pull>({"article", "pull", "ABC-A-1"}).args,
              (ArticlePullArgs{"ABC-A-1", std::nullopt, false}));
    EXPECT_EQ(article<ArticleCommands::Pull>({"article", "pull", "ABC-A-1", "--out", "docs/a.md", "--overwrite"})
                  .args,
              (ArticlePullArgs{"ABC-A-1", std::filesystem::path("docs/a.md"), true}));
    EXPECT_EQ(article<ArticleCommands::Push>({"article", "push", "notes.md", "--ignore-stale"}).args,
              (ArticlePushArgs{"notes.md", true, false}));
    EXPECT_EQ(article<ArticleCommands::Create>({"article", "create", "notes.md"}).args,
              (ArticleCreateArgs{"notes.md", std::nullopt, std::nullopt, std::nullopt, false}));
    // An empty --summary is kept as an empty string, while an empty --out path is rejected below.
    EXPECT_EQ(article<ArticleCommands::Create>(
                  {"article", "create", "n.md", "--project", "ABC", "--parent", "ABC-A-1", "--summary", ""})
                  .args,
              (ArticleCreateArgs{"n.md", "ABC", "ABC-A-1", "", false}));
    EXPECT_EQ(article<ArticleCommands::Inspect>({"article", "inspect", "A-1", "--full"}).args,
              (ArticleInspectArgs{"A-1", true, false}));
    // -y and --yes read the same.
    for (const Words& words : {Words{"article", "delete", "ABC-A-1", "-y"}, Words{"article", "delete", "ABC-A-1", "--yes"}}) {
        SCOPED_TRACE(joined(words));
        EXPECT_EQ(article<ArticleCommands::Delete>(words).args, (ArticleDeleteArgs{"ABC-A-1", true}));
    }
}

TEST(ArticleGrammar, MalformedLinesAreUsageErrors) {
    // Each line is paired with the text it is expected to bring up: a negative --top, one past the
    // u32 maximum, empty paths, an underscore spelling, a missing file, an option delete does not
    // take, abbreviated names that are not accepted, and a second positional.
    testing::expect_usage_errors({
        {{"article", "list", "--top", "-5"}, "--top"},
        {{"article", "list", "--top", "4294967296"}, "4294967295"},
        {{"article", "pull", "ABC-A-1", "--out", ""}, "--out"},
        {{"article", "push", ""}, "FILE"},
        {{"article", "push", "notes.md", "--ignore_stale"}, "--ignore_stale"},
        {{"article", "create"}, "<FILE>"},
        {{"article", "delete", "ABC-A-1", "--json"}, "--json"},
        {{"article", "insp", "ABC-A-1"}, "insp"},
        {{"article", "pull", "ABC-A-1", "--over"}, "--over"},
        {{"article", "inspect", "A", "B"}, "'B'"},
    });
    // A bare group is rejected with its sub-commands listed on standard error in this order.
    EXPECT_THAT(rejected({"article"}).err,
                ::testing::ContainsRegex("list .*\n.*inspect .*\n.*pull .*\n.*push .*\n.*create .*\n.*delete .*\n"));
}

}  // namespace
}  // namespace qlt::cli
