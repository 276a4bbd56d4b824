#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>

#include "quillet_client/files.hpp"
#include "quillet_client/secret.hpp"

// File-system rules of the configuration library.
namespace quillet_config::file_io {

// No configuration file is ever this large; the cap keeps a huge file from being read whole.
constexpr std::size_t max_file_bytes = std::size_t{1024} * 1024;

// True when the file system reports metadata for the path (following symbolic links).
[[nodiscard]] bool metadata_exists(const std::filesystem::path& path);

// Where a configuration file lives, which decides the rules it is read by.
enum class Place {
    user_named,  // a --config file: any owner, a symbolic link followed
    store,       // a file of the instance store: this user's own, not writable by others, not a link
};

// The whole file as UTF-8 text, held as a secret since it may carry the token. Only a regular
// file is read, and opening never waits (a FIFO is refused at once). Throws
// quillet_client::files::Refused for a file over the cap, not a regular file, or one the
// place's rules refuse, and a plain error, without context, when it cannot be read or is not
// UTF-8.
[[nodiscard]] quillet_client::SecretString read_text_file(const std::filesystem::path& path, Place place);

// Throws "use {}" with the cause (Refused for the rule) unless the directory is this user's
// own and others cannot write it; a missing directory passes, as nothing is read from it.
void check_private_directory(const std::filesystem::path& directory);

// Creates the directory and its missing parents, each readable by the owner only.
// Throws without context.
void create_private_directories(const std::filesystem::path& directory);

// Replaces a file of the instance store with owner-only access; a symbolic link there is
// replaced, never written through. Throws "write {}" with the cause.
void write_store_file(const std::filesystem::path& path, std::string_view contents);

// Removes the temporary files a killed write left in the directory. Only for a directory
// whose every writer holds its WriteLock, as the caller does.
void remove_stale_temporaries(const std::filesystem::path& directory);

}  // namespace quillet_config::file_io
