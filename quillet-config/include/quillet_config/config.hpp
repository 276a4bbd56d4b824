#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "quillet_client/secret.hpp"
#include "quillet_config/write_lock.hpp"

namespace quillet_client {
class Client;
struct ClientOptions;
}

namespace quillet_config {

// The configuration home: XDG_CONFIG_HOME when set and not empty, else HOME joined with
// ".config". Throws "HOME not set" when neither is available.
[[nodiscard]] std::filesystem::path xdg_config_home();

// Writes a file the user named (a --config file) whole with owner-only access (0600),
// creating missing parent directories. The file is replaced atomically, so it is never seen
// half-written or with wider access; a symbolic link is followed and its target replaced.
// Throws "create {}" (the parent) or "write {}" (the file) with the cause nested; "write {}"
// before anything is written when the path is a pipe, a device or a directory.
void write_secure(const std::filesystem::path& path, std::string_view contents);

// Where the active configuration came from.
struct ConfigSource {
    struct Instance {
        std::string name;
    };
    struct File {
        std::filesystem::path path;
    };
    std::variant<Instance, File> value;

    // "instance '<name>'", or the file path.
    [[nodiscard]] std::string label() const;
};

// The lock every read-change-write of the source holds: the instance store's, or that of
// the directory holding the --config file (created when missing). A --config path that is
// not a regular file is refused first, with the "write {}" of `write_secure`.
[[nodiscard]] WriteLock lock_source(const ConfigSource& source);

// One tracker instance's settings; an empty field means "not set".
struct Config {
    std::string url;
    quillet_client::SecretString token;
    std::string default_sprint;
    std::string board_name;

    // Throws "config file not found at {}, ..." when the file cannot be read, "read {}" when
    // it is over 1 MiB, neither a regular file nor a pipe, another user's FIFO in a shared,
    // sticky directory, or a pipe not ended within 10 s of opening, "parse {}" when it is not
    // an instance file; the cause is nested.
    [[nodiscard]] static Config load(const std::filesystem::path& path);
    // The default configuration when nothing exists at the path, else `load`.
    [[nodiscard]] static Config load_or_default(const std::filesystem::path& path);
    // As `load` and `load_or_default` of the source's file; an instance file must also be
    // this user's own, not writable by others and not a symbolic link ("read {}" otherwise),
    // in a store that passes Instances::check_directories ("use {}" otherwise).
    [[nodiscard]] static Config load_from(const ConfigSource& source);
    [[nodiscard]] static Config load_or_default_from(const ConfigSource& source);
    // With a --config path, that file; otherwise the instance chosen by --instance,
    // QUILLET_INSTANCE or the default pointer, loaded from the instance store.
    [[nodiscard]] static std::pair<Config, ConfigSource> load_active(
        const std::optional<std::filesystem::path>& config_path, const std::optional<std::string>& instance);

    // The instance file text: url and token always, the two defaults when not empty.
    // Throws "serialize config".
    [[nodiscard]] std::string to_yaml() const;
    // Writes a user-named file through `write_secure`.
    void save(const std::filesystem::path& path) const;
    // Saves to the source, whose lock the caller holds; a symbolic link in the store is
    // replaced, not followed.
    void save_to(const ConfigSource& source, const WriteLock& lock) const;
    // Loads the source afresh, applies the change and saves it, holding the source's lock
    // throughout; returns the configuration saved. Nothing is saved when the change throws.
    static Config update(const ConfigSource& source, const std::function<void(Config&)>& change);

    // Sets "url", "token", "sprint" or "board" to the value, unaltered; any other key
    // throws "unknown config key: ...", and a token that cannot be sent throws too; either
    // way nothing changes.
    void set_value(std::string_view key, std::string value);

    // The API client for url and token, with `options`; throws when either is empty or the
    // token holds a control character.
    [[nodiscard]] quillet_client::Client client(const quillet_client::ClientOptions& options) const;
};

}  // namespace quillet_config
