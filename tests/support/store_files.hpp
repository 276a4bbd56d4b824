#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "temp_home.hpp"

namespace qlt::testing {

// Reading and planting the files of the instance store under a temporary home.
class StoreFiles {
public:
    explicit StoreFiles(const TempHome& home) : home_(home) {}

    [[nodiscard]] std::filesystem::path store() const { return home_.config_home() / "quillet"; }
    [[nodiscard]] std::filesystem::path instance_file(const std::string& name) const {
        return store() / ("config-" + name + ".yml");
    }
    [[nodiscard]] std::filesystem::path pointer_file() const { return store() / "config.yml"; }

    void add_instance(const std::string& name, const std::string& yaml) const { write(instance_file(name), yaml); }
    void set_pointer(const std::string& yaml) const { write(pointer_file(), yaml); }

    // Creates missing directories; the file gets the process's default mode.
    static void write(const std::filesystem::path& path, const std::string& text);
    [[nodiscard]] static std::string read(const std::filesystem::path& path);
    // Permission bits, e.g. 0600.
    [[nodiscard]] static unsigned mode(const std::filesystem::path& path);
    // File names in the directory, sorted.
    [[nodiscard]] static std::vector<std::string> names_in(const std::filesystem::path& directory);

private:
    const TempHome& home_;
};

}  // namespace qlt::testing
