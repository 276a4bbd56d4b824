#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "quillet_client/api_error.hpp"
#include "quillet_client/client.hpp"

namespace quillet_client::models {
struct Attachment;
}

// An issue's attachments. Failures throw ApiError.
namespace quillet_client::api {

using models::Attachment;

[[nodiscard]] std::vector<Attachment> list_attachments(const Client& client, std::string_view issue_id);

// Sends the file as the one part "file" of a multipart upload, read as it goes out. The file
// is opened and checked before anything is sent: invalid "read {path}: {system error}", or
// "invalid filename: {path}" when the path ends in no usable name. A file whose size changes
// while it is sent fails the upload. Returns the tracker's records as received.
[[nodiscard]] std::vector<Attachment> upload_attachment(const Client& client, std::string_view issue_id,
                                                        const std::filesystem::path& path);

// Fetches the attachment at `url` (as listed: relative or absolute) into `sink` as it arrives.
// Fails invalid when a web page came instead of the file: the caller must then drop what the
// sink received. An exception the sink throws comes out unchanged.
[[nodiscard]] DownloadedFile download_attachment(const Client& client, std::string_view url,
                                                 const http::BodySink& sink);

void delete_attachment(const Client& client, std::string_view issue_id, std::string_view attachment_id);

}  // namespace quillet_client::api
