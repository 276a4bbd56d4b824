#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "qlt/io.hpp"

// Long texts a command reads: standard input and files, checked to be UTF-8. Texts longer
// than 64 MiB are refused, so an endless input fails at once.
namespace qlt::commands {

// Standard input read to its end. Throws when the read fails, the text is too long or not UTF-8.
[[nodiscard]] std::string read_stdin_text(Io& io);

// The whole file as bytes. Throws "{path}: {system error}", or files::Refused when it is too long.
[[nodiscard]] std::string read_file_bytes(const std::filesystem::path& path);

// The whole file as text. Throws as read_file_bytes, or when the bytes are not UTF-8.
[[nodiscard]] std::string read_file_text(const std::filesystem::path& path);

// The inline text when no file is named (absent stays absent); else the file's text, "-"
// meaning standard input. Nothing is trimmed and an empty file gives an empty text. Throws
// "read body from stdin", "read body file '{}'" or "body file '{}' is not valid UTF-8" (the
// path as typed) over the cause.
[[nodiscard]] std::optional<std::string> read_text_arg(Io& io, std::optional<std::string> inline_text,
                                                       const std::optional<std::string>& file);

// A text typed as several words: the words joined with single spaces.
[[nodiscard]] std::string join_words(const std::vector<std::string>& words);

}  // namespace qlt::commands
