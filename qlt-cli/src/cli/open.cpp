/*
 * Defines the `open` command, which takes one required issue id plus a --browser flag, and reads
 * them into an OpenArgs record. Only the flag is parsed here; nothing is launched.
 */
#include "cli/open.hpp"

#include "qlt/cli/command_line.hpp"

namespace qlt::cli {

Command open_command() {
    return Command(Commands::Open::name, "Print (or open in a browser) the YouTrack URL for an issue")
        .with_args({
            Arg::positional_arg("issue_id").as_required(),
            Arg::flag("browser", "Launch the platform's default browser instead of just printing the URL"),
        });
}

OpenArgs read(const Matches& matches, Into<OpenArgs>) {
    OpenArgs args;
    args.issue_id = matches.text("issue_id");
    args.browser = matches.flag("browser");
    return args;
}

}  // namespace qlt::cli
