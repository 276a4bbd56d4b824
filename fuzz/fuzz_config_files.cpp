// The instance-file and default-pointer readers, each given the input as its file. An
// instance file that reads is written and read again: `config set` relies on getting back
// what it saved.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "quillet_config/config.hpp"
#include "quillet_config/instances.hpp"
#include "scratch_directory.hpp"

namespace {

bool same(const quillet_config::Config& a, const quillet_config::Config& b) {
    return a.url == b.url && a.token.expose() == b.token.expose() && a.default_sprint == b.default_sprint &&
           a.board_name == b.board_name;
}

void read_instance_file(const ScratchDirectory& store, std::string_view text) {
    std::optional<quillet_config::Config> config;
    std::string saved;
    try {
        config = quillet_config::Config::load(store.write("config-fuzz.yml", text));
        saved = config->to_yaml();
    } catch (const std::exception&) {
        return;
    }
    if (!same(*config, quillet_config::Config::load(store.write("config-fuzz.yml", saved)))) {
        std::abort();
    }
}

// The scratch directory stands for the configuration home and its "quillet" for the store:
// the store's reader refuses a store whose parent others can write, as /tmp is.
std::filesystem::path make_store(const ScratchDirectory& home) {
    const auto store = home.path() / "quillet";
    std::filesystem::create_directory(store);
    std::filesystem::permissions(store, std::filesystem::perms::owner_all);
    return store;
}

void read_pointer(const ScratchDirectory& home, std::string_view text) {
    static const std::filesystem::path store = make_store(home);
    home.write("quillet/config.yml", text);
    try {
        (void)quillet_config::instances::Instances(store).read_default_pointer();
    } catch (const std::exception&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const ScratchDirectory store;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    read_instance_file(store, text);
    read_pointer(store, text);
    return 0;
}
