/*
 * Arguments of `open`: one issue id and a browser flag.
 */
#pragma once

#include <string>

namespace qlt::cli {

struct OpenArgs {
    std::string issue_id;
    bool browser = false;
    bool operator==(const OpenArgs&) const = default;
};

}  // namespace qlt::cli
