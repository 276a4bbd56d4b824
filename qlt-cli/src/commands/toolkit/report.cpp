/*
 * Builds the JSON action envelopes of commands that change things and decides which single output
 * a command ends with: the envelope, a "DRY-RUN: " line or a status line. report() first checks
 * whether the command reads --dry-run and whether the flag is set, then whether JSON is asked for
 * and an envelope exists, and falls back to the matching line. The Quiet value of the Report
 * decides which of the two lines --quiet may silence; JSON is never silenced.
 */
#include "commands/toolkit/report.hpp"

#include <nlohmann/json.hpp>

#include <ostream>

#include "qlt/presentation.hpp"
#include "qlt/runtime.hpp"

namespace qlt::commands {

namespace {

using nlohmann::ordered_json;

// Keys are copied in their order; a key already present keeps its position but takes the new
// value. The callers set "dry_run" and "ok" after this, so those two always win over own keys.
void append(ordered_json& envelope, const ordered_json& own_keys) {
    if (own_keys.is_null()) {
        return;
    }
    for (const auto& [key, value] : own_keys.items()) {
        envelope[key] = value;
    }
}

// The line, unless --quiet silences it.
void print_line(Io& io, std::string_view prefix, std::string_view line, bool silenced) {
    // A line is dropped only when the caller allows silencing and --quiet is on.
    if (!silenced || !runtime::is_quiet()) {
        io.out() << prefix << line << '\n';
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
    // Aborted::yes gives ok false and aborted true; Aborted::no gives ok true and aborted false;
    // Aborted::omit gives ok true and no "aborted" key.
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
    // A null envelope means there is no JSON form, so even under --json the line path is taken.
    const bool prints_json = lines.json && !envelope.is_null();
    // The dry-run branch needs both a dry-run text, meaning the command reads the flag, and the
    // flag itself.
    if (lines.dry_run && runtime::is_dry_run()) {
        if (prints_json && lines.dry_run_json == DryRunJson::envelope) {
            presentation::print_json(io, envelope);
        } else {
            // Quiet::silences and Quiet::ignored both let --quiet drop the dry-run line; only
            // ignored_by_both keeps it.
            print_line(io, "DRY-RUN: ", *lines.dry_run, lines.quiet != Quiet::ignored_by_both);
        }
        return;
    }
    if (prints_json) {
        presentation::print_json(io, envelope);
    } else if (!lines.status.empty()) {
        // The status line can be silenced only under Quiet::silences.
        print_line(io, "", lines.status, lines.quiet == Quiet::silences);
    }
}

void report(Io& io, const Report& lines) { report(io, lines, ordered_json()); }

Report dry_run_line(std::string what, bool json, Quiet quiet) {
    Report lines;
    lines.json = json;
    lines.dry_run = std::move(what);
    lines.quiet = quiet;
    return lines;
}

Report status_line(std::string status, bool json, Quiet quiet) {
    Report lines;
    lines.json = json;
    lines.status = std::move(status);
    lines.quiet = quiet;
    return lines;
}

// Quiet::ignored keeps "Aborted." under --quiet, and json false means no envelope replaces it.
Report aborted_line() { return status_line("Aborted.", false, Quiet::ignored); }

}  // namespace qlt::commands
