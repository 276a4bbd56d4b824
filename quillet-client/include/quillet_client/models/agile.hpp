#pragma once

#include "quillet_client/json_record.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillet_client::models {

// One sprint of an agile board.
struct Sprint {
    std::string id;
    std::string name;
    bool isCurrent = false;
    std::optional<std::int64_t> start;   // epoch milliseconds
    std::optional<std::int64_t> finish;  // epoch milliseconds
    bool archived = false;

    bool operator==(const Sprint&) const = default;
};

// A sprint named by its id alone.
struct SprintRef {
    std::string id;

    bool operator==(const SprintRef&) const = default;
};

// A sprint's board, read for the mark it keeps of its current sprint.
struct BoardMark {
    std::optional<SprintRef> currentSprint;  // absent when the board has no current sprint
};

// A sprint read with its board, which tells whether it is the current one. Only the `Sprint`
// part is ever printed.
struct SprintOnBoard : Sprint {
    std::optional<BoardMark> agile;
};

// One agile board.
struct AgileBoard {
    std::string id;
    std::string name;
    // The tracker's current sprint; absent when the board has none or the request left it out.
    std::optional<SprintRef> currentSprint;

    bool operator==(const AgileBoard&) const = default;
};

}  // namespace quillet_client::models

namespace quillet_client {
extern template struct Codec<models::Sprint>;
extern template struct Codec<models::SprintOnBoard>;
extern template struct Codec<models::AgileBoard>;
}  // namespace quillet_client
