#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "quillet_config/write_lock.hpp"

// The instance store: a directory "quillet" under the configuration home holding one
// "config-<name>.yml" per instance and "config.yml" naming the default instance.
namespace quillet_config::instances {

// Throws a plain error naming the broken rule unless the name is a lowercase ASCII letter
// followed by lowercase letters, digits and "-".
void validate_instance_name(std::string_view name);

// Throws unless the name stays a file name inside the store: not blank, no "/" or NUL, not
// "." or "..", no leading ".". The weaker rule for names that are used without the name rule.
void validate_store_file_name(std::string_view name);

// The instance name of a tracker address: the first label of its domain, lowercased.
// Throws for an unparsable address, no host, an IP address, a single-label host, or a
// label that breaks the name rule.
[[nodiscard]] std::string derive_instance_from_url(std::string_view url);

// The first of flag, environment value (skipped unless valid UTF-8) and pointer value that
// is not blank, trimmed of white space; none when all are absent or blank.
[[nodiscard]] std::optional<std::string> resolve_instance_name(std::optional<std::string_view> flag,
                                                               std::optional<std::string_view> environment,
                                                               std::optional<std::string_view> pointer);

// The store at one directory. Holds only the path; every operation reads the disk afresh.
// Every operation that turns a name into a path applies validate_store_file_name first, so
// nothing outside the directory is ever touched. Instance files and the pointer are read
// only as regular files, not through a symbolic link, when this user owns them and others
// cannot write them, and only while the same holds for the store directory and the
// configuration home above it. Writers take the store's WriteLock, which the caller holds
// from its first read to its last write.
class Instances {
public:
    // `lock_wait` bounds how long lock() waits for another run.
    explicit Instances(std::filesystem::path directory, std::chrono::milliseconds lock_wait = default_lock_wait)
        : directory_(std::move(directory)), lock_wait_(lock_wait) {}
    // The store under the configuration home; throws "HOME not set".
    [[nodiscard]] static Instances on_disk();

    [[nodiscard]] const std::filesystem::path& directory() const { return directory_; }
    // Throws for a name that would leave the store.
    [[nodiscard]] std::filesystem::path instance_path(std::string_view name) const;
    // Whether anything exists at the instance path; throws only for a name that would leave the store.
    [[nodiscard]] bool instance_exists(std::string_view name) const;
    [[nodiscard]] std::filesystem::path default_pointer_path() const;

    // Throws "use {}" with the cause unless the store directory and the directory above it
    // are this user's own and others cannot write them; a missing one passes.
    void check_directories() const;
    // The trimmed default name, or none for a missing or blank pointer. Throws "read {}"
    // or "parse {}".
    [[nodiscard]] std::optional<std::string> read_default_pointer() const;
    // Creates the store (0700, missing parents too), checks its directories and locks it;
    // removes the temporary files a killed write left there. Throws "create {}", "use {}" or
    // "lock {}" ("the instance store is locked by another process" once the wait runs out).
    [[nodiscard]] WriteLock lock() const;

    // Replaces config.yml; throws the name rule's error or "write {}".
    void write_default_pointer(std::string_view name, const WriteLock& lock) const;
    // Instance names in byte order; empty when the store does not exist. Throws "read {}".
    [[nodiscard]] std::vector<std::string> list() const;
    // Deletes the instance file only; throws the name rule's error, "instance '{}' does not
    // exist" or "remove {}".
    void remove(std::string_view name, const WriteLock& lock) const;
    // The active instance name from --instance, QUILLET_INSTANCE or the default pointer;
    // throws the pointer's errors or "no instance configured. ...".
    [[nodiscard]] std::string resolve(const std::optional<std::string>& instance) const;

private:
    std::filesystem::path directory_;
    std::chrono::milliseconds lock_wait_;
};

}  // namespace quillet_config::instances
