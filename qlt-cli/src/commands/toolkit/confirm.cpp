/*
 * Asks a yes/no question on the command's output and reads one line from its input, unless -y or
 * --dry-run lets the command go on without asking. Only a trimmed "y" or "yes", in any case,
 * counts as yes.
 */
#include "commands/toolkit/confirm.hpp"

#include <istream>
#include <ostream>
#include <string>

#include "qlt/runtime.hpp"
#include "quillet_client/error.hpp"
#include "quillet_client/text.hpp"

namespace qlt::commands {

namespace {

std::string read_answer(Io& io) {
    std::string line;
    // At end of input getline leaves the line empty, so a closed standard input reads as "no".
    std::getline(io.in(), line);
    return line;
}

// Folds only ASCII capitals, after trimming: " Yes " becomes "yes" and is accepted, while "yep" or
// "ja" is refused.
bool is_yes(std::string_view answer) {
    std::string folded(quillet_client::text::trim_white_space(answer));
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return folded == "y" || folded == "yes";
}

}  // namespace

bool confirm(Io& io, std::string_view question, Confirm confirm) {
    // Dry-run answers yes so the command reaches its dry-run report without prompting.
    if (confirm == Confirm::skip || runtime::is_dry_run()) {
        return true;
    }
    io.out() << question;
    io.out().flush();  // a failed flush is left for the end of the command to report
    return is_yes(quillet_client::with_context("read confirmation from stdin", [&] { return read_answer(io); }));
}

}  // namespace qlt::commands
