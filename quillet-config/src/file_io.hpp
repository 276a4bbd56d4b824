#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string_view>

#include "quillet_client/files.hpp"
#include "quillet_client/secret.hpp"

// File-system rules of the configuration library.
namespace quillet_config::file_io {

// No configuration file is ever this large; the cap keeps a huge file from being read whole.
constexpr std::size_t max_file_bytes = std::size_t{1024} * 1024;

// How long a --config pipe may take from its opening to its end. No request has been made
// yet, so no client's limit covers the wait; a writer that never comes must not hang the run.
constexpr std::chrono::seconds pipe_wait{10};

// True when the file system reports metadata for the path (following symbolic links).
[[nodiscard]] bool metadata_exists(const std::filesystem::path& path);

// Where a configuration file lives, which decides the rules it is read by.
enum class Place {
    // A --config file: any owner, a symbolic link followed; a pipe too (`--config <(...)`,
    // `--config /dev/stdin`), read to its end within pipe_wait, but not another user's FIFO
    // in a shared, sticky directory, which is not even opened.
    user_named,
    // A file of the instance store: a regular file of this user's own, not writable by
    // others, not a link.
    store,
};

// The whole file as UTF-8 text, held as a secret since it may carry the token. Opening never
// waits: a FIFO in the store is refused at once. Throws quillet_client::files::Refused for a
// file over the cap, of a kind or owner the place's rules refuse, or a pipe that did not end
// in time, and a plain error, without context, when it cannot be read or is not UTF-8.
[[nodiscard]] quillet_client::SecretString read_text_file(const std::filesystem::path& path, Place place);

// Throws "use {}" with the cause (Refused for the rule) unless the directory is this user's
// own and others cannot write it; a missing directory passes, as nothing is read from it.
void check_private_directory(const std::filesystem::path& directory);

// Creates the directory and its missing parents, each readable by the owner only.
// Throws without context.
void create_private_directories(const std::filesystem::path& directory);

// Throws "write {}" with a Refused cause when something other than a regular file is at the
// user-named path (links followed): a rename would put a regular file in the place of a pipe
// or a device, and writing into one would hand the token to whoever reads it. Nothing there
// passes, as does what cannot be inspected: the write reports that.
void check_replaceable(const std::filesystem::path& path);

// Replaces a file of the instance store with owner-only access; a symbolic link there is
// replaced, never written through. Throws "write {}" with the cause.
void write_store_file(const std::filesystem::path& path, std::string_view contents);

// Removes the temporary files a killed write left in the directory. Only for a directory
// whose every writer holds its WriteLock, as the caller does.
void remove_stale_temporaries(const std::filesystem::path& directory);

}  // namespace quillet_config::file_io
