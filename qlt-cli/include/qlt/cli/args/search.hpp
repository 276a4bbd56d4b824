#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qlt::cli {

struct SearchArgs {
    std::vector<std::string> query;  // the words, in command-line order
    std::optional<std::uint32_t> top;
    bool json = false;
    bool operator==(const SearchArgs&) const = default;
};

}  // namespace qlt::cli
