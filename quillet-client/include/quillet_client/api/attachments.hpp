#pragma once

#include <filesystem>
#include <optional>
#include <string>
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

// The attachment's listed address; fails invalid when the tracker lists none.
[[nodiscard]] const std::string& download_address(const Attachment& attachment);

// Fetches the attachment from its listed address (relative or absolute) into `sink` as it
// arrives. Fails invalid when it lists no address, when a web page came instead of the file
// (unless its listed mimeType is a web page), and when its size was listed and the body is
// shorter or longer ("received {n} of {size} bytes"; a longer body is cut off there): the
// caller must then drop what the sink received. An exception the sink throws comes out
// unchanged.
[[nodiscard]] DownloadedFile download_attachment(const Client& client, const Attachment& attachment,
                                                 const http::BodySink& sink);

void delete_attachment(const Client& client, std::string_view issue_id, std::string_view attachment_id);

}  // namespace quillet_client::api
