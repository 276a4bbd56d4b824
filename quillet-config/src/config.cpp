/*
 * Loads, saves and updates one instance's settings, kept either in a user-named file or in the
 * instance store. Reads go through file_io with the rules of the file's Place, the text is parsed
 * by flat_yaml into the four fields, and writing produces one quoted "key: value" line per field.
 * update takes the source's lock, then loads afresh, changes and saves, so two runs at once cannot
 * lose each other's change. Raw file text and the token stay in SecretString holders on the way in
 * and out.
 */
#include "quillet_config/config.hpp"

#include <fmt/format.h>

#include <map>

#include "file_io.hpp"
#include "flat_yaml.hpp"
#include "quillet_client/error.hpp"
#include "quillet_client/token.hpp"
#include "quillet_client/yaml.hpp"
#include "quillet_config/instances.hpp"

namespace quillet_config {

namespace {

// Keys inside the file; set_value's "sprint" and "board" map onto the last two.
constexpr std::string_view url_key = "url";
constexpr std::string_view token_key = "token";
constexpr std::string_view default_sprint_key = "default_sprint";
constexpr std::string_view board_name_key = "board_name";

const std::string login_hint = "please run 'qlt auth login --base-url <url>'";

// A missing key gives the empty string, meaning not set. The value is moved out, so each key is
// read only once.
std::string value_of(std::map<std::string, std::string>& values, std::string_view key) {
    const auto found = values.find(std::string(key));
    return found == values.end() ? std::string() : std::move(found->second);
}

Config parse_config(std::string_view text) {
    // Only these four keys are collected and other keys are skipped; "struct Config" is the type
    // named in type errors.
    auto values = flat_yaml::read_mapping(text, "struct Config",
                                          {std::string(url_key), std::string(token_key),
                                           std::string(default_sprint_key), std::string(board_name_key)});
    Config config;
    config.url = value_of(values, url_key);
    config.token = quillet_client::SecretString(value_of(values, token_key));
    config.default_sprint = value_of(values, default_sprint_key);
    config.board_name = value_of(values, board_name_key);
    return config;
}

// The text of a secret goes through here only on its way into the owner-only file; the
// buffer that held it is wiped with the secret holder that owns it.
void append_line(std::string& text, std::string_view key, std::string_view value) {
    text += key;
    text += ": ";
    // quote_scalar makes each value read back unchanged and throws for non-UTF-8 text, which
    // to_yaml reports under "serialize config".
    text += quillet_client::yaml::quote_scalar(value);
    text += '\n';
}

Config parse_file(const std::filesystem::path& path, file_io::Place place) {
    const quillet_client::SecretString text = [&] {
        try {
            return file_io::read_text_file(path, place);
        } catch (const quillet_client::files::Refused&) {
            quillet_client::rethrow_with_context("read " + path.string());
        } catch (...) {
            quillet_client::rethrow_with_context(fmt::format("config file not found at {}, {}", path.string(), login_hint));
        }
    }();
    // The text stays held while parsing, and parse errors are wrapped with the path.
    return quillet_client::with_context("parse " + path.string(), [&] { return parse_config(text.expose()); });
}

std::filesystem::path instance_file(const ConfigSource::Instance& instance) {
    // on_disk throws "HOME not set"; instance_path refuses a name that would leave the store.
    return instances::Instances::on_disk().instance_path(instance.name);
}

}  // namespace

std::string ConfigSource::label() const {
    if (const auto* instance = std::get_if<Instance>(&value)) {
        return fmt::format("instance '{}'", instance->name);
    }
    return std::get<File>(value).path.string();
}

Config Config::load(const std::filesystem::path& path) { return parse_file(path, file_io::Place::user_named); }

Config Config::load_or_default(const std::filesystem::path& path) {
    // metadata_exists follows links, so a dangling link counts as nothing and gives the defaults.
    return file_io::metadata_exists(path) ? load(path) : Config{};
}

Config Config::load_from(const ConfigSource& source) {
    if (const auto* file = std::get_if<ConfigSource::File>(&source.value)) {
        return load(file->path);
    }
    // The path comes first, so a bad name fails before the store's directories are checked; only
    // then is the file read under the store's rules.
    const auto path = instance_file(std::get<ConfigSource::Instance>(source.value));
    instances::Instances::on_disk().check_directories();
    return parse_file(path, file_io::Place::store);
}

Config Config::load_or_default_from(const ConfigSource& source) {
    if (const auto* file = std::get_if<ConfigSource::File>(&source.value)) {
        return load_or_default(file->path);
    }
    // A missing instance file gives the defaults; an existing one goes through all of load_from's
    // checks.
    return file_io::metadata_exists(instance_file(std::get<ConfigSource::Instance>(source.value))) ? load_from(source)
                                                                                                   : Config{};
}

std::string Config::to_yaml() const {
    return quillet_client::with_context("serialize config", [&] {
        std::string text;
        // url and token are always written, even empty; an empty token is written as '' and reads
        // back empty.
        append_line(text, url_key, url);
        append_line(text, token_key, token.expose());
        if (!default_sprint.empty()) {
            append_line(text, default_sprint_key, default_sprint);
        }
        if (!board_name.empty()) {
            append_line(text, board_name_key, board_name);
        }
        return text;
    });
}

void Config::save(const std::filesystem::path& path) const {
    // The text is held as a secret from the moment it is built.
    const quillet_client::SecretString text(to_yaml());
    write_secure(path, text.expose());
}

// The lock is not used here; requiring it makes callers take it first.
void Config::save_to(const ConfigSource& source, const WriteLock&) const {
    if (const auto* file = std::get_if<ConfigSource::File>(&source.value)) {
        save(file->path);
        return;
    }
    const quillet_client::SecretString text(to_yaml());
    file_io::write_store_file(instance_file(std::get<ConfigSource::Instance>(source.value)), text.expose());
}

Config Config::update(const ConfigSource& source, const std::function<void(Config&)>& change) {
    // Locking before loading means the change is applied to the latest saved state. When change
    // throws, the lock is released and nothing is written. A missing source throws here rather
    // than defaulting.
    const WriteLock lock = lock_source(source);
    Config config = load_from(source);
    change(config);
    config.save_to(source, lock);
    return config;
}

void Config::set_value(std::string_view key, std::string value) {
    if (key == "url") {
        url = std::move(value);
    } else if (key == "token") {
        quillet_client::SecretString new_token(std::move(value));
        // The token is checked before assignment, so a refused token leaves the old one in place.
        quillet_client::check_token(new_token);
        token = std::move(new_token);
    } else if (key == "sprint") {
        default_sprint = std::move(value);
    } else if (key == "board") {
        board_name = std::move(value);
    } else {
        throw quillet_client::Error(
            fmt::format("unknown config key: {} (valid: url, token, sprint, board)", key));
    }
}

std::pair<Config, ConfigSource> Config::load_active(const std::optional<std::filesystem::path>& config_path,
                                                    const std::optional<std::string>& instance) {
    if (config_path) {
        // A --config path never touches the instance store.
        return {load(*config_path), ConfigSource{ConfigSource::File{*config_path}}};
    }
    const auto store = instances::Instances::on_disk();
    ConfigSource source{ConfigSource::Instance{store.resolve(instance)}};
    const auto& name = std::get<ConfigSource::Instance>(source.value).name;
    // Load errors are wrapped with the resolved name and its path in the store.
    Config config = quillet_client::with_context(
        fmt::format("load instance '{}' from {}", name, store.instance_path(name).string()),
        [&] { return load_from(source); });
    return {std::move(config), std::move(source)};
}

}  // namespace quillet_config
