#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "quillet_client/secret.hpp"

namespace quillet_client {
class Client;
}

namespace quillet_config {

// The configuration home: XDG_CONFIG_HOME when set and not empty, else HOME joined with
// ".config". Throws "HOME not set" when neither is available.
[[nodiscard]] std::filesystem::path xdg_config_home();

// Writes a configuration file whole with owner-only access (0600), creating missing parent
// directories. The file is replaced atomically, so it is never seen half-written or with
// wider access; a symbolic link is followed and its target replaced. Throws "create {}"
// (the parent) or "write {}" (the file) with the cause nested.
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

// One tracker instance's settings; an empty field means "not set".
struct Config {
    std::string url;
    quillet_client::SecretString token;
    std::string default_sprint;
    std::string board_name;

    // Throws "config file not found at {}, ..." when the file cannot be read, "parse {}"
    // when it is not an instance file; the cause is nested.
    [[nodiscard]] static Config load(const std::filesystem::path& path);
    // The default configuration when nothing exists at the path, else `load`.
    [[nodiscard]] static Config load_or_default(const std::filesystem::path& path);
    // With a --config path, that file; otherwise the instance chosen by --instance,
    // QUILLET_INSTANCE or the default pointer, loaded from the instance store.
    [[nodiscard]] static std::pair<Config, ConfigSource> load_active(
        const std::optional<std::filesystem::path>& config_path, const std::optional<std::string>& instance);

    // The instance file text: url and token always, the two defaults when not empty.
    // Throws "serialize config".
    [[nodiscard]] std::string to_yaml() const;
    void save(const std::filesystem::path& path) const;
    void save_to(const ConfigSource& source) const;

    // Sets "url", "token", "sprint" or "board" to the value, unaltered; any other key
    // throws "unknown config key: ..." and changes nothing.
    void set_value(std::string_view key, std::string value);

    // The API client for url and token; throws when either is empty.
    [[nodiscard]] quillet_client::Client client() const;
};

}  // namespace quillet_config
