/*
 * Tests how `issue link` and `issue unlink` turn a user's link-type words into the tracker's verb
 * and send it as a tracker command. `resolve_link_verb` is tested directly first, by wrapping its
 * result or its error message into one string so each case is a single comparison. The `IssueLink`
 * fixture then serves three link types for every command run and collects the POSTed command
 * bodies, so each test can check the human line, the JSON envelope and exactly which commands
 * reached the tracker. Type resolution always happens before any command is sent, including on dry
 * runs.
 */
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "commands/fixture.hpp"
#include "commands/issue/link.hpp"
#include "quillet_client/error.hpp"
#include "quillet_client/models/issue_detail.hpp"

namespace qlt::testing {
namespace {

using quillet_client::models::IssueLinkType;

// Default link-type list that the `IssueLink` fixture serves for every command run. It has three
// types, each with both verbs, so the "available" list in errors holds only their outward verbs.
constexpr const char* types_json =
    R"([{"name":"Relates","sourceToTarget":"relates to","targetToSource":"relates to"},)"
    R"({"name":"Depend","sourceToTarget":"is required for","targetToSource":"depends on"},)"
    R"({"name":"Subtask","sourceToTarget":"parent for","targetToSource":"subtask of"}])";

// Builds an `IssueLinkType` in memory for the direct `resolve_link_verb` tests. An empty or
// missing outward verb lets the cases check how a type without a usable verb is matched and
// listed.
IssueLinkType type(std::string name, std::optional<std::string> outward, std::optional<std::string> inward) {
    IssueLinkType out;
    out.name = std::move(name);
    out.sourceToTarget = std::move(outward);
    out.targetToSource = std::move(inward);
    return out;
}

// Flattens success and failure into one string: the resolved verb, or "error: " plus the
// `quillet_client::Error` message. Only that error type is caught, so any other exception fails
// the test instead of being compared.
std::string resolved(const std::string& words, const std::vector<IssueLinkType>& types) {
    try {
        return commands::issue::link::resolve_link_verb(words, types);
    } catch (const quillet_client::Error& error) {
        return "error: " + error.message();
    }
}

// Matching rules shown by the cases below. Input is trimmed and compared with A-to-Z case folding.
// Verbs of every type are tried before any type name. A type's outward verb is tried before its
// inward one. A name match yields that type's outward verb, or the name lower-cased when the verb
// is missing or empty.
TEST(ResolveLinkVerb, VerbsBeatNamesOutwardBeatsInwardAndTheListIsSorted) {
    // "Parent" has the outward verb "Subtask", which is another type's name. This tests
    // verb-before-name order across types. "Related" repeats the outward verb "relates to", which
    // tests that the "available" list drops duplicates.
    const std::vector<IssueLinkType> types{
        type("Relates", "relates to", "relates to"), type("Depend", "is required for", "depends on"),
        type("Subtask", "parent for", "subtask of"), type("Duplicate", std::nullopt, std::nullopt),
        type("Parent", "Subtask", "is blocked by"), type("\xC3\x89TAPE", "", std::nullopt),
        type("Same", "same", "Same"), type("Related", "relates to", std::nullopt)};
    const struct {
        std::string words;
        std::string verb;
    } cases[] = {
        {"relates", "relates to"},              // no verb is that short: the name decides
        {"DEPENDS ON", "depends on"},           // the inward verb, as the tracker spells it
        {"  depends on\t", "depends on"},
        {"Subtask", "Subtask"},                 // a later type's verb beats an earlier type's name
        {"subtask of", "subtask of"},
        {"DUPLICATE", "duplicate"},             // a name without an outward verb, lower-cased
        {"\xC3\x89tape", "\xC3\xA9tape"},       // a name with a capital outside ASCII, lower-cased fully
        {"\xC3\xA9tape", "error: link type '\xC3\xA9tape' not found; available: Subtask, is required for, "
                         "parent for, relates to, same"},  // only A to Z fold
        {"SAME", "same"},                       // outward before inward of one type
        {" blocks ", "error: link type ' blocks ' not found; available: Subtask, is required for, parent for, "
                     "relates to, same"},
        {" \t", "error: link type must not be empty"},
        {"", "error: link type must not be empty"},
    };
    // The input is streamed after a failed check so the log shows which case failed.
    for (const auto& c : cases) {
        EXPECT_EQ(resolved(c.words, types), c.verb) << c.words;
    }
    // With no types at all, the "available" part of the message reads "(none)" rather than being
    // empty.
    EXPECT_EQ(resolved("relates", {}), "error: link type 'relates' not found; available: (none)");
    EXPECT_EQ(resolved("x", {type("Evil", "a\x1b[2Jb", std::nullopt)}),
              "error: link type 'x' not found; available: a\\u{1b}[2Jb");
}

// Registers the default types answer in the constructor, so every test here can resolve "Relates"
// without setting it up. Tests that need other types register a new answer for the same route.
class IssueLink : public CommandTest {
protected:
    IssueLink() { tracker.answer("GET", "/api/issueLinkTypes", Reply::json(types_json)); }
    // Returns the bodies of all POSTs to /api/commands in the order they were sent. The ordered
    // matchers below rely on that order.
    std::vector<std::string> commands_sent() const {
        std::vector<std::string> out;
        for (const auto& request : tracker.requests("POST", "/api/commands")) {
            out.push_back(request.body);
        }
        return out;
    }
};

// Without `--type`, the verb comes from the "Relates" type. Unlink sends the same verb prefixed
// with "remove", and the printed line uses the resolved verb, not the typed words.
TEST_F(IssueLink, LinkAndUnlinkSendTheTrackersVerb) {
    tracker.answer("POST", "/api/commands", Reply::json("{}"));
    EXPECT_EQ(qlt({"issue", "link", "ABC-1", "ABC-2"}).out, "Linked ABC-1 relates to ABC-2.\n");
    EXPECT_EQ(qlt({"issue", "unlink", "ABC-1", "ABC-2"}).out, "Unlinked ABC-1 relates to ABC-2.\n");
    // "DEPENDS ON" matches Depend's inward verb, so the command and the line use "depends on" as
    // the tracker spells it.
    EXPECT_EQ(qlt({"issue", "link", "ABC-1", "ABC-2", "--type", "DEPENDS ON"}).out, "Linked ABC-1 depends on ABC-2.\n");
    // "subtask" matches the Subtask type's name and sends its outward verb "parent for". `-q`
    // silences the line but still sends the command.
    EXPECT_EQ(qlt({"issue", "link", "ABC-1", "ABC-2", "--type", "subtask", "-q"}).out, "");
    EXPECT_THAT(commands_sent(),
                ::testing::ElementsAre(R"({"query":"relates to ABC-2","issues":[{"idReadable":"ABC-1"}]})",
                                       R"({"query":"remove relates to ABC-2","issues":[{"idReadable":"ABC-1"}]})",
                                       R"({"query":"depends on ABC-2","issues":[{"idReadable":"ABC-1"}]})",
                                       R"({"query":"parent for ABC-2","issues":[{"idReadable":"ABC-1"}]})"));
    // Link types are read as a page of 100 starting at 0, asking only for the fields resolution
    // needs.
    EXPECT_THAT(targets(), ::testing::Contains(
                               "GET /api/issueLinkTypes?fields=name,localizedName,sourceToTarget,targetToSource,directed"
                               "&$top=100&$skip=0"));
}

// A dry run still fetches the types so it can show the real verb and command, but it never POSTs a
// command.
TEST_F(IssueLink, DryRunStillReadsTheTypesAndShowsTheCommand) {
    EXPECT_EQ(qlt({"issue", "link", "ABC-1", "ABC-2", "--dry-run"}).out,
              "DRY-RUN: would link ABC-1 with `relates to ABC-2`.\n");
    // The JSON envelope keeps `link_type` exactly as typed, spaces included, next to the resolved
    // `verb` and the full `command`.
    EXPECT_EQ(qlt({"issue", "unlink", "ABC-1", "ABC-2", "--dry-run", "--type", " Relates ", "--json"}).out,
              "{\n  \"issue\": \"ABC-1\",\n  \"action\": \"unlink\",\n  \"link_type\": \" Relates \",\n"
              "  \"verb\": \"relates to\",\n  \"command\": \"remove relates to ABC-2\",\n  \"target\": \"ABC-2\",\n"
              "  \"dry_run\": true,\n  \"ok\": true\n}\n");
    // One types fetch per dry run: two runs give two GETs.
    EXPECT_EQ(tracker.requests("GET", "/api/issueLinkTypes").size(), 2U);
    EXPECT_TRUE(commands_sent().empty());
}

TEST_F(IssueLink, FailuresSendNoCommandUnlessTheCommandItselfFails) {
    // "blocks" matches no verb or name of the three default types. The error lists their outward
    // verbs, sorted and deduplicated, and nothing is sent.
    const auto unknown = qlt({"issue", "link", "ABC-1", "ABC-2", "--type", "blocks"});
    EXPECT_EQ(unknown.error,
              "Error: link type 'blocks' not found; available: is required for, parent for, relates to\n");
    EXPECT_TRUE(commands_sent().empty());

    // The command is rejected with HTTP 400. The error names both the command text and the issue
    // it was applied to, and keeps the HTTP cause under "Caused by".
    tracker.answer("POST", "/api/commands", Reply::json(R"({"error":"no"})", 400));
    EXPECT_THAT(qlt({"issue", "link", "ABC-1", "ABC-2"}).error,
                ::testing::StartsWith("Error: apply `relates to ABC-2` to ABC-1\n\nCaused by:\n    HTTP 400 from "));

    // The types route now answers with an object instead of a list, so resolution fails while
    // fetching and no command is attempted.
    tracker.answer("GET", "/api/issueLinkTypes", Reply::json("{}"));
    EXPECT_THAT(qlt({"issue", "link", "ABC-1", "ABC-2"}).error,
                ::testing::StartsWith("Error: fetch /api/issueLinkTypes to resolve link-type verb\n\nCaused by:\n"));
    // Only the rejected POST from the 400 case was sent. The unknown-type run and the failed-fetch
    // run sent nothing.
    EXPECT_EQ(commands_sent().size(), 1U);
}

// The first page holds exactly 100 types, matching `$top=100`. "Clones" is the 101st, so it is
// found only if resolution goes on to request the next page.
TEST_F(IssueLink, TypesOnASecondPageAreFound) {
    std::string types = "[";
    for (int n = 0; n < 100; ++n) {
        types += fmt::format(R"({{"name":"T{}","sourceToTarget":"verb {}"}},)", n, n);
    }
    types += R"({"name":"Clones","sourceToTarget":"clones"}])";
    tracker.answer("GET", "/api/issueLinkTypes", Reply::json(types));
    tracker.answer("POST", "/api/commands", Reply::json("{}"));
    EXPECT_EQ(qlt({"issue", "link", "ABC-1", "ABC-2", "--type", "Clones"}).out, "Linked ABC-1 clones ABC-2.\n");
}

}  // namespace
}  // namespace qlt::testing
