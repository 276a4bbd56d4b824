#pragma once

#include <string_view>

namespace qlt::testing {

// How qlt names a reply that ended before its header block did.
inline constexpr std::string_view cut_head = "the reply ended inside its headers";
// What ends the error of a write that went out and then failed.
inline constexpr std::string_view change_warning = "; the change may have been made, so check before you retry";

}  // namespace qlt::testing
