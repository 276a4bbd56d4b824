/*
 * Reads long texts for commands from standard input or a file, refusing anything over 64 MiB or
 * not valid UTF-8. read_text_arg chooses the source: the inline text when no file is named,
 * standard input for "-", else the named file. Each source is read inside with_context, so errors
 * name the step and the path as typed.
 */
#include "commands/toolkit/input.hpp"

#include <fmt/format.h>

#include <array>
#include <istream>

#include "quillet_client/error.hpp"
#include "quillet_client/files.hpp"
#include "quillet_client/text.hpp"

namespace qlt::commands {

namespace {

constexpr std::string_view not_utf8 = "stream did not contain valid UTF-8";
// Far above any text a person writes, low enough that /dev/zero fails at once.
constexpr std::size_t max_text_bytes = std::size_t{64} << 20;

void require_utf8(std::string_view text) {
    if (!quillet_client::text::is_valid_utf8(text)) {
        throw quillet_client::Error(std::string(not_utf8));
    }
}

}  // namespace

// ["fix", "the", "bug"] gives "fix the bug"; an empty list gives "".
std::string join_words(const std::vector<std::string>& words) { return fmt::format("{}", fmt::join(words, " ")); }

std::string read_stdin_text(Io& io) {
    std::string text;
    std::array<char, 65536> chunk{};
    // Reads 64 KiB chunks until the stream fails; gcount also keeps the short last chunk read at
    // end of input.
    do {
        io.in().read(chunk.data(), chunk.size());
        text.append(chunk.data(), static_cast<std::size_t>(io.in().gcount()));
        // Checked after each append, so an endless input stops within one chunk past the limit;
        // exactly 64 MiB is still accepted.
        if (text.size() > max_text_bytes) {
            throw quillet_client::Error(fmt::format("standard input is larger than {} MiB", max_text_bytes >> 20));
        }
    } while (io.in());
    require_utf8(text);
    return text;
}

std::string read_file_bytes(const std::filesystem::path& path) {
    // The same 64 MiB cap is passed to files::read_file, which refuses longer files.
    return quillet_client::files::read_file(path, {.max_bytes = max_text_bytes});
}

std::string read_file_text(const std::filesystem::path& path) {
    std::string text = read_file_bytes(path);
    require_utf8(text);
    return text;
}

std::optional<std::string> read_text_arg(Io& io, std::optional<std::string> inline_text,
                                         const std::optional<std::string>& file) {
    if (!file) {
        return inline_text;
    }
    // "-" is the only spelling for standard input; any other value is a path.
    if (*file == "-") {
        return quillet_client::with_context("read body from stdin", [&] { return read_stdin_text(io); });
    }
    std::string bytes =
        quillet_client::with_context(fmt::format("read body file '{}'", *file), [&] { return read_file_bytes(*file); });
    // The UTF-8 check runs in its own context so the error names the file instead of the read
    // step.
    quillet_client::with_context(fmt::format("body file '{}' is not valid UTF-8", *file), [&] { require_utf8(bytes); });
    return bytes;
}

}  // namespace qlt::commands
