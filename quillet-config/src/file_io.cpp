/*
 * Carries out the configuration library's file-system rules. It reads files through
 * quillet_client::files with options chosen by Place and then insists on UTF-8. It checks and
 * creates owner-only directories and refuses to replace anything that is not a regular file. It
 * writes store files with owner-only access and clears temporaries left by killed writes.
 */
#include "file_io.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "quillet_client/error.hpp"
#include "quillet_client/text.hpp"

namespace quillet_config::file_io {

namespace files = quillet_client::files;

bool metadata_exists(const std::filesystem::path& path) {
    // Any failure to stat, including denied access, reads as nothing there.
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::status(path, ignored));
}

namespace {

files::ReadOptions read_options(Place place) {
    if (place == Place::store) {
        // No pipe wait is given, since the store accepts regular files only.
        return {max_file_bytes, files::Trust::own, files::Kind::regular_file, files::ReadLinks::refuse};
    }
    return {max_file_bytes, files::Trust::anyone, files::Kind::file_or_pipe, files::ReadLinks::follow, pipe_wait};
}

}  // namespace

quillet_client::SecretString read_text_file(const std::filesystem::path& path, Place place) {
    quillet_client::SecretString text(files::read_file(path, read_options(place)));
    // Checked after the whole read; the error carries no context, which callers add.
    if (!quillet_client::text::is_valid_utf8(text.expose())) {
        throw quillet_client::Error("stream did not contain valid UTF-8");
    }
    return text;
}

void check_private_directory(const std::filesystem::path& directory) {
    if (metadata_exists(directory)) {
        quillet_client::with_context("use " + directory.string(), [&] { files::check_trusted_directory(directory); });
    }
}

void create_private_directories(const std::filesystem::path& directory) {
    std::filesystem::path prefix;
    // Walks from the first component, creating each missing prefix with owner-only mode (minus the
    // umask); existing directories keep their modes.
    for (const auto& component : directory) {
        prefix /= component;
        if (::mkdir(prefix.c_str(), S_IRWXU) == 0) {
            continue;
        }
        // errno is saved before stat can overwrite it.
        const int error_number = errno;
        struct stat info {};
        // EEXIST is accepted only when stat, following links, finds a directory there.
        if (error_number != EEXIST || ::stat(prefix.c_str(), &info) != 0) {
            quillet_client::throw_os_error("", error_number);
        }
        if (!S_ISDIR(info.st_mode)) {
            quillet_client::throw_os_error("", ENOTDIR);
        }
    }
}

void check_replaceable(const std::filesystem::path& path) {
    struct stat info {};
    // Nothing there, or a regular file, passes; a stat failure is left for the write to report.
    if (::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) {
        return;
    }
    std::string reason = files::not_a_regular_file(info.st_mode);
    if (S_ISFIFO(info.st_mode)) {
        reason += "; a configuration read from a pipe cannot be changed";
    }
    // Throwing inside with_context gives "write <path>" with the Refused reason as its cause.
    quillet_client::with_context("write " + path.string(), [&] { throw files::Refused(reason); });
}

void write_store_file(const std::filesystem::path& path, std::string_view contents) {
    quillet_client::with_context("write " + path.string(), [&] {
        files::write_file(path, contents, {files::Access::owner_only, files::Links::replace});
    });
}

void remove_stale_temporaries(const std::filesystem::path& directory) {
    std::error_code error;
    // Errors are ignored: a missing directory yields no entries, and a file that cannot be removed
    // stays for a later run.
    for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
        if (files::is_temporary_name(entry.path().filename().string())) {
            std::filesystem::remove(entry.path(), error);
        }
    }
}

}  // namespace quillet_config::file_io
