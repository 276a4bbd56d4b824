/*
 * Checks the help page that `qlt list --help` prints, comparing it whole against two expected
 * pages at widths 80 and 120. The option column is sized by the longest option, `-a, --assignee
 * <ASSIGNEE>`, so description text starts at column 29. A word moves to a new line at a space once
 * it would pass the width, and continuation lines start under that column. Comparing the full page
 * also pins the option order and the default, possible-value and environment annotations.
 */
#include <gtest/gtest.h>

#include <string_view>
#include <variant>

#include "qlt/cli/parse.hpp"

namespace qlt::cli {
namespace {

// The longest help page, whole: lines wrap at spaces to the width, continuation lines under
// the text column (a possible value's under its own text).
constexpr std::string_view list_help_at_80 = R"(List issues with optional filters

Usage: qlt list [OPTIONS]

Options:
  -s, --sprint <SPRINT>      Sprint name to filter by
  -a, --assignee <ASSIGNEE>  Assignee filter ("me", "unassigned", or a username)
  -t, --type <ISSUE_TYPE>    Issue type filter (e.g. Bug, Task)
  -q, --query <QUERY>        Raw YouTrack search query (bypasses --sprint /
                             --assignee / --type)
      --top <TOP>            Return at most this many issues in a single request
                             (disables auto-pagination)
      --skip <SKIP>          Skip this many issues before returning the page
                             (disables auto-pagination)
      --include-resolved     Include resolved (closed) issues. Default hides
                             them via the `#Unresolved` filter
      --group-by <GROUP_BY>  Group rows by the given key before rendering.
                             Default groups by project [default: project]
                             Possible values:
                             - project: Group rows by project (extracted from
                               the issue id prefix). Default
                             - none: Preserve the server's response order; no
                               grouping
      --custom-fields        In --json output, also include the raw
                             `customFields` array per issue. Custom fields are
                             always emitted as flattened top-level keys; this
                             flag adds the original array on top, it does not
                             replace the flattened keys
      --json                 Emit JSON instead of a table
      --config <CONFIG>      Path to a single config file (bypasses the instance
                             store; mostly for tests) [env: QUILLET_CONFIG]
      --instance <INSTANCE>  Instance name to use, overriding the default for
                             this command only [env: QUILLET_INSTANCE]
      --quiet                Suppress non-error output (mutations still print
                             errors)
      --dry-run              Show what a mutation would do without actually
                             sending it
  -v, --verbose              Verbosity: -v = info, -vv = debug, -vvv = trace
                             (QUILLET_LOG overrides this)
  -h, --help                 Print help
)";

// The same page at 120. Most descriptions now fit on one line. The --custom-fields text still
// takes three lines, and the `[env: QUILLET_CONFIG]` suffix of --config breaks after `[env:`, so
// annotations wrap at spaces like ordinary text. Possible values keep their two-column deeper
// indent only where an entry wraps, as `- project:` does at 80 but not here.
constexpr std::string_view list_help_at_120 = R"(List issues with optional filters

Usage: qlt list [OPTIONS]

Options:
  -s, --sprint <SPRINT>      Sprint name to filter by
  -a, --assignee <ASSIGNEE>  Assignee filter ("me", "unassigned", or a username)
  -t, --type <ISSUE_TYPE>    Issue type filter (e.g. Bug, Task)
  -q, --query <QUERY>        Raw YouTrack search query (bypasses --sprint / --assignee / --type)
      --top <TOP>            Return at most this many issues in a single request (disables auto-pagination)
      --skip <SKIP>          Skip this many issues before returning the page (disables auto-pagination)
      --include-resolved     Include resolved (closed) issues. Default hides them via the `#Unresolved` filter
      --group-by <GROUP_BY>  Group rows by the given key before rendering. Default groups by project [default: project]
                             Possible values:
                             - project: Group rows by project (extracted from the issue id prefix). Default
                             - none: Preserve the server's response order; no grouping
      --custom-fields        In --json output, also include the raw `customFields` array per issue. Custom fields are
                             always emitted as flattened top-level keys; this flag adds the original array on top, it
                             does not replace the flattened keys
      --json                 Emit JSON instead of a table
      --config <CONFIG>      Path to a single config file (bypasses the instance store; mostly for tests) [env:
                             QUILLET_CONFIG]
      --instance <INSTANCE>  Instance name to use, overriding the default for this command only [env: QUILLET_INSTANCE]
      --quiet                Suppress non-error output (mutations still print errors)
      --dry-run              Show what a mutation would do without actually sending it
  -v, --verbose              Verbosity: -v = info, -vv = debug, -vvv = trace (QUILLET_LOG overrides this)
  -h, --help                 Print help
)";

// At 80 the --query text breaks before `--assignee`. The 29 columns of indent plus the 46
// characters up to `--sprint /` make 75, and adding ` --assignee` would make 86, past the width.
TEST(Help, WrapsToTheWidthUnderTheTextColumn) {
    // Unlike the shared helpers, the argument list includes the program word. `--help` ends
    // parsing with a ParseExit whose out holds the page, so std::get throws and fails the test if
    // the line parsed to a Cli instead.
    EXPECT_EQ(std::get<ParseExit>(try_parse({"qlt", "list", "--help"}, 80)).out, list_help_at_80);
    // Only the width argument differs, so any difference between the two pages comes from wrapping
    // alone.
    EXPECT_EQ(std::get<ParseExit>(try_parse({"qlt", "list", "--help"}, 120)).out, list_help_at_120);
}

}  // namespace
}  // namespace qlt::cli
