/*
 * Tests the command-line parser from whole argument lines. Each line either goes through parsed,
 * which returns the resulting Cli, or through rejected, which returns a ParseExit carrying the
 * exit status and the text written to standard output and standard error. Every ParserTest starts
 * with QUILLET_CONFIG and QUILLET_INSTANCE unset, so those fallbacks only act where a test
 * installs them through FallbackEnvironment. Table-driven tests wrap each case in SCOPED_TRACE of
 * the joined words, so a failure names the line that caused it. The last test builds its own small
 * tree and calls parser::parse directly, counting builder calls to see when a listed subcommand
 * gets constructed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "cli/parser.hpp"
#include "qlt/cli/banner.hpp"
#include "group_parsing.hpp"

namespace qlt::cli {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;
using testing::joined;
using testing::parsed;
using testing::rejected;
using testing::Words;

// Sets or clears the two fallback variables for one test and restores them afterwards.
class FallbackEnvironment {
public:
    // Sets both variables right away; the overwrite argument 1 replaces any value already in the
    // process environment.
    FallbackEnvironment(std::optional<std::string> config, std::optional<std::string> instance) {
        set("QUILLET_CONFIG", config);
        set("QUILLET_INSTANCE", instance);
    }
    // Unsets both variables whatever they held before construction, so every scope ends with
    // neither of them defined.
    ~FallbackEnvironment() {
        set("QUILLET_CONFIG", std::nullopt);
        set("QUILLET_INSTANCE", std::nullopt);
    }
    // Copies are deleted because the destructor unsets the variables: a copy dying early would
    // clear them while the original still expects them set.
    FallbackEnvironment(const FallbackEnvironment&) = delete;
    FallbackEnvironment& operator=(const FallbackEnvironment&) = delete;

private:
    // An empty string is set as an empty variable, not removed; only nullopt unsets. Tests rely on
    // this difference between empty and absent.
    static void set(const char* name, const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
};

// Every test gets the same starting point, so values from the shell that runs the suite cannot
// change results.
class ParserTest : public ::testing::Test {
protected:
    // This member is built before each test body and clears both variables. A nested
    // FallbackEnvironment also clears them when it dies, which leaves the state the fixture
    // expects.
    FallbackEnvironment clean{std::nullopt, std::nullopt};
};

// Snapshot of the global options. The defaults equal what a line with no global options yields, as
// the {"list"} case shows, so cases name only the fields that differ.
struct Globals {
    std::optional<std::string> config = std::nullopt;
    std::optional<std::string> instance = std::nullopt;
    bool quiet = false;
    bool dry_run = false;
    int verbose = 0;
};

// The config value is turned into a string with string(), so it compares directly with the plain
// strings in the cases.
Globals globals_of(const Cli& cli) {
    return {cli.config ? std::optional<std::string>(cli.config->string()) : std::nullopt, cli.instance, cli.quiet,
            cli.dry_run, cli.verbose};
}

// Compares each field on its own so that a failure reports which global option differs, under the
// trace of the words.
void expect_globals(const Words& words, const Globals& expected) {
    SCOPED_TRACE(joined(words));
    const Globals actual = globals_of(parsed(words));
    EXPECT_EQ(actual.config, expected.config);
    EXPECT_EQ(actual.instance, expected.instance);
    EXPECT_EQ(actual.quiet, expected.quiet);
    EXPECT_EQ(actual.dry_run, expected.dry_run);
    EXPECT_EQ(actual.verbose, expected.verbose);
}

// The same option may appear at the root and after a subcommand, and the later, deeper one
// replaces the earlier one instead of adding to it. For example, "-vv list -v" gives 1, not 3.
// Repeats at one level do add up, as "-v -v list" gives 2. "--instance=" yields an empty instance,
// not an absent one.
TEST_F(ParserTest, GlobalOptionsAreAcceptedAtEveryLevelAndTheDeeperOneWins) {
    const std::vector<std::pair<Words, Globals>> cases = {
        {{"list"}, {}},
        {{"-vv", "list"}, {.verbose = 2}},
        {{"list", "-vv"}, {.verbose = 2}},
        {{"-vv", "list", "-v"}, {.verbose = 1}},
        {{"-v", "list", "-vv"}, {.verbose = 2}},
        {{"-v", "-v", "list"}, {.verbose = 2}},
        {{"--instance", "a", "list", "--instance", "b"}, {.instance = "b"}},
        {{"--instance=", "list"}, {.instance = ""}},
        {{"--config", "a.yml", "issue", "--config", "b.yml", "inspect", "X-1"}, {.config = "b.yml"}},
        {{"issue", "inspect", "ABC-1", "--dry-run", "-v"}, {.dry_run = true, .verbose = 1}},
        {{"--quiet", "auth", "list"}, {.quiet = true}},
        {{"auth", "-q", "list"}, {.quiet = true}},
        {{"auth", "list", "-q"}, {.quiet = true}},
        {{"issue", "attachment", "list", "X-1", "--config=c.yml"}, {.config = "c.yml"}},
    };
    // Each pair is checked independently, so one failing line does not hide the others.
    for (const auto& [words, expected] : cases) expect_globals(words, expected);
}

// Three hundred v letters give 255: the count saturates at the top of eight bits rather than
// wrapping to 300 mod 256 = 44.
TEST_F(ParserTest, AVerboseCountBeyondEightBitsStopsAt255) {
    expect_globals({"-" + std::string(300, 'v'), "list"}, {.verbose = 255});
}

// The meaning of -q depends on where it stands. After list, which declares its own -q, it is the
// query option. Before list, it is the global quiet flag. The long form --quiet stays the flag
// even where -q is the query.
TEST_F(ParserTest, ShortQIsTheCommandsOwnQueryWhereItDeclaresOne) {
    const Cli list = parsed({"list", "-q", "x"});
    EXPECT_FALSE(list.quiet);
    EXPECT_EQ(std::get<Commands::List>(list.command.value).args.query, "x");

    const Cli quiet_before = parsed({"-q", "list"});
    EXPECT_TRUE(quiet_before.quiet);
    EXPECT_EQ(std::get<Commands::List>(quiet_before.command.value).args.query, std::nullopt);

    const Cli both = parsed({"list", "--quiet", "-q", "x"});
    EXPECT_TRUE(both.quiet);
    EXPECT_EQ(std::get<Commands::List>(both.command.value).args.query, "x");

    // Each of these commands declares its own -q, so quiet stays false after them.
    for (const Words& words : {Words{"issue", "timeline", "-q", "project: ABC"}, Words{"issue", "gantt", "-q", "p"},
                               Words{"article", "list", "-q", "roadmap"}}) {
        SCOPED_TRACE(joined(words));
        EXPECT_FALSE(parsed(words).quiet);
    }
    // One level up, -q is still the quiet flag.
    EXPECT_TRUE(parsed({"issue", "-q", "timeline", "A-1"}).quiet);
    // inspect declares no -q, so after its positional word -q falls back to the global quiet flag.
    EXPECT_TRUE(parsed({"issue", "inspect", "A-1", "-q"}).quiet);
}

// A variable acts as if the option had been typed at the root. An option on the line replaces it
// at either level, and an empty instance variable yields an empty instance.
TEST_F(ParserTest, EnvironmentFallbacksCountAsGivenButTheLineWins) {
    {
        const FallbackEnvironment env(std::nullopt, "team");
        expect_globals({"list"}, {.instance = "team"});
        expect_globals({"--instance", "other", "list"}, {.instance = "other"});
        expect_globals({"list", "--instance", "other"}, {.instance = "other"});
    }
    {
        const FallbackEnvironment env("/etc/qlt.yml", "");
        expect_globals({"board", "list"}, {.config = "/etc/qlt.yml", .instance = ""});
    }
}

// An empty QUILLET_CONFIG fails with status 2 and names "--config <CONFIG>", just as an empty
// value typed on the line would.
TEST_F(ParserTest, AnEmptyConfigPathIsAUsageErrorFromTheLineOrTheVariable) {
    {
        const FallbackEnvironment env("", std::nullopt);
        const ParseExit exit = rejected({"list"});
        EXPECT_EQ(exit.status, 2);
        EXPECT_THAT(exit.err, HasSubstr("--config <CONFIG>"));
        // With --config on the line the variable is not consulted.
        expect_globals({"--config", "x.yml", "list"}, {.config = "x.yml"});
        expect_globals({"list", "--config", "x.yml"}, {.config = "x.yml"});
    }
    // The separate form and the joined "--config=" form are both refused, so an empty path cannot
    // slip in either way.
    for (const Words& words : {Words{"--config", "", "list"}, Words{"list", "--config="}}) {
        SCOPED_TRACE(joined(words));
        const ParseExit exit = rejected(words);
        EXPECT_EQ(exit.status, 2);
        EXPECT_THAT(exit.err, HasSubstr("--config"));
    }
}

// A bare root or group line prints the group's help with its "Commands:" list. Once an instance
// variable counts as a given option, the same lines are no longer bare and fail with "requires a
// subcommand" instead.
TEST_F(ParserTest, AVariableTurnsTheHelpOfAnEmptyGroupIntoAMissingSubCommandError) {
    for (const Words& words : {Words{}, Words{"issue"}, Words{"article"}}) {
        SCOPED_TRACE(joined(words));
        EXPECT_THAT(rejected(words).err, HasSubstr("Commands:"));
    }
    const FallbackEnvironment env(std::nullopt, "team");
    for (const Words& words : {Words{}, Words{"issue"}, Words{"article"}}) {
        SCOPED_TRACE(joined(words));
        const ParseExit exit = rejected(words);
        EXPECT_EQ(exit.status, 2);
        EXPECT_THAT(exit.err, HasSubstr("requires a subcommand"));
        EXPECT_THAT(exit.err, Not(HasSubstr("Commands:")));
    }
}

// One expected outcome: the status, plus a fragment for each stream.
struct Ending {
    Words words;
    int status;
    std::string out;  // a fragment of standard output, or "" for none at all
    std::string err;  // the same for standard error
};

// Help and version requests end with status 0 on standard output; usage errors end with 2 on
// standard error. "help issue gantt" shows the timeline usage because gantt is an alias. Flags
// refuse any attached value, even an empty one. After --help, later malformed flags are ignored,
// but "--top abc" still fails because the number is checked. 4294967296 is 2 to the 32nd and is
// refused. A value word that looks like an option gets a hint to join it with "=".
TEST_F(ParserTest, HelpVersionAndUsageErrorsEndOnTheirStreamsWithTheirStatus) {
    const std::string root_usage = "Usage: qlt [OPTIONS] <COMMAND>";
    const std::vector<Ending> cases = {
        {{"--help"}, 0, root_usage, ""},
        {{"-h"}, 0, root_usage, ""},
        {{"help"}, 0, root_usage, ""},
        {{"list", "--help"}, 0, "Usage: qlt list [OPTIONS]", ""},
        {{"help", "issue", "create"}, 0, "Usage: qlt issue create [OPTIONS] --project <PROJECT>", ""},
        {{"issue", "help", "create"}, 0, "Usage: qlt issue create", ""},
        {{"help", "issue", "gantt"}, 0, "Usage: qlt issue timeline", ""},
        {{"auth", "help", "logout"}, 0, "Usage: qlt auth logout", ""},
        {{}, 2, "", root_usage},
        {{"issue"}, 2, "", "Usage: qlt issue [OPTIONS] <COMMAND>"},
        {{"board"}, 2, "", "List agile boards"},
        {{"issue", "-v"}, 2, "", "requires a subcommand"},
        {{"bogus"}, 2, "", "unrecognized subcommand 'bogus'"},
        {{"issue", "bogus"}, 2, "", "unrecognized subcommand 'bogus'"},
        {{"list", "--version"}, 2, "", "unexpected argument '--version'"},
        {{"list", "--bogus"}, 2, "", "unexpected argument '--bogus'"},
        {{"list", "--json", "--json"}, 2, "", "'--json' cannot be used multiple times"},
        {{"list", "--top", "1", "--top", "2"}, 2, "", "'--top <TOP>' cannot be used multiple times"},
        {{"work", "delete", "A-1", "7", "-y", "--yes"}, 2, "", "cannot be used multiple times"},
        {{"-q", "-q", "version"}, 2, "", "error: the argument '--quiet' cannot be used multiple times"},
        {{"board", "list", "--json=true"}, 2, "", "error: unexpected value 'true' for '--json' found"},
        {{"--dry-run=false", "version"}, 2, "", "error: unexpected value 'false' for '--dry-run' found"},
        {{"list", "--verbose=2"}, 2, "", "error: unexpected value '2' for '--verbose' found"},
        {{"issue", "comment", "A-1", "hello", "--json="}, 2, "",
         "error: unexpected value '' for '--json' found; no more were expected"},
        {{"search", "--json="}, 2, "", "error: unexpected value '' for '--json' found; no more were expected"},
        {{"--quiet=", "list"}, 2, "", "error: unexpected value '' for '--quiet' found; no more were expected"},
        {{"list", "--help="}, 2, "", "error: unexpected value '' for '--help' found"},
        {{"-V=x"}, 2, "", "error: unexpected value 'x' for '-V' found"},
        {{"list", "--help", "--json="}, 0, "Usage: qlt list [OPTIONS]", ""},
        {{"issue", "create", "--help", "--summary", "-x"}, 0, "Usage: qlt issue create", ""},
        {{"list", "--help", "--top", "abc"}, 2, "", "'abc' is not a whole decimal number"},
        {{"list", "--bogus="}, 2, "", "error: unexpected argument '--bogus' found"},
        {{"--instance", "a", "--instance", "b", "list"}, 2, "", "'--instance <INSTANCE>' cannot be used multiple"},
        {{"list", "--top"}, 2, "", "--top"},
        {{"issue", "create", "--project", "P", "--summary", "--json=true"}, 2, "",
         "to pass '--json=true' as the value, use '--summary=--json=true'"},
        {{"issue", "create", "--project", "P", "--summary", "--json="}, 2, "",
         "to pass '--json=' as the value, use '--summary=--json='"},
        {{"issue", "create", "--project", "P", "--summary", "-vq=x"}, 2, "",
         "to pass '-vq=x' as the value, use '--summary=-vq=x'"},
        {{"list", "--query", "--state=Open"}, 2, "", "use '--query=--state=Open'"},
        {{"issue", "create", "--summary", "Fix"}, 2, "", "--project <PROJECT>"},
        {{"open"}, 2, "", "<ISSUE_ID>"},
        {{"list", "--query", "q", "--sprint", "S"}, 2, "", "cannot be used with"},
        {{"list", "--sprint", "S", "--query", "q"}, 2, "", "cannot be used with"},
        {{"list", "--group-by", "None"}, 2, "", "possible values: project, none"},
        {{"list", "--top", "ten"}, 2, "", "ten"},
        {{"list", "--top", "4294967296"}, 2, "", "4294967296"},
        {{"list", "--config", ""}, 2, "", "--config"},
        {{"list", "--ove"}, 2, "", "unexpected argument"},
        {{"sprint", "cur"}, 2, "", "unrecognized subcommand 'cur'"},
        // A word of the line is shown as tracker text is, so it cannot drive the terminal.
        {{"issue", "comment", "A-1", "-\x1b]0;T\x07\xE2\x80\xAE\nx"}, 2, "",
         "error: unexpected argument '-\\u{1b}]0;T\\u{7}\\u{202e}\\u{a}x' found; "
         "to pass it as a value, use '-- -\\u{1b}]0;T\\u{7}\\u{202e}\\u{a}x'\n\nUsage: qlt issue comment"},
        {{"list", "--top", "\x1bx"}, 2, "", "error: --top: '\\u{1b}x' is not a whole decimal number\n"},
    };
    // Each ending is run through rejected; a line that parses successfully fails the test.
    for (const Ending& ending : cases) {
        SCOPED_TRACE(joined(ending.words));
        const ParseExit exit = rejected(ending.words);
        EXPECT_EQ(exit.status, ending.status);
        // HasSubstr with an empty fragment always matches, so the empty case of each stream is
        // checked on the line below instead.
        EXPECT_THAT(exit.out, HasSubstr(ending.out));
        EXPECT_THAT(exit.err, HasSubstr(ending.err));
        // Exactly one stream may carry text: when no stdout fragment is expected, stdout must be
        // empty; otherwise stderr must be empty.
        EXPECT_TRUE(ending.out.empty() ? exit.out.empty() : exit.err.empty());
        // rfind starting at 0 acts as a prefix test. Every message that starts with "error: " must
        // also end with a usage line.
        if (exit.err.rfind("error: ", 0) == 0) {
            EXPECT_THAT(exit.err, HasSubstr("Usage: qlt"));
        }
    }
}

// The version goes to standard output as exactly one line with exit 0. "-V list" still prints it,
// because -V is read at the root before the subcommand.
TEST_F(ParserTest, VersionIsOneLineOfTheRootOnly) {
    for (const Words& words : {Words{"--version"}, Words{"-V"}, Words{"-V", "list"}}) {
        SCOPED_TRACE(joined(words));
        const ParseExit exit = rejected(words);
        EXPECT_EQ(exit.status, 0);
        EXPECT_EQ(exit.out, "qlt " + version_banner() + "\n");
        EXPECT_EQ(exit.err, "");
    }
}

TEST_F(ParserTest, UsageLinesNameTheProgramByItsFileName) {
    const auto outcome = try_parse({"/opt/tools/qlt-dev", "list", "--bogus"});
    EXPECT_THAT(std::get<ParseExit>(outcome).err, HasSubstr("Usage: qlt-dev list [OPTIONS]"));
    const auto help = try_parse({"/opt/tools/qlt-dev", "--help"});
    EXPECT_THAT(std::get<ParseExit>(help).out, HasSubstr("Usage: qlt-dev [OPTIONS] <COMMAND>"));
    const auto linked = try_parse({"/tmp/q\x1b]0;T\x07", "list", "--bogus"});
    EXPECT_THAT(std::get<ParseExit>(linked).err, HasSubstr("Usage: q\\u{1b}]0;T\\u{7} list [OPTIONS]"));
    const auto linked_help = try_parse({"/tmp/q\x1b]0;T\x07", "list", "--help"});
    EXPECT_THAT(std::get<ParseExit>(linked_help).out, HasSubstr("Usage: q\\u{1b}]0;T\\u{7} list [OPTIONS]"));
}

// A width of 1000 keeps help lines from wrapping, so each expected fragment stays on one line.
// Hidden options such as --all do not appear, and subcommand help does not offer --version.
TEST_F(ParserTest, HelpShowsDefaultsChoicesAndAliasesButNotHiddenArguments) {
    constexpr std::size_t unwrapped = 1000;
    const std::string list_help = rejected({"list", "--help"}, unwrapped).out;
    EXPECT_THAT(list_help, HasSubstr("[default: project]"));
    EXPECT_THAT(list_help, HasSubstr("- none: Preserve the server's response order; no grouping"));
    EXPECT_THAT(list_help, HasSubstr("-q, --query <QUERY>"));
    EXPECT_THAT(list_help, HasSubstr("-h, --help"));
    EXPECT_THAT(list_help, Not(HasSubstr("--all")));
    EXPECT_THAT(list_help, Not(HasSubstr("--version")));
    EXPECT_THAT(rejected({"issue", "--help"}, unwrapped).out, HasSubstr("[aliases: gantt]"));
    // The local --dry-run of `version update` is shown with its own text.
    EXPECT_THAT(rejected({"version", "update", "--help"}, unwrapped).out,
                HasSubstr("Print what would happen without downloading or replacing"));
}

// After "--", every word is a value, even "--json" (json stays false) and the single word "-- see
// a=b". A lone "-" is an ordinary value, here a description file.
TEST_F(ParserTest, DoubleDashEndsOptionsAndALoneDashIsAValue) {
    const auto comment = testing::issue<IssueCommands::Comment>({"issue", "comment", "A-1", "--", "-1", "from", "me"});
    EXPECT_EQ(comment.args.text, (std::vector<std::string>{"-1", "from", "me"}));
    const auto words = std::get<Commands::Search>(parsed({"search", "--", "list", "--json"}).command.value).args;
    EXPECT_EQ(words.query, (std::vector<std::string>{"list", "--json"}));
    EXPECT_FALSE(words.json);
    const auto signed_off = testing::issue<IssueCommands::Comment>({"issue", "comment", "A-1", "--", "-- see a=b"});
    EXPECT_EQ(signed_off.args.text, (std::vector<std::string>{"-- see a=b"}));
    const auto update = testing::issue<IssueCommands::Update>({"issue", "update", "A-1", "--description-file", "-"});
    EXPECT_EQ(update.args.description_file, "-");

    // Negative numbers without "--" are read as unknown options and refused with status 2.
    for (const Words& line : {Words{"issue", "comment", "A-1", "-1", "from", "me"},
                              Words{"issue", "set-estimation", "A-1", "-5"},
                              Words{"issue", "timeline", "--minutes-per-day", "-60"}}) {
        SCOPED_TRACE(joined(line));
        EXPECT_EQ(rejected(line).status, 2);
    }
    // Joined to its option with "=", a negative number is taken as the value: here -60.
    const auto joined_negative =
        testing::issue<IssueCommands::Timeline>({"issue", "timeline", "--minutes-per-day=-60"});
    EXPECT_EQ(joined_negative.args.minutes_per_day, -60);
}

// Brackets, commas and plus signs pass through untouched: words are neither split nor expanded,
// both for comment text and for the search query.
TEST_F(ParserTest, WordsInBracketsAndPlusSignsArriveAsTyped) {
    const std::vector<Words> texts = {{"[WIP]", "fix"}, {"[a,b]"}, {"[]", "x"}, {"see", "++"}, {"++", "me"}};
    for (const Words& text : texts) {
        SCOPED_TRACE(joined(text));
        Words comment = {"issue", "comment", "A-1"};
        comment.insert(comment.end(), text.begin(), text.end());
        EXPECT_EQ(testing::issue<IssueCommands::Comment>(comment).args.text, text);
        Words search = {"search"};
        search.insert(search.end(), text.begin(), text.end());
        EXPECT_EQ(std::get<Commands::Search>(parsed(search).command.value).args.query, text);
    }
    const auto create = testing::issue<IssueCommands::Create>({"issue", "create", "--project", "P", "--summary", "[x]"});
    EXPECT_EQ(create.args.summary, "[x]");
}

// An option that takes a value refuses a following word that starts with a dash, even a known one
// like -h or --json. It reports the missing value instead.
TEST_F(ParserTest, AnOptionNeverTakesTheNextOptionAsItsValue) {
    const std::vector<std::pair<Words, std::string>> cases = {
        {{"issue", "update", "A-1", "--summary", "--dry-run"}, "'--summary <SUMMARY>'"},
        {{"--config", "--quiet", "config", "show"}, "'--config <CONFIG>'"},
        {{"config", "show", "--instance", "-v"}, "'--instance <INSTANCE>'"},
        {{"list", "-q", "--json"}, "'--query <QUERY>'"},
        {{"list", "-vq", "--json"}, "'--query <QUERY>'"},
        {{"list", "--top", "-h"}, "'--top <TOP>'"},
        {{"list", "--top"}, "'--top <TOP>'"},
        {{"--instance"}, "'--instance <INSTANCE>'"},
    };
    for (const auto& [words, option] : cases) {
        SCOPED_TRACE(joined(words));
        const ParseExit exit = rejected(words);
        EXPECT_EQ(exit.status, 2);
        EXPECT_THAT(exit.err, StartsWith("error: a value is required for " + option + " but none was supplied"));
    }
    // Joined to its option, or after the name of a command that does not take it, the word is a value.
    EXPECT_EQ(std::get<Commands::List>(parsed({"list", "--sprint=--json"}).command.value).args.sprint, "--json");
    // At the root, -q is the quiet flag and takes no value, so list is read as the command here.
    EXPECT_EQ(parsed({"-q", "list", "--json"}).quiet, true);
    // A word without a leading dash is a valid value, so the first "list" becomes the instance and
    // the second is the command.
    EXPECT_EQ(parsed({"--instance", "list", "list"}).instance, "list");
}

// Builds the message for an unknown dash word where the command also accepts positional words,
// with its hint to pass the word after "--".
std::string unknown_option(const std::string& word) {
    return "unexpected argument '" + word + "' found; to pass it as a value, use '-- " + word + "'";
}

// Only the first "=" after a short letter separates it from the value. "-vq=a=b" counts one -v and
// sets the query to "a=b". "-s=" gives an empty sprint, and "-vsSprint 2" takes the rest of the
// word, space included.
TEST_F(ParserTest, AShortOptionJoinedByEqualsTakesWhatFollowsTheSign) {
    const auto sprint = std::get<Commands::List>(parsed({"list", "-s=Foo", "-t=Bug"}).command.value).args;
    EXPECT_EQ(sprint.sprint, "Foo");
    EXPECT_EQ(sprint.issue_type, "Bug");
    EXPECT_EQ(std::get<Commands::List>(parsed({"list", "-vq=a=b"}).command.value).args.query, "a=b");
    EXPECT_EQ(std::get<Commands::List>(parsed({"list", "-s="}).command.value).args.sprint, "");
    EXPECT_EQ(std::get<Commands::List>(parsed({"list", "-vsSprint 2"}).command.value).args.sprint, "Sprint 2");
    // Where -q is the quiet flag, an attached value is refused.
    const ParseExit flag = rejected({"-q=x", "version"});
    EXPECT_THAT(flag.err, StartsWith("error: unexpected value 'x' for '-q' found; no more were expected\n"));
}

// A value-taking letter takes the rest of its word as typed. One leading "=" is dropped, so
// "-c=tag" gives "tag" and "-c==x" gives "=x". "-ctag=DEMO-3" keeps its sign, and a letter after
// q, as in "-qh", is part of the query, not help.
TEST_F(ParserTest, AShortLetterThatTakesAValueTakesTheRestOfItsWordAsTyped) {
    const std::vector<std::pair<Words, IssueApplyArgs>> applies = {
        {{"issue", "apply", "-ctag=DEMO-3", "DEMO-2"}, {{"DEMO-2"}, "tag=DEMO-3"}},
        {{"issue", "apply", "-cv=x", "DEMO-2"}, {{"DEMO-2"}, "v=x"}},
        {{"issue", "apply", "-vctag=x", "DEMO-2"}, {{"DEMO-2"}, "tag=x"}},
        {{"issue", "apply", "-c=tag", "DEMO-2"}, {{"DEMO-2"}, "tag"}},
        {{"issue", "apply", "-vc=tag", "DEMO-2"}, {{"DEMO-2"}, "tag"}},
        {{"issue", "apply", "-c==x", "DEMO-2"}, {{"DEMO-2"}, "=x"}},
        {{"issue", "apply", "-vc", "tag=x", "DEMO-2"}, {{"DEMO-2"}, "tag=x"}},
    };
    for (const auto& [words, args] : applies) {
        SCOPED_TRACE(joined(words));
        EXPECT_EQ(testing::issue<IssueCommands::Apply>(words).args, args);
    }
    // The -v before c in the cluster is still counted.
    EXPECT_EQ(parsed({"issue", "apply", "-vctag=x", "DEMO-2"}).verbose, 1);
    EXPECT_EQ(std::get<Commands::List>(parsed({"list", "-qproject=DEMO"}).command.value).args.query, "project=DEMO");
    EXPECT_EQ(std::get<Commands::List>(parsed({"list", "-sSprint=2"}).command.value).args.sprint, "Sprint=2");
    EXPECT_EQ(std::get<Commands::List>(parsed({"list", "-qh"}).command.value).args.query, "h");
}

// One letter that names no option refuses the whole cluster, including a non-ASCII letter. In
// comment, -q is the quiet flag, so "-vq=x" fails on the value instead. The "--" hint is left out
// where the command takes no positional word.
TEST_F(ParserTest, AClusterWithALetterThatNamesNoOptionIsRefusedWhole) {
    const std::vector<std::pair<Words, std::string>> cases = {
        {{"issue", "comment", "DEMO-2", "-x=y"}, unknown_option("-x=y")},
        {{"issue", "comment", "DEMO-2", "-vx"}, unknown_option("-vx")},
        {{"issue", "comment", "DEMO-2", "-vx=y"}, unknown_option("-vx=y")},
        {{"issue", "apply", "-vxc=y", "DEMO-2"}, unknown_option("-vxc=y")},
        {{"issue", "comment", "DEMO-2", "-v\xC3\xA9"}, unknown_option("-v\xC3\xA9")},
        {{"issue", "comment", "DEMO-2", "-vq=x"}, "unexpected value 'x' for '-vq' found; no more were expected"},
        {{"-vV=x"}, "unexpected value 'x' for '-vV' found; no more were expected"},
        // Where the command takes no positional word, "--" would not help.
        {{"list", "-vV"}, "unexpected argument '-vV' found"},
        {{"list", "- x"}, "unexpected argument '- x' found"},
        {{"- x"}, "unexpected argument '- x' found"},
        {{"issue", "- x"}, "unexpected argument '- x' found"},
        {{"board", "list", "- x"}, "unexpected argument '- x' found"},
    };
    for (const auto& [words, message] : cases) {
        SCOPED_TRACE(joined(words));
        const ParseExit exit = rejected(words);
        EXPECT_EQ(exit.status, 2);
        EXPECT_THAT(exit.err, StartsWith("error: " + message + "\n"));
    }
    // Help and version are read before the letter that names nothing, and win.
    for (const Words& words : {Words{"list", "-hx"}, Words{"list", "-h1"}, Words{"list", "-hq=x"}, Words{"list", "-vh"},
                               Words{"issue", "apply", "-hctag=x"}, Words{"-Vx"}}) {
        SCOPED_TRACE(joined(words));
        const ParseExit exit = rejected(words);
        EXPECT_EQ(exit.status, 0);
        // -Vx should print the version line; the others print the usage of the command in their
        // first word.
        EXPECT_THAT(exit.out, HasSubstr(words.back() == "-Vx" ? "qlt " : "Usage: qlt " + words.front()));
    }
}

// An unknown word where only a subcommand may stand is reported as such, ahead of any problem in
// the words after it. A help request still wins, and problems in earlier words are reported first.
TEST_F(ParserTest, AWordWhereOnlyASubCommandCanStandIsReportedBeforeTheWordsAfterIt) {
    const std::vector<std::pair<Words, std::string>> cases = {
        {{"isue", "comment", "A-1", "- item"}, "isue"},
        {{"issue", "isue", "- x"}, "isue"},
        {{"version", "bogus", "- x"}, "bogus"},
        {{"help", "isue", "- x"}, "isue"},
    };
    for (const auto& [words, unknown] : cases) {
        SCOPED_TRACE(joined(words));
        const ParseExit exit = rejected(words);
        EXPECT_EQ(exit.status, 2);
        EXPECT_THAT(exit.err, StartsWith("error: unrecognized subcommand '" + unknown + "'; a subcommand was expected\n"));
    }
    EXPECT_THAT(rejected({"isue", "--help"}).out, HasSubstr("Usage: qlt [OPTIONS] <COMMAND>"));
    // Earlier words keep their own problems.
    EXPECT_THAT(rejected({"- item", "list"}).err, StartsWith("error: unexpected argument '- item' found\n"));
    EXPECT_THAT(rejected({"-", "x"}).err, StartsWith("error: unexpected argument '-' found\n"));
    EXPECT_THAT(rejected({"version", "--url", "x"}).err, StartsWith("error: unexpected argument '--url' found\n"));
    EXPECT_THAT(rejected({"list", "extra", "-x"}).err, StartsWith("error: unexpected argument 'extra' found\n"));
}

// Each malformed word gets its own message. Triple dashes, spaces and "=" in long names, non-ASCII
// names, and bad UTF-8 in any word are all refused with status 2.
TEST_F(ParserTest, WordsThatAreNoneOfTheGrammarsAreNamedForWhatTheyAre) {
    const std::vector<std::pair<Words, std::string>> cases = {
        {{"work", "add", "X-1", "-30", "fix"}, "unexpected argument '-30' found; to pass it as a value, use '-- -30'"},
        {{"issue", "comment", "A-1", "-- see a=b"},
         "unexpected argument '-- see a=b' found; to pass it as a value, use '-- -- see a=b'"},
        {{"issue", "comment", "A-1", "---x=y"}, unknown_option("---x=y")},
        {{"work", "add", "A-1", "30", "--- a=b c"}, unknown_option("--- a=b c")},
        {{"search", "--a b=c"}, unknown_option("--a b=c")},
        {{"search", "--=x"}, unknown_option("--=x")},
        {{"search", "---"}, unknown_option("---")},
        {{"search", "--!x"}, unknown_option("--!x")},
        {{"search", "--\xC3\xA9=x"}, unknown_option("--\xC3\xA9=x")},
        {{"search", "-\xC3\xA9"}, unknown_option("-\xC3\xA9")},
        {{"search", "- x"}, unknown_option("- x")},
        // After a flag, CLI11 would take the rest of the word for a word of its own ("- uiet", "-1").
        {{"issue", "comment", "A-1", "-q uiet"}, unknown_option("-q uiet")},
        {{"issue", "comment", "A-1", "-v1"}, unknown_option("-v1")},
        {{"frob"}, "unrecognized subcommand 'frob'; a subcommand was expected"},
        {{"issue", "frob"}, "unrecognized subcommand 'frob'; a subcommand was expected"},
        {{"search", "caf\xC3", "x"}, "invalid UTF-8 was detected"},
        {{"list", "--sprint", "\xFF"}, "invalid UTF-8 was detected"},
    };
    for (const auto& [words, message] : cases) {
        SCOPED_TRACE(joined(words));
        const ParseExit exit = rejected(words);
        EXPECT_EQ(exit.status, 2);
        EXPECT_THAT(exit.err, StartsWith("error: " + message + "\n"));
    }
}

// A repeatable option collects one value per use, and a comma stays inside its value: "A,B" does
// not become "A" and "B".
TEST_F(ParserTest, OnlyRepeatableOptionsCollectAndNoneSplitsAtCommas) {
    const auto history = testing::issue<IssueCommands::History>(
        {"issue", "history", "A-1", "--category", "A,B", "--category", "C"});
    EXPECT_EQ(history.args.categories, (std::vector<std::string>{"A,B", "C"}));
}

// In any of the three positions, --dry-run sets both the global flag and the version update's own
// flag, and neither is refused as a repeat.
TEST_F(ParserTest, DryRunOfVersionUpdateIsOneFlagWithTheGlobal) {
    for (const Words& words : {Words{"--dry-run", "version", "update"}, Words{"version", "update", "--dry-run"},
                               Words{"version", "--dry-run", "update"}}) {
        SCOPED_TRACE(joined(words));
        const Cli cli = parsed(words);
        EXPECT_TRUE(cli.dry_run);
        const auto& version = std::get<Commands::Version>(cli.command.value);
        ASSERT_TRUE(version.command.has_value());
        EXPECT_TRUE(std::get<VersionCommands::Update>(version.command->command).args.dry_run);
    }
    const Cli plain = parsed({"version", "update"});
    EXPECT_FALSE(plain.dry_run);
}

// usage_error formats a message from outside the parser the way the parser formats its own errors.
// It uses status 2, empty stdout, and a root usage line that takes the program name from
// "/bin/qlt".
TEST_F(ParserTest, AReadingErrorIsReportedLikeAUsageErrorOfTheParser) {
    const ParseExit exit = parser::usage_error(command_tree(), {"/bin/qlt"}, "the subcommand 'x' wasn't recognized");
    EXPECT_EQ(exit.status, 2);
    EXPECT_EQ(exit.out, "");
    EXPECT_THAT(exit.err, StartsWith("error: the subcommand 'x' wasn't recognized\n"));
    EXPECT_THAT(exit.err, HasSubstr("Usage: qlt [OPTIONS] <COMMAND>"));
}

// Counts how often each builder runs. These are globals that outlive one test, so the test resets
// them before use.
int first_builds = 0;
int second_builds = 0;

Command first_command() {
    ++first_builds;
    return Command("first", "The first one").with_args({Arg::flag("json", "Emit JSON")});
}

Command second_command() {
    ++second_builds;
    return Command("second", "The second one");
}

// Each subcommand is registered by name with a builder function instead of being constructed up
// front.
Command listing_tree() {
    return Command("qlt", "Root").with_subcommands({Command::listed("first", first_command),
                                                    Command::listed("second", second_command)});
}

// Parsing a line that names "first" builds that subcommand once and never builds "second". A
// matched flag is stored as the word "true". Root help builds both, because their descriptions
// appear in the command list.
TEST_F(ParserTest, AListedSubCommandIsBuiltWhenTheLineNamesItOrItsTextIsShown) {
    first_builds = second_builds = 0;
    const auto line = parser::parse(listing_tree(), {"qlt", "first", "--json"}, default_help_width);
    ASSERT_TRUE(std::holds_alternative<Matches>(line));
    EXPECT_EQ(std::get<Matches>(line).required_subcommand().second->values.at("json"), Words{"true"});
    EXPECT_EQ(first_builds, 1);
    EXPECT_EQ(second_builds, 0);
    for (const Words& words : {Words{"qlt", "--help"}, Words{"qlt", "help"}}) {
        SCOPED_TRACE(joined(words));
        const auto help = parser::parse(listing_tree(), words, default_help_width);
        ASSERT_TRUE(std::holds_alternative<ParseExit>(help));
        EXPECT_THAT(std::get<ParseExit>(help).out, HasSubstr("The first one"));
        EXPECT_THAT(std::get<ParseExit>(help).out, HasSubstr("The second one"));
    }
}

}  // namespace
}  // namespace qlt::cli
