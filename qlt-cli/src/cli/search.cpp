/*
 * Declares the `search` command's arguments and reads its matches into a SearchArgs record.
 */
#include "cli/search.hpp"

#include "qlt/cli/command_line.hpp"

namespace qlt::cli {

Command search_command() {
    return Command(Commands::Search::name, "Free-text issue search (shorthand for `list --query`)")
        .with_args({
            Arg::positional_arg("query", "Free-text search; joined with spaces if multiple words")
                .occurring(Occurs::one_or_more),
            Arg::option("top", "Maximum number of issues to return").of_type(ValueType::u32),
            Arg::flag("json", "Emit JSON instead of a table"),
        });
}

SearchArgs read(const Matches& matches, Into<SearchArgs>) {
    SearchArgs args;
    // Occurs::one_or_more makes the parser require at least one word. list keeps each word as its
    // own entry without joining them, and top stays nullopt when it is omitted.
    args.query = matches.list("query");
    args.top = matches.optional_u32("top");
    args.json = matches.flag("json");
    return args;
}

}  // namespace qlt::cli
