/*
 * Declares the daily sync subcommand, whose issue id and four optional options are read into
 * IssueDailySyncArgs.
 */
#include "cli/issue/issue.hpp"

namespace qlt::cli {

Command issue::daily_sync_command() {
    // The options carry empty help strings, so their help rows show only the left column.
    return Command(IssueCommands::DailySync::name, "Combined work / comment / state update in one call")
        .with_args({
            issue_id_arg(),
            Arg::option("minutes", "").of_type(ValueType::u32),
            Arg::option("comment", ""),
            Arg::option("state", ""),
            Arg::option("work", ""),
        });
}

IssueDailySyncArgs read(const Matches& m, Into<IssueDailySyncArgs>) {
    // minutes is read as an optional u32 to match its declared type.
    return {m.text("issue_id"), m.optional_u32("minutes"), m.optional_text("comment"),
            m.optional_text("state"), m.optional_text("work")};
}

}  // namespace qlt::cli
