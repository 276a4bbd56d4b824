/*
 * Checks how the issue link, unlink, attachment, apply and field lines fill their argument
 * records, and which malformed lines end as usage errors. Each record is compared whole against an
 * aggregate built in field order, so a value landing in the wrong field fails even when the others
 * match.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "group_parsing.hpp"

namespace qlt::cli {
namespace {

using namespace testing;

// Reaches one level below the issue group: the Attachment alternative holds a further variant of
// attachment sub-commands. std::get throws, failing the test, when the line chose a different one.
template <class Sub>
Sub attachment(const Words& words) {
    return std::get<Sub>(issue<IssueCommands::Attachment>(words).command.command);
}

TEST(IssueLinkGrammar, LinkAndUnlinkShareOneRecordWithTheDefaultType) {
    // With no --type the link type is `relates`; the last field is the --json flag.
    EXPECT_EQ(issue<IssueCommands::Link>({"issue", "link", "ABC-1", "ABC-2"}).args,
              (IssueLinkArgs{"ABC-1", "relates", "ABC-2", false}));
    EXPECT_EQ(issue<IssueCommands::Link>({"issue", "link", "--type", "depends on", "ABC-1", "ABC-2", "--json"}).args,
              (IssueLinkArgs{"ABC-1", "depends on", "ABC-2", true}));
    // `--type=` gives an empty type rather than the default, and an option between the two ids
    // leaves their order intact.
    EXPECT_EQ(issue<IssueCommands::Link>({"issue", "link", "ABC-1", "--type=", "ABC-2"}).args,
              (IssueLinkArgs{"ABC-1", "", "ABC-2", false}));
    // Unlink fills the same IssueLinkArgs record with the same default type.
    EXPECT_EQ(issue<IssueCommands::Unlink>({"issue", "unlink", "ABC-1", "ABC-2"}).args,
              (IssueLinkArgs{"ABC-1", "relates", "ABC-2", false}));
}

TEST(IssueAttachmentGrammar, Records) {
    using A = IssueAttachmentCommands;
    EXPECT_EQ(attachment<A::List>({"issue", "attachment", "list", "A-1", "--json"}).args,
              (IssueAttachmentListArgs{"A-1", true}));
    EXPECT_EQ(attachment<A::Add>({"issue", "attachment", "add", "A-1", "./shot.png"}).args,
              (IssueAttachmentAddArgs{"A-1", "./shot.png"}));
    // Without --output the optional destination stays empty.
    EXPECT_EQ(attachment<A::Get>({"issue", "attachment", "get", "A-1", "report.pdf"}).args,
              (IssueAttachmentGetArgs{"A-1", "report.pdf", std::nullopt}));
    // The destination is a path object compared through string(), so the trailing slash must
    // survive as typed.
    EXPECT_EQ(attachment<A::Get>({"issue", "attachment", "get", "A-1", "report.pdf", "--output", "./downloads/"})
                  .args.output->string(),
              "./downloads/");
    EXPECT_EQ(attachment<A::Remove>({"issue", "attachment", "remove", "A-1", "7-42"}).args,
              (IssueAttachmentRemoveArgs{"A-1", "7-42"}));
}

// The ids gather into one list, while -c or --command may come before, after or between them.
TEST(IssueCommandGrammar, ApplyTakesIdsAndOneCommandInEitherOrder) {
    for (const Words& words : {Words{"issue", "apply", "ABC-1", "ABC-2", "-c", "tag wip"},
                               Words{"issue", "apply", "-c", "tag wip", "ABC-1", "ABC-2"},
                               Words{"issue", "apply", "ABC-1", "--command=tag wip", "ABC-2"}}) {
        SCOPED_TRACE(joined(words));
        EXPECT_EQ(issue<IssueCommands::Apply>(words).args, (IssueApplyArgs{{"ABC-1", "ABC-2"}, "tag wip"}));
    }
}

// Multi-word values arrive as separate words: `Needs Review` and `In Progress` become two-element
// lists, not joined strings.
TEST(IssueFieldGrammar, ValueWordsStaySeparate) {
    EXPECT_EQ(issue<IssueCommands::GetField>({"issue", "get-field", "ABC-1", "State"}).args,
              (IssueGetFieldArgs{"ABC-1", "State", false}));
    EXPECT_EQ(issue<IssueCommands::SetField>({"issue", "set-field", "ABC-1", "AI Agent", "Needs", "Review"}).args,
              (IssueSetFieldArgs{"ABC-1", "AI Agent", {"Needs", "Review"}, false}));
    EXPECT_EQ(issue<IssueCommands::SetState>({"issue", "set-state", "ABC-1", "Done", "--json"}).args,
              (IssueSetStateArgs{"ABC-1", {"Done"}, true}));
    EXPECT_EQ(issue<IssueCommands::SetState>({"issue", "set-state", "ABC-1", "In", "Progress"}).args,
              (IssueSetStateArgs{"ABC-1", {"In", "Progress"}, false}));
    EXPECT_EQ(issue<IssueCommands::SetEstimation>({"issue", "set-estimation", "ABC-1", "90"}).args,
              (IssueSetEstimationArgs{"ABC-1", 90, false}));
    // Zero minutes is accepted.
    EXPECT_EQ(issue<IssueCommands::SetEstimation>({"issue", "set-estimation", "ABC-1", "0"}).args.minutes, 0U);
}

// Each fragment names what went wrong: the missing positional, the extra word in quotes, the
// unknown sub-command or the refused number. An empty FILE word is refused, and 4294967296 is
// refused with an error text that contains 4294967295.
TEST(IssueLinksFieldsGrammar, MalformedLinesAreUsageErrors) {
    testing::expect_usage_errors({
        {{"issue", "link", "ABC-1"}, "<TARGET_ID>"},
        {{"issue", "link", "A", "B", "C"}, "'C'"},
        {{"issue", "attachment", "rename", "ABC-1"}, "rename"},
        {{"issue", "attachment", "add", "A-1"}, "<FILE>"},
        {{"issue", "attachment", "add", "A-1", ""}, "FILE"},
        {{"issue", "attachment", "get", "A-1"}, "<NAME>"},
        {{"issue", "attachment", "remove", "A-1"}, "<ATTACHMENT_ID>"},
        {{"issue", "apply", "-c", "tag wip"}, "<ISSUE_IDS>..."},
        {{"issue", "apply", "ABC-1"}, "--command <COMMAND>"},
        {{"issue", "set-field", "ABC-1", "Priority"}, "<VALUE>..."},
        {{"issue", "set-state", "ABC-1"}, "<STATE>..."},
        {{"issue", "set-estimation", "ABC-1", "4294967296"}, "4294967295"},
        {{"issue", "set-estimation", "ABC-1", "1.5"}, "1.5"},
        {{"issue", "set-estimation", "ABC-1", "-5"}, "-5"},
        {{"issue", "get-field", "ABC-1"}, "<FIELD>"},
    });
    // A bare attachment group is a usage error whose text lists the sub-commands. The regex
    // requires list, add, get and remove, each followed by a space, in that order.
    const ParseExit bare = rejected({"issue", "attachment"});
    EXPECT_EQ(bare.status, 2);
    EXPECT_THAT(bare.err, ::testing::ContainsRegex("list .*\n.*add .*\n.*get .*\n.*remove .*\n"));
}

}  // namespace
}  // namespace qlt::cli
