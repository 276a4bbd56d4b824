#include "qlt/error_report.hpp"

#include <fmt/format.h>

#include "quillet_client/error.hpp"
#include "quillet_client/text.hpp"

namespace qlt {

namespace {
// Continuation lines of a cause line up under its first line.
std::string indent_continuations(const std::string& text, std::size_t indent) {
    std::string result;
    for (char c : text) {
        result += c;
        if (c == '\n') {
            result.append(indent, ' ');
        }
    }
    return result;
}
}  // namespace

std::string format_error_report(const std::exception& error) {
    auto chain = quillet_client::error_chain(error);
    // Messages carry tracker text (reply bodies, names); an HTML error page keeps its lines.
    for (std::string& message : chain) {
        message = quillet_client::text::sanitize(message, quillet_client::text::Lines::multi);
    }
    std::string report = "Error: " + chain.front();
    const std::size_t causes = chain.size() - 1;
    if (causes > 0) {
        report += "\n\nCaused by:";
        for (std::size_t i = 1; i < chain.size(); ++i) {
            if (causes == 1) {
                report += "\n    " + indent_continuations(chain[i], 4);
            } else {
                report += fmt::format("\n{:>5}: {}", i - 1, indent_continuations(chain[i], 7));
            }
        }
    }
    report += '\n';
    return report;
}

}  // namespace qlt
