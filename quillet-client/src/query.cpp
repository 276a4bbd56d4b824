#include "quillet_client/query.hpp"

#include <array>
#include <cstddef>
#include <vector>

#include <fmt/format.h>
#include <utf8proc.h>

#include "quillet_client/error.hpp"

namespace quillet_client::query {

namespace {

bool is_white_space(utf8proc_int32_t code_point) {
    // The Unicode White_Space property.
    if ((code_point >= 0x09 && code_point <= 0x0D) || code_point == 0x20 || code_point == 0x85 ||
        code_point == 0xA0 || code_point == 0x1680 || (code_point >= 0x2000 && code_point <= 0x200A)) {
        return true;
    }
    return code_point == 0x2028 || code_point == 0x2029 || code_point == 0x202F ||
           code_point == 0x205F || code_point == 0x3000;
}

const auto* bytes_of(std::string_view text) {
    return reinterpret_cast<const utf8proc_uint8_t*>(text.data());
}

// Length of the white-space run at the start of the text, in bytes.
std::size_t leading_white_space(std::string_view text) {
    std::size_t offset = 0;
    while (offset < text.size()) {
        utf8proc_int32_t code_point = 0;
        const auto length = utf8proc_iterate(bytes_of(text.substr(offset)),
                                             static_cast<utf8proc_ssize_t>(text.size() - offset),
                                             &code_point);
        if (length <= 0 || !is_white_space(code_point)) {
            break;
        }
        offset += static_cast<std::size_t>(length);
    }
    return offset;
}

// Start of the white-space run at the end of the text, in bytes.
std::size_t trailing_white_space_start(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0) {
        std::size_t start = end - 1;
        while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
            --start;
        }
        utf8proc_int32_t code_point = 0;
        const auto length = utf8proc_iterate(bytes_of(text.substr(start)),
                                             static_cast<utf8proc_ssize_t>(end - start), &code_point);
        if (length != static_cast<utf8proc_ssize_t>(end - start) || !is_white_space(code_point)) {
            break;
        }
        end = start;
    }
    return end;
}

bool present(const std::optional<std::string>& value) { return value && !value->empty(); }

std::string assignee_clause(const std::optional<std::string>& assignee) {
    if (!present(assignee) || *assignee == "me") {
        return "for:me";
    }
    if (*assignee == "unassigned") {
        return "assignee: unassigned";
    }
    return "for: " + *assignee;
}

}  // namespace

std::string_view trim_white_space(std::string_view text) {
    text.remove_prefix(leading_white_space(text));
    return text.substr(0, trailing_white_space_start(text));
}

std::string build_query(const std::optional<std::string>& sprint,
                        const std::optional<std::string>& assignee,
                        const std::optional<std::string>& issue_type,
                        const std::optional<std::string>& board, Resolved resolved) {
    std::vector<std::string> parts;
    parts.reserve(4);
    if (resolved == Resolved::exclude) {
        parts.emplace_back("#Unresolved");
    }
    parts.push_back(assignee_clause(assignee));
    if (present(issue_type)) {
        parts.push_back("Type: " + *issue_type);
    }
    if (present(sprint)) {
        const std::string_view trimmed_board = board ? trim_white_space(*board) : std::string_view{};
        if (trimmed_board.empty()) {
            throw Error("sprint filter requires a board: pass --board or set `config set board <name>`");
        }
        parts.push_back(fmt::format("Board {}: {{{}}}", trimmed_board, *sprint));
    }
    return fmt::format("{}", fmt::join(parts, " "));
}

std::string build_apply_sprint_command(std::string_view board, std::string_view sprint) {
    return fmt::format("Board {{{}}} {{{}}}", board, sprint);
}

}  // namespace quillet_client::query
