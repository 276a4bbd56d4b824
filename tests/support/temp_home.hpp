#pragma once

#include <filesystem>

#include "process_runner.hpp"

namespace qlt::testing {

// A fresh directory under /tmp holding a home and a configuration home; removed with
// everything in it when the fixture goes away.
class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    [[nodiscard]] const std::filesystem::path& root() const { return root_; }
    [[nodiscard]] std::filesystem::path home() const { return root_ / "home"; }
    [[nodiscard]] std::filesystem::path config_home() const { return root_ / "config"; }
    // HOME and XDG_CONFIG_HOME for the process runner.
    [[nodiscard]] Environment env() const;

private:
    std::filesystem::path root_;
};

}  // namespace qlt::testing
