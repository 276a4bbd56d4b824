/*
 * mkdtemp replaces the XXXXXX in place with a unique name, and home and config are created inside
 * that directory. The destructor removes the whole tree, passing an error_code so that a failed
 * removal never throws.
 */
#include "temp_home.hpp"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

namespace qlt::testing {

TempHome::TempHome() {
    std::string pattern = "/tmp/qlt-test-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary directory under /tmp");
    }
    root_ = pattern;
    std::filesystem::create_directory(home());
    std::filesystem::create_directory(config_home());
}

TempHome::~TempHome() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

Environment TempHome::env() const {
    return {{"HOME", home().string()}, {"XDG_CONFIG_HOME", config_home().string()}};
}

}  // namespace qlt::testing
