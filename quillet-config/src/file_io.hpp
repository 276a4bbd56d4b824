#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// File-system helpers of the configuration library. Failures throw quillet_client::Error
// carrying the operating system's message, without context; callers add theirs.
namespace quillet_config::file_io {

// True when the file system reports metadata for the path (following symbolic links).
[[nodiscard]] bool metadata_exists(const std::filesystem::path& path);

// The whole file as text; fails when it cannot be read or is not valid UTF-8.
[[nodiscard]] std::string read_text_file(const std::filesystem::path& path);

// Replaces the file whole: the contents go to a new owner-only temporary file in the same
// directory, are flushed to disk, and the temporary file is renamed over the target. The
// directory must exist.
void replace_file_atomically(const std::filesystem::path& path, std::string_view contents);

}  // namespace quillet_config::file_io
