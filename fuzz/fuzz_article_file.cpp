// The article file reader. A file that reads is written and read again: pull followed by
// push must see the same front matter and body.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "quillet_client/article_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace article_file = quillet_client::article_file;
    std::optional<article_file::ArticleFileText> file;
    std::string written;
    try {
        file = article_file::read(std::string_view(reinterpret_cast<const char*>(data), size));
        written = article_file::write(file->frontmatter, file->body);
    } catch (const std::exception&) {
        return 0;
    }
    if (article_file::read(written) != *file) {
        std::abort();
    }
    return 0;
}
