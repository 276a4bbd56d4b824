#include "file_io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include "quillet_client/error.hpp"
#include "quillet_client/text.hpp"

namespace quillet_config::file_io {

namespace {

constexpr mode_t owner_only = S_IRUSR | S_IWUSR;

[[noreturn]] void throw_os_error(std::string_view step, int error_number) {
    throw quillet_client::Error(std::string(step) + ": " + std::strerror(error_number));
}

// Closes the descriptor and, until released, removes the temporary file.
class TemporaryFile {
public:
    explicit TemporaryFile(std::string path_template) : path_(std::move(path_template)) {
        fd_ = ::mkostemp(path_.data(), O_CLOEXEC);
        if (fd_ < 0) {
            throw_os_error("create temporary file", errno);
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        close();
        if (!renamed_) {
            ::unlink(path_.c_str());
        }
    }

    [[nodiscard]] int fd() const { return fd_; }
    [[nodiscard]] const std::string& path() const { return path_; }

    void close() {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }

    void close_checked() {
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) {
            throw_os_error("close temporary file", errno);
        }
    }

    void mark_renamed() { renamed_ = true; }

private:
    std::string path_;
    int fd_ = -1;
    bool renamed_ = false;
};

void write_all(int fd, std::string_view contents) {
    while (!contents.empty()) {
        const ssize_t written = ::write(fd, contents.data(), contents.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw_os_error("write temporary file", errno);
        }
        contents.remove_prefix(static_cast<std::size_t>(written));
    }
}

// Makes the rename itself durable; a failure here leaves a complete file, so it is ignored.
void sync_directory(const std::filesystem::path& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

bool metadata_exists(const std::filesystem::path& path) {
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::status(path, ignored));
}

std::string read_text_file(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        throw_os_error("open", errno);
    }
    std::string text;
    char buffer[8192];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            const int error_number = errno;
            ::close(fd);
            throw_os_error("read", error_number);
        }
        if (count == 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(fd);
    if (!quillet_client::text::is_valid_utf8(text)) {
        throw quillet_client::Error("stream did not contain valid UTF-8");
    }
    return text;
}

void replace_file_atomically(const std::filesystem::path& path, std::string_view contents) {
    const std::filesystem::path directory = path.has_parent_path() ? path.parent_path() : ".";
    TemporaryFile temporary((directory / ("." + path.filename().string() + ".tmp-XXXXXX")).string());
    // mkostemp already creates the file 0600; this only guards against an unusual umask.
    if (::fchmod(temporary.fd(), owner_only) != 0) {
        throw_os_error("set permissions", errno);
    }
    write_all(temporary.fd(), contents);
    if (::fsync(temporary.fd()) != 0) {
        throw_os_error("flush temporary file", errno);
    }
    temporary.close_checked();
    if (::rename(temporary.path().c_str(), path.c_str()) != 0) {
        throw_os_error("rename temporary file", errno);
    }
    temporary.mark_renamed();
    sync_directory(directory);
}

}  // namespace quillet_config::file_io
