#include "commands/toolkit/report.hpp"

#include <nlohmann/json.hpp>

#include <ostream>

#include "qlt/presentation.hpp"
#include "qlt/runtime.hpp"

namespace qlt::commands {

namespace {

using nlohmann::ordered_json;

void append(ordered_json& envelope, const ordered_json& own_keys) {
    if (own_keys.is_null()) {
        return;
    }
    for (const auto& [key, value] : own_keys.items()) {
        envelope[key] = value;
    }
}

}  // namespace

ordered_json action_envelope(std::string_view subject_key, ordered_json subject, std::string_view action,
                             ordered_json own_keys, Aborted aborted) {
    ordered_json envelope = ordered_json::object();
    envelope[std::string(subject_key)] = std::move(subject);
    envelope["action"] = action;
    append(envelope, own_keys);
    envelope["dry_run"] = runtime::is_dry_run();
    envelope["ok"] = aborted != Aborted::yes;
    if (aborted != Aborted::omit) {
        envelope["aborted"] = aborted == Aborted::yes;
    }
    return envelope;
}

ordered_json action_envelope(std::string_view action, ordered_json own_keys) {
    ordered_json envelope = ordered_json::object();
    envelope["action"] = action;
    append(envelope, own_keys);
    envelope["ok"] = true;
    return envelope;
}

void report(Io& io, const Report& lines, const ordered_json& envelope) {
    const bool prints_json = lines.json && !envelope.is_null();
    if (lines.dry_run && runtime::is_dry_run()) {
        if (prints_json && lines.dry_run_json == DryRunJson::envelope) {
            presentation::print_json(io, envelope);
        } else {
            presentation::print_dry_run(io, *lines.dry_run);
        }
        return;
    }
    if (prints_json) {
        presentation::print_json(io, envelope);
    } else if (!lines.status.empty() && (lines.quiet == Quiet::ignored || !runtime::is_quiet())) {
        io.out() << lines.status << '\n';
    }
}

void report(Io& io, const Report& lines) { report(io, lines, ordered_json()); }

}  // namespace qlt::commands
