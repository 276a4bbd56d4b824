/*
 * Assembles the `issue` command tree from the per-subcommand builders. A new issue subcommand
 * reaches the command line only once its builder is listed here. The `sprint` group has no builder
 * of its own, so it is built inline from its show and set builders.
 */
#include "cli/issue/issue.hpp"

#include "qlt/cli/command_line.hpp"

namespace qlt::cli {

Command issue::issue_command() {
    using C = IssueCommands;
    return Command(Commands::Issue::name, "Inspect and modify issues")
        .with_subcommands({
            create_command(),
            update_command(),
            delete_command(),
            comment_command(),
            inspect_command(),
            history_command(),
            Command(C::Sprint::name, "Show or update sprint membership for an issue")
                .with_subcommands({sprint_show_command(), sprint_set_command()}),
            tag_command(),
            link_command(),
            unlink_command(),
            attachment_command(),
            apply_command(),
            get_field_command(),
            set_field_command(),
            set_state_command(),
            set_estimation_command(),
            daily_sync_command(),
            timeline_command(),
            schedule_command(),
        });
}

}  // namespace qlt::cli
