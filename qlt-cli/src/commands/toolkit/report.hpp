#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>

#include "qlt/io.hpp"

// What a command that changes things prints: its action envelope under --json, its dry-run
// line under --dry-run, its status line otherwise, by the quiet and dry-run rules.
namespace qlt::commands {

// How an envelope records a refused confirmation: not at all, or "aborted" closing it with
// "ok" its negation.
enum class Aborted { omit, no, yes };

// {subject_key: subject, "action": action, own_keys' keys in order, "dry_run": the dry-run
// flag, "ok"[, "aborted"]}. `own_keys` is an object or null.
[[nodiscard]] nlohmann::ordered_json action_envelope(std::string_view subject_key, nlohmann::ordered_json subject,
                                                     std::string_view action, nlohmann::ordered_json own_keys,
                                                     Aborted aborted = Aborted::omit);

// {"action": action, own_keys' keys in order, "ok": true}: no subject and no "dry_run".
[[nodiscard]] nlohmann::ordered_json action_envelope(std::string_view action, nlohmann::ordered_json own_keys);

// What --quiet silences.
enum class Quiet {
    silences,         // the dry-run line and the status line
    ignored,          // the dry-run line only: the status line prints anyway
    ignored_by_both,  // neither line: a command that does not read the flag
};
// What --dry-run --json prints: the envelope (its "dry_run" true), or the dry-run line.
enum class DryRunJson { envelope, line };

// The lines a command may end with; report() picks one.
struct Report {
    bool json = false;                   // the command's --json
    std::optional<std::string> dry_run;  // what follows "DRY-RUN: " (may hold more lines); none: --dry-run not read
    std::string status;                  // empty: none
    Quiet quiet = Quiet::silences;
    DryRunJson dry_run_json = DryRunJson::envelope;
};

// A report of a dry-run line alone, and of a status line alone (the envelope instead under
// `json`).
[[nodiscard]] Report dry_run_line(std::string what, bool json = false, Quiet quiet = Quiet::silences);
[[nodiscard]] Report status_line(std::string status, bool json = false, Quiet quiet = Quiet::silences);
// "Aborted." after a refused question, under --quiet too: the question was asked, so it gets
// its answer.
[[nodiscard]] Report aborted_line();

// Under --dry-run (when the command reads it): the envelope for --json, else the dry-run line
// unless silenced. Otherwise: the envelope for --json, else the status line unless silenced. A
// null envelope means the command has no JSON form here, so its line prints instead. JSON
// prints under --quiet too. Tracker text in the lines must already be sanitised.
void report(Io& io, const Report& lines, const nlohmann::ordered_json& envelope);
void report(Io& io, const Report& lines);

}  // namespace qlt::commands
