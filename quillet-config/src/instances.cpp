/*
 * Manages the instance store, a "quillet" directory under the config home. It holds one
 * "config-<name>.yml" file per instance and a "config.yml" default pointer. Read paths run
 * check_directories before touching anything in an existing store. Changes go through lock(),
 * whose WriteLock is then passed to write_default_pointer and remove; those two take it only as
 * proof that it is held. resolve reads the pointer and QUILLET_INSTANCE and hands them, with the
 * caller's choice, to resolve_instance_name.
 */
#include "quillet_config/instances.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <system_error>

#include "file_io.hpp"
#include "flat_yaml.hpp"
#include "quillet_client/environment.hpp"
#include "quillet_client/error.hpp"
#include "quillet_client/text.hpp"
#include "quillet_client/yaml.hpp"
#include "quillet_config/config.hpp"

namespace quillet_config::instances {

namespace {

// An instance file name is file_prefix + name + file_suffix, and instance_name_of undoes this for
// list.
constexpr std::string_view file_prefix = "config-";
constexpr std::string_view file_suffix = ".yml";
constexpr std::string_view default_key = "default";

// The instance name a store entry stands for, if it is an instance file.
std::optional<std::string> instance_name_of(const std::string& file_name) {
    // The prefix and suffix together are 11 bytes. "config.yml" is only 10 bytes, so the default
    // pointer is never listed as an instance. "config-dev.yml" gives "dev". A name that is not
    // valid UTF-8 is skipped.
    if (!quillet_client::text::is_valid_utf8(file_name) || file_name.size() < file_prefix.size() + file_suffix.size() ||
        file_name.compare(0, file_prefix.size(), file_prefix) != 0 ||
        file_name.compare(file_name.size() - file_suffix.size(), file_suffix.size(), file_suffix) != 0) {
        return std::nullopt;
    }
    return file_name.substr(file_prefix.size(), file_name.size() - file_prefix.size() - file_suffix.size());
}

std::string display(const std::filesystem::path& path) { return path.string(); }

}  // namespace

// xdg_config_home throws when neither XDG_CONFIG_HOME nor HOME gives a directory, so this can fail
// before any file is touched.
Instances Instances::on_disk() { return Instances(xdg_config_home() / "quillet"); }

// Only the loose check runs here, so "Upper" maps to "config-Upper.yml". The strict check belongs
// to callers that also call validate_instance_name.
std::filesystem::path Instances::instance_path(std::string_view name) const {
    validate_store_file_name(name);
    return directory_ / fmt::format("{}{}{}", file_prefix, name, file_suffix);
}

bool Instances::instance_exists(std::string_view name) const {
    return file_io::metadata_exists(instance_path(name));
}

std::filesystem::path Instances::default_pointer_path() const { return directory_ / "config.yml"; }

// The parent, which is normally the config home, is checked before the store itself. A store path
// with no parent is checked against ".".
void Instances::check_directories() const {
    file_io::check_private_directory(directory_.has_parent_path() ? directory_.parent_path() : ".");
    file_io::check_private_directory(directory_);
}

// Returns nullopt when the pointer file is absent, blank, lacks "default", or holds a value that
// trims to empty. For example "default: ' dev '" gives "dev". The directory check runs only once
// the file exists, so a machine without a store reads nothing and fails nothing.
std::optional<std::string> Instances::read_default_pointer() const {
    const std::filesystem::path path = default_pointer_path();
    if (!file_io::metadata_exists(path)) {
        return std::nullopt;
    }
    check_directories();
    const quillet_client::SecretString text = quillet_client::with_context(
        "read " + display(path), [&] { return file_io::read_text_file(path, file_io::Place::store); });
    // A whitespace-only file counts as no pointer rather than going to the parser.
    if (quillet_client::text::trim_white_space(text.expose()).empty()) {
        return std::nullopt;
    }
    const auto values = quillet_client::with_context("parse " + display(path), [&] {
        return flat_yaml::read_mapping(text.expose(), "struct DefaultPointer", {std::string(default_key)});
    });
    const auto found = values.find(std::string(default_key));
    const std::string_view name = found == values.end() ? std::string_view{} : quillet_client::text::trim_white_space(found->second);
    return name.empty() ? std::nullopt : std::optional<std::string>(name);
}

// The directories are created first because WriteLock opens the store directory itself and would
// fail if it did not exist.
WriteLock Instances::lock() const {
    quillet_client::with_context("create " + display(directory_),
                                 [&] { file_io::create_private_directories(directory_); });
    check_directories();
    WriteLock lock(directory_, "the instance store", lock_wait_);
    // Every writer here holds this lock, so a temporary file seen now is a killed write's.
    file_io::remove_stale_temporaries(directory_);
    return lock;
}

// Only a name that passes the strict check can become the default. Quoting the value keeps the
// parsed text equal to the name.
void Instances::write_default_pointer(std::string_view name, const WriteLock&) const {
    validate_instance_name(name);
    const std::string text = quillet_client::with_context("serialize default pointer", [&] {
        return fmt::format("{}: {}\n", default_key, quillet_client::yaml::quote_scalar(name));
    });
    file_io::write_store_file(default_pointer_path(), text);
}

// An absent store lists as empty rather than failing. The names are sorted so that the result does
// not depend on the order of directory iteration.
std::vector<std::string> Instances::list() const {
    if (!file_io::metadata_exists(directory_)) {
        return {};
    }
    check_directories();
    auto entries = quillet_client::with_context("read " + display(directory_),
                                                [&] { return std::filesystem::directory_iterator(directory_); });
    std::vector<std::string> names;
    for (const auto& entry : entries) {
        if (auto name = instance_name_of(entry.path().filename().string())) {
            names.push_back(std::move(*name));
        }
    }
    std::stable_sort(names.begin(), names.end());
    return names;
}

// Both checks apply, and a missing file is an error that names the instance. The default pointer
// is left as it is, even if it names this instance.
void Instances::remove(std::string_view name, const WriteLock&) const {
    validate_instance_name(name);
    const std::filesystem::path path = instance_path(name);
    if (!file_io::metadata_exists(path)) {
        throw quillet_client::Error(fmt::format("instance '{}' does not exist", name));
    }
    quillet_client::with_context("remove " + display(path), [&] { std::filesystem::remove(path); });
}

// The pointer is read before anything else is looked at. A malformed or refused pointer file
// therefore fails resolve even when an explicit instance is given.
std::string Instances::resolve(const std::optional<std::string>& instance) const {
    const std::optional<std::string> pointer = read_default_pointer();
    const std::optional<std::string> environment = quillet_client::environment_variable("QUILLET_INSTANCE");
    // This makes views of locals that outlive the call below, so no text is copied before the
    // choice is made.
    const auto as_view = [](const auto& value) {
        return value ? std::optional<std::string_view>(*value) : std::nullopt;
    };
    auto name = resolve_instance_name(as_view(instance),
                                      as_view(environment),
                                      as_view(pointer));
    if (!name) {
        throw quillet_client::Error(
            "no instance configured. Run `qlt auth login --base-url <url>` to create one.");
    }
    return std::move(*name);
}

}  // namespace quillet_config::instances
