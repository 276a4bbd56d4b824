/*
 * Test helpers for the configuration tests. ScopedStore points HOME and XDG_CONFIG_HOME into a
 * TempHome, gives file helpers rooted there and restores the environment when destroyed.
 * failure_chain runs a call and returns the messages of whatever it throws.
 */
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "quillet_client/error.hpp"
#include "temp_home.hpp"

namespace quillet_config::testing {

// A temporary configuration home for in-process tests: sets HOME and XDG_CONFIG_HOME,
// clears QUILLET_INSTANCE, and puts all three back as they were afterwards.
class ScopedStore {
public:
    ScopedStore() {
        // The original values are captured before anything changes, with nullopt standing for an
        // unset variable, so the destructor can unset what was unset.
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "QUILLET_INSTANCE"}) {
            const char* value = std::getenv(name);
            saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
        }
        set("HOME", home_.home().string());
        set("XDG_CONFIG_HOME", home_.config_home().string());
        set("QUILLET_INSTANCE", std::nullopt);
    }
    // Restoring from saved_ also undoes any set() a test made on these three variables; other
    // variables are not restored.
    ~ScopedStore() {
        for (const auto& [name, value] : saved_) {
            set(name, value);
        }
    }
    // A copy would run the restoring destructor a second time.
    ScopedStore(const ScopedStore&) = delete;
    ScopedStore& operator=(const ScopedStore&) = delete;

    // These calls change the environment of the whole process, so every thread sees the change.
    static void set(const std::string& name, const std::optional<std::string>& value) {
        // The overwrite flag 1 replaces an existing value.
        if (value) {
            ::setenv(name.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name.c_str());
        }
    }

    [[nodiscard]] std::filesystem::path root() const { return home_.root(); }
    // The store is the `quillet` directory under the configuration home; nothing here creates it.
    [[nodiscard]] std::filesystem::path store() const { return home_.config_home() / "quillet"; }

    void write(const std::filesystem::path& path, const std::string& text) const {
        // Missing parent directories are created first, so a test can write into the store before
        // anything else has made it.
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    void write_in_store(const std::string& file_name, const std::string& text) const {
        write(store() / file_name, text);
    }

    [[nodiscard]] static std::string read(const std::filesystem::path& path) {
        std::ifstream input(path, std::ios::binary);
        // Reads the whole file in binary mode; a file that cannot be opened yields an empty
        // string.
        return {std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
    }

    [[nodiscard]] static std::vector<std::string> names_in(const std::filesystem::path& directory) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(directory)) {
            names.push_back(entry.path().filename().string());
        }
        // directory_iterator has no defined order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    qlt::testing::TempHome home_;
    std::map<std::string, std::optional<std::string>> saved_;
};

// The messages of an exception chain, outermost first.
template <class Call>
std::vector<std::string> failure_chain(Call&& call) {
    try {
        // Only std::exception is caught; a call that returns normally yields an empty chain.
        call();
    } catch (const std::exception& error) {
        return quillet_client::error_chain(error);
    }
    return {};
}

}  // namespace quillet_config::testing
