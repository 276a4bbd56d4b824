/*
 * Formats build_info into a version banner shaped like "<version> (<revision>, built <date>)",
 * built once on first call, and exposes the raw build date.
 */
#include "qlt/cli/banner.hpp"

#include "qlt/build_info.hpp"

namespace qlt::cli {

const std::string& version_banner() {
    static const std::string banner = std::string(build_info::package_version) + " (" +
                                      build_info::source_revision + ", built " + build_info::build_date + ")";
    return banner;
}

const char* build_date() { return build_info::build_date; }

}  // namespace qlt::cli
