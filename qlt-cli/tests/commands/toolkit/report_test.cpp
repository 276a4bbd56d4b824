/*
 * Checks action_envelope, which builds the JSON summary of an action with keys in a fixed order.
 * Also checks report, which prints exactly one of that envelope, a DRY-RUN line or a status line.
 * The choice depends on --json, on the quiet and dry-run flags held by RunFlags, and on the
 * command's Quiet and DryRunJson rules. Both functions read the RunFlags active in the enclosing
 * scope.
 */
#include "commands/toolkit/report.hpp"

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "commands/fixture.hpp"
#include "qlt/io.hpp"

namespace qlt::commands {
namespace {

using nlohmann::ordered_json;
using testing::RunFlags;

TEST(ActionEnvelope, KeysComeInTheFixedOrder) {
    {
        const RunFlags flags(false, true);
        // The order is subject key, action, the extra fields in the order given, dry_run, then ok.
        // dry_run reflects the RunFlags of this block.
        EXPECT_EQ(action_envelope("issue", "AB-1", "comment", {{"z", 1}, {"a", "x"}}).dump(),
                  R"({"issue":"AB-1","action":"comment","z":1,"a":"x","dry_run":true,"ok":true})");
    }
    // Outside the block dry-run is off again. A null extra adds no fields, and the subject may be
    // an array.
    EXPECT_EQ(action_envelope("issues", ordered_json::array({"A-1", "A-2"}), "tag-add", nullptr).dump(),
              R"({"issues":["A-1","A-2"],"action":"tag-add","dry_run":false,"ok":true})");
    // Aborted::yes turns ok false and appends aborted true. Aborted::no keeps ok true and still
    // appends aborted false.
    EXPECT_EQ(action_envelope("issue", "A-1", "work-delete", {{"work_id", "9"}}, Aborted::yes).dump(),
              R"({"issue":"A-1","action":"work-delete","work_id":"9","dry_run":false,"ok":false,"aborted":true})");
    EXPECT_EQ(action_envelope("issue", "A-1", "work-delete", {{"work_id", "9"}}, Aborted::no).dump(),
              R"({"issue":"A-1","action":"work-delete","work_id":"9","dry_run":false,"ok":true,"aborted":false})");

    const RunFlags flags(false, true);
    // The two-argument form has no subject and no dry_run key, even with dry-run on.
    EXPECT_EQ(action_envelope("article_push", {{"id", "1"}, {"file", "a.md"}}).dump(),
              R"({"action":"article_push","id":"1","file":"a.md","ok":true})");
}

// Every combination of the flags for a command with an envelope, a dry-run line and a status line.
TEST(Report, PrintsOneOfEnvelopeDryRunLineAndStatusLine) {
    const std::string envelope_text = "{\n  \"ok\": true\n}\n";
    const std::string dry = "DRY-RUN: would x\n";
    const std::string status = "Done.\n";
    struct Case {
        bool json, quiet, dry_run;
        Quiet rule;
        DryRunJson dry_run_json;
        std::string expected;
    };
    // Each row is json, quiet, dry-run, quiet rule, dry-run JSON rule and the expected output.
    // With --json the envelope wins unless a dry run uses DryRunJson::line, whose DRY-RUN line
    // quiet then silences. Without --json, a dry run prints the DRY-RUN line instead of the status
    // line. Quiet::ignored spares only the status line, and Quiet::ignored_by_both spares both
    // lines.
    const Case cases[] = {
        {false, false, false, Quiet::silences, DryRunJson::envelope, status},
        {false, true, false, Quiet::silences, DryRunJson::envelope, ""},
        {false, true, false, Quiet::ignored, DryRunJson::envelope, status},
        {false, false, true, Quiet::silences, DryRunJson::envelope, dry},
        {false, true, true, Quiet::silences, DryRunJson::envelope, ""},
        {false, true, true, Quiet::ignored, DryRunJson::envelope, ""},  // the rule is the status line's only
        {false, true, false, Quiet::ignored_by_both, DryRunJson::envelope, status},
        {false, true, true, Quiet::ignored_by_both, DryRunJson::envelope, dry},
        {true, false, false, Quiet::silences, DryRunJson::envelope, envelope_text},
        {true, true, false, Quiet::silences, DryRunJson::envelope, envelope_text},
        {true, false, true, Quiet::silences, DryRunJson::envelope, envelope_text},
        {true, true, true, Quiet::silences, DryRunJson::envelope, envelope_text},
        {true, false, true, Quiet::silences, DryRunJson::line, dry},
        {true, true, true, Quiet::silences, DryRunJson::line, ""},
        {true, false, false, Quiet::silences, DryRunJson::line, envelope_text},
    };
    for (const auto& c : cases) {
        const RunFlags flags(c.quiet, c.dry_run);
        TestIo io;
        // The dry-run text is printed after 'DRY-RUN: ' with a newline, and the status gets only a
        // newline.
        report(io.io(), {.json = c.json, .dry_run = "would x", .status = "Done.", .quiet = c.rule,
                         .dry_run_json = c.dry_run_json},
               {{"ok", true}});
        EXPECT_EQ(io.out(), c.expected) << "json " << c.json << " quiet " << c.quiet << " dry-run " << c.dry_run;
    }
}

TEST(Report, WithoutAnEnvelopeOrADryRunLineTheStatusLineStands) {
    const RunFlags flags(false, true);
    TestIo no_envelope;
    // Dry-run is on but there is neither envelope nor dry-run text, so even under --json the
    // status line is printed.
    report(no_envelope.io(), {.json = true, .dry_run = std::nullopt, .status = "No changes to push for 1 (a.md)."});
    EXPECT_EQ(no_envelope.out(), "No changes to push for 1 (a.md).\n");

    TestIo detail;
    // With json left unset and dry-run on, a multi-line dry-run text is printed as given after the
    // prefix, and the status line is dropped.
    report(detail.io(), {.dry_run = "would send DELETE /x\npayload: {}", .status = "Deleted."});
    EXPECT_EQ(detail.out(), "DRY-RUN: would send DELETE /x\npayload: {}\n");
}

}  // namespace
}  // namespace qlt::commands
