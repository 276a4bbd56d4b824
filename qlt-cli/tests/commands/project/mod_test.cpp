/*
 * Tests two helpers shared by the project commands: the leader display name and the shortened
 * processor type. It also tests behaviour common to the whole command group: reading commands
 * ignore quiet and dry-run, and a missing url or token stops every command.
 */
#include <optional>
#include <string>

#include <gmock/gmock.h>

#include "commands/project/project.hpp"
#include "commands/project/projects.hpp"
#include "quillet_client/models/issue.hpp"

namespace qlt::testing {
namespace {

namespace project = commands::project;

TEST(LeaderDisplay, NamesWhatIsSet) {
    using quillet_client::models::User;
    const auto leader = [](std::string login, std::string full_name) {
        User user;
        user.login = std::move(login);
        user.fullName = std::move(full_name);
        return std::optional<User>(user);
    };
    // No leader, or a leader with both login and full name empty, gives an empty string. One set
    // value is shown alone, and both give "Ann Lee (alee)".
    EXPECT_EQ(project::leader_display(std::nullopt), "");
    EXPECT_EQ(project::leader_display(leader("", "")), "");
    EXPECT_EQ(project::leader_display(leader("alee", "")), "alee");
    EXPECT_EQ(project::leader_display(leader("", "Ann Lee")), "Ann Lee");
    EXPECT_EQ(project::leader_display(leader("alee", "Ann Lee")), "Ann Lee (alee)");
}

TEST(ShortProcessorType, TheFirstSuffixThatLeavesSomething) {
    struct Case {
        const char* type;
        const char* shown;
    };
    // The code strips the longest listed suffix that leaves something.
    // "XProjectVcsChangesProcessor" loses ProjectVcsChangesProcessor and gives "X". For
    // "ProjectVcsChangesProcessor" that would leave nothing, so VcsChangesProcessor is stripped
    // instead, giving "Project". Bare "Processor" and the lowercase name are left whole, so
    // matching is case-sensitive.
    for (const auto& [type, shown] : {Case{"GiteaChangesProcessor", "Gitea"}, Case{"XProjectVcsChangesProcessor", "X"},
                                      Case{"ProjectVcsChangesProcessor", "Project"}, Case{"VcsChangesProcessor", "Vcs"},
                                      Case{"ChangesProcessor", "Changes"}, Case{"Processor", "Processor"},
                                      Case{"", ""}, Case{"GitHub", "GitHub"}, Case{"giteachangesprocessor", "giteachangesprocessor"}}) {
        EXPECT_EQ(project::short_processor_type(type), shown) << type;
    }
}

class ProjectGroup : public ProjectTest {};

TEST_F(ProjectGroup, ReadingCommandsIgnoreQuietAndDryRun) {
    // The output is identical with and without -q and --dry-run, so reads never preview or go
    // silent.
    EXPECT_EQ(qlt({"-q", "--dry-run", "project", "show", "OLD"}).out, qlt({"project", "show", "OLD"}).out);
    EXPECT_THAT(qlt({"-q", "--dry-run", "project", "vcs", "show", "PRJ", "81-1"}).out,
                ::testing::StartsWith("id:                  81-1\n"));
}

TEST_F(ProjectGroup, EveryCommandNeedsUrlAndTokenFirst) {
    // Writes an instance config whose url and token are empty. Even a dry-run delete then fails
    // with status 1 and prints nothing to stdout.
    files.add_instance("test", "url: \"\"\ntoken: \"\"\n");
    const auto result = qlt({"--dry-run", "project", "vcs", "delete", "PRJ", "1"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_THAT(result.error, ::testing::HasSubstr("url and token must be set"));
}

}  // namespace
}  // namespace qlt::testing
