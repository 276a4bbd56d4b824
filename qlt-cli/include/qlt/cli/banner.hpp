#pragma once

#include <string>

namespace qlt::cli {

// The version text: "0.6.0 (<revision>, built <BUILD_DATE>)".
[[nodiscard]] const std::string& version_banner();
[[nodiscard]] const char* build_date();

}  // namespace qlt::cli
