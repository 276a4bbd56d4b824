/*
 * Dispatches the sprint sub-commands and holds the helpers they share. run loads the active
 * configuration once and passes it to the handler the variant selects. resolve_board decides which
 * board a command acts on, and render_sprint_list prints listings. parse_date_option turns date
 * options into milliseconds, while emit_sprint_dry_run and emit_sprint_result print a write's
 * preview or outcome, with --quiet ignored in both forms.
 */
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "commands/toolkit/report.hpp"
#include "commands/sprint/sprint.hpp"
#include "commands/toolkit/context.hpp"
#include "quillet_client/api/boards_sprints.hpp"
#include "quillet_client/error.hpp"
#include "quillet_client/models/agile.hpp"
#include "quillet_client/output.hpp"
#include "quillet_client/text.hpp"
#include "commands/toolkit/overloaded.hpp"
#include "quillet_config/config.hpp"

namespace qlt::commands::sprint {

void run(const cli::SprintCommands& command, const Context& context) {
    // config is a reference into active, which must stay alive until the visit returns.
    const auto active = quillet_config::Config::load_active(context.config_path, context.instance);
    const quillet_config::Config& config = active.first;
    using C = cli::SprintCommands;
    std::visit(Overloaded{
                   [&](const C::List& sub) { list::run(config, sub.args, context); },
                   [&](const C::Current& sub) { current::run(config, sub.args, context); },
                   [&](const C::Create& sub) { create::run(config, sub.args, context); },
                   [&](const C::Update& sub) { update::run(config, sub.args, context); },
               },
               command.command);
}

std::string resolve_board(const quillet_config::Config& config, const std::optional<std::string>& board) {
    // A --board made only of white space counts as absent. With --board "  " and a configured
    // board "Main" the result is "Main". A non-blank value is returned untrimmed.
    if (board && !quillet_client::text::trim_white_space(*board).empty()) {
        return *board;
    }
    if (!config.board_name.empty()) {
        return config.board_name;
    }
    // Reached only when both sources are empty, so no command runs against an unnamed board.
    throw quillet_client::Error("no board specified: pass --board <name> or set `config set board <name>`");
}

void render_sprint_list(Io& io, std::string_view board, const std::vector<quillet_client::models::Sprint>& sprints) {
    io.out() << fmt::format("Sprints in board '{}':\n", board);
    for (const auto& sprint : sprints) {
        // The current mark comes from the tracker's isCurrent flag on each sprint, not from
        // determine_current_sprint_now.
        io.out() << (sprint.isCurrent ? fmt::format("* {} [current]\n", quillet_client::text::sanitize(sprint.name))
                                      : fmt::format("  {}\n", quillet_client::text::sanitize(sprint.name)));
    }
}

void emit_sprint_result(Io& io, const quillet_client::models::Sprint& sprint, std::string_view board, bool json,
                        std::string_view verb) {
    // --quiet silences no line of the sprint commands.
    report(io,
           status_line(fmt::format("{} sprint '{}' on board '{}'.", verb, quillet_client::text::sanitize(sprint.name),
                                   board),
                       json, Quiet::ignored_by_both),
           json ? quillet_client::to_json(sprint) : nlohmann::ordered_json());
}

std::optional<std::int64_t> parse_date_option(std::string_view option, const std::optional<std::string>& date) {
    if (!date) {
        return std::nullopt;
    }
    // A missing date gives nullopt without parsing. A date that fails to parse raises an error
    // with the option's name as its context.
    return quillet_client::with_context(option, [&] { return quillet_client::output::parse_ymd_to_ms_utc(*date); });
}

void emit_sprint_dry_run(Io& io, std::string_view board, std::string_view action,
                         const quillet_client::api::SprintWrite& write, bool json) {
    // The body is dumped into the text line first and then moved into the envelope under "body",
    // so the dump must come before the move.
    auto body = quillet_client::api::build_sprint_body(write.name, write.start, write.finish);
    // --quiet silences no line of the sprint commands.
    const auto lines =
        dry_run_line(fmt::format("would POST {} with {}", write.path, body.dump()), json, Quiet::ignored_by_both);
    report(io, lines, action_envelope("board", board, action, {{"body", std::move(body)}}));
}

}  // namespace qlt::commands::sprint
