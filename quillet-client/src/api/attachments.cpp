#include <fmt/format.h>

#include "api/support.hpp"
#include "quillet_client/api/attachments.hpp"
#include "quillet_client/api/paging.hpp"
#include "quillet_client/models/issue_detail.hpp"

namespace quillet_client::api {

std::vector<Attachment> list_attachments(const Client& client, std::string_view issue_id) {
    return read_all<Attachment>(
        client, fmt::format("/api/issues/{}/attachments?fields=id,name,url,size,mimeType,created,author(login,fullName)",
                            encode_component(issue_id)));
}

}  // namespace quillet_client::api
