// The checksum sidecar reader, given the sidecar as the update reads it (invalid UTF-8
// replaced). A digest it finds is 64 lower-case hexadecimal digits.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "commands/version/checksum.hpp"
#include "quillet_client/utf8_lossy.hpp"

namespace {

bool is_digest(const std::optional<std::string>& digest) {
    return !digest || (digest->size() == 64 && digest->find_first_not_of("0123456789abcdef") == std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace update = qlt::commands::version::update;
    const std::string text = quillet_client::utf8_lossy(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!is_digest(update::parse_sha256_sidecar(text)) || !is_digest(update::first_hex_64(text))) {
        std::abort();
    }
    return 0;
}
