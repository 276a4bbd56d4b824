/*
 * Lists, uploads, downloads and deletes issue attachments. Uploads stream a local file through
 * FileSource, which opens it once, takes its size from fstat and raises ApiError when the file
 * gives more or fewer bytes than that while it is sent. Downloads pass each chunk through a
 * checking sink. It stops as soon as more bytes arrive than the tracker lists and keeps the body's
 * first bytes for the HTML test. Afterwards the total is compared with the listed size.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

#include "api/support.hpp"
#include "quillet_client/api/attachments.hpp"
#include "quillet_client/api/paging.hpp"
#include "quillet_client/models/issue_detail.hpp"
#include "quillet_client/text.hpp"

namespace quillet_client::api {

namespace {

constexpr std::string_view attachment_fields = "id,name,url,size,mimeType,created,author(login,fullName)";

// Raises ApiError::invalid with the path and the errno text; it never returns.
[[noreturn]] void read_failed(const std::filesystem::path& path, int error) {
    raise(ApiError::invalid(fmt::format("read {}: {}", path.string(), std::strerror(error))));
}

// An open regular file sent as it is read; it must give exactly the size it had when opened.
class FileSource : public http::BodySource {
public:
    explicit FileSource(const std::filesystem::path& path) : path_(path) {
        // Non-blocking, so a FIFO put in the file's place cannot hang the open.
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd_ < 0) {
            read_failed(path, errno);
        }
        // fstat on the open descriptor, not a stat of the path, so the type and size checked
        // belong to the file that will actually be read.
        struct stat status {};
        if (::fstat(fd_, &status) != 0) {
            const int error = errno;
            ::close(fd_);
            read_failed(path, error);
        }
        // Only regular files are sent: a directory reports EISDIR and any other kind EINVAL. The
        // descriptor is closed first because the destructor does not run when the constructor
        // throws.
        if (!S_ISREG(status.st_mode)) {
            ::close(fd_);
            read_failed(path, S_ISDIR(status.st_mode) ? EISDIR : EINVAL);
        }
        size_ = static_cast<std::uint64_t>(status.st_size);
    }
    ~FileSource() override { ::close(fd_); }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    [[nodiscard]] std::uint64_t size() const override { return size_; }

    [[nodiscard]] std::size_t read(char* into, std::size_t capacity) override {
        // It never asks for more than the bytes still owed: with size 10, 8 already given and a
        // capacity of 4096, wanted is 2.
        const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(capacity, size_ - given_));
        if (wanted == 0) {
            return 0;
        }
        const std::size_t got = read_some(into, wanted);
        // End of file before size_ bytes have been given means the file shrank.
        if (got == 0) {
            changed();
        }
        given_ += got;
        // Once the full size has been given, one more byte is tried; getting one means the file
        // grew.
        if (given_ == size_) {
            char extra = 0;
            if (read_some(&extra, 1) != 0) {
                changed();
            }
        }
        return got;
    }

    // The file is read again through the descriptor it was opened on, so the same file is sent.
    void rewind() override {
        if (::lseek(fd_, 0, SEEK_SET) != 0) {
            raise(ApiError::invalid(fmt::format("read {}: the file cannot be read again from its start: {}",
                                                path_.string(), std::strerror(errno))));
        }
        given_ = 0;
    }

private:
    // Reads interrupted by a signal are retried and any other failure raises; a zero return is end
    // of file.
    std::size_t read_some(char* into, std::size_t wanted) const {
        while (true) {
            const ssize_t got = ::read(fd_, into, wanted);
            if (got >= 0) {
                return static_cast<std::size_t>(got);
            }
            if (errno != EINTR) {
                read_failed(path_, errno);
            }
        }
    }

    [[noreturn]] void changed() const {
        raise(ApiError::invalid(fmt::format("read {}: the file changed size while it was sent", path_.string())));
    }

    std::filesystem::path path_;
    int fd_ = -1;
    std::uint64_t size_ = 0;
    std::uint64_t given_ = 0;
};

}  // namespace

std::vector<Attachment> list_attachments(const Client& client, std::string_view issue_id) {
    return read_all<Attachment>(
        client, fmt::format("/api/issues/{}/attachments?fields={}", path_segment(issue_id), attachment_fields));
}

std::vector<Attachment> upload_attachment(const Client& client, std::string_view issue_id,
                                          const std::filesystem::path& path) {
    // The file is opened before the name is checked, so an unreadable path reports its read error
    // first.
    auto source = std::make_shared<FileSource>(path);
    const std::string file_name = path.filename().string();
    // The form carries only the bare file name, which must be non-empty and valid UTF-8. A path
    // such as "dir/" has an empty filename and is refused.
    if (file_name.empty() || !text::is_valid_utf8(file_name)) {
        raise(ApiError::invalid(fmt::format("invalid filename: {}", path.string())));
    }
    MultipartForm form{{"file", file_name, std::move(source)}};
    return detail::via_client([&] {
        return client.post_multipart_json<std::vector<Attachment>>(
            fmt::format("/api/issues/{}/attachments?fields={}", path_segment(issue_id), attachment_fields),
            std::move(form));
    });
}

const std::string& download_address(const Attachment& attachment) {
    // An empty address would resolve to the tracker's own root page.
    if (attachment.url.empty()) {
        raise(ApiError::invalid(
            fmt::format("the tracker lists no download address for attachment `{}`", attachment.name)));
    }
    return attachment.url;
}

DownloadedFile download_attachment(const Client& client, const Attachment& attachment, const http::BodySink& sink) {
    const std::string& url = download_address(attachment);
    const auto received = [&](std::uint64_t bytes) {
        return ApiError::invalid(fmt::format("received {} of {} bytes", bytes, attachment.size.bytes));
    };
    std::string start;  // what the page test needs of the body
    std::uint64_t passed = 0;
    const http::BodySink checked = [&](std::string_view chunk) {
        passed += chunk.size();
        // Stopped at once: a body longer than listed is never the file, however long it goes on.
        if (attachment.size.listed && std::cmp_greater(passed, attachment.size.bytes)) {
            raise(received(passed));
        }
        // start grows only up to page_sniff_length: each chunk adds at most the room still left,
        // and nothing once it is full.
        start.append(chunk.substr(0, page_sniff_length - std::min(start.size(), page_sniff_length)));
        sink(chunk);
    };
    DownloadedFile file = detail::via_client([&] { return client.download(url, checked); });
    // An attachment listed as a web page is one; only then is an HTML body the file itself.
    const bool page_expected = response_is_html(attachment.mimeType, {});
    if (!page_expected && response_is_html(file.content_type, start)) {
        raise(ApiError::invalid(fmt::format(
            "attachment download from {} returned an HTML page{} instead of file bytes; the YouTrack web UI was "
            "served rather than the file endpoint",
            file.url, file.content_type ? fmt::format(" (Content-Type: {})", *file.content_type) : std::string())));
    }
    // A body cut short without a length header arrives as a complete reply.
    if (attachment.size.listed && std::cmp_not_equal(file.size, attachment.size.bytes)) {
        raise(received(file.size));
    }
    return file;
}

void delete_attachment(const Client& client, std::string_view issue_id, std::string_view attachment_id) {
    detail::via_client([&] {
        client.delete_ignore(
            fmt::format("/api/issues/{}/attachments/{}", path_segment(issue_id), path_segment(attachment_id)));
    });
}

}  // namespace quillet_client::api
