#pragma once

#include <optional>
#include <string>
#include <string_view>

// Texts of the tracker's search and command languages built from command-line filters.
namespace quillet_client::query {

enum class Resolved { exclude, include };

// The search query of the issue listing. Throws quillet_client::Error with a plain message
// when a sprint is given without a (non-blank) board.
[[nodiscard]] std::string build_query(const std::optional<std::string>& sprint,
                                      const std::optional<std::string>& assignee,
                                      const std::optional<std::string>& issue_type,
                                      const std::optional<std::string>& board, Resolved resolved);

// The tracker command that puts issues into a sprint: "Board {<board>} {<sprint>}". Throws
// quillet_client::Error when either name holds a brace, which would end its slot.
[[nodiscard]] std::string build_apply_sprint_command(std::string_view board, std::string_view sprint);

}  // namespace quillet_client::query
